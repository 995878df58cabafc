#pragma once

#include "text/casemapping.h"

#include <QString>
#include <QStringList>

#include <vector>

// Member entries in list order: those with a rank sign first, by rank (~ & @ % + unless the
// server ranks others), then the
// rest; within each, alphabetical without regard to case, with symbols before digits and
// letters. Kept in blocks of a few hundred, so an insertion or removal in a list of tens of
// thousands moves only one block. Each text carries its rank and sort key, computed once, so
// comparisons are plain code-unit comparisons.
class SortedEntries
{
public:
    // The signs that rank entries, highest first (the server's PREFIX); every entry is placed
    // anew when they change.
    void setRankSigns(const QString &signs);
    int size() const { return m_size; }
    const QString &at(int row) const;

    // Row of the first text equal to `text` ignoring case, else of one equal under the case
    // mapping (its sign compared exactly, its name folded); -1 when there is none.
    int findIgnoringCase(QStringView text, CaseMapping mapping = CaseMapping::Ascii) const;
    // Row at which text would be placed by insert().
    int rowFor(const QString &text) const;
    // Places text in order, at rowFor(text).
    void insert(const QString &text);
    void removeAt(int row);
    void clear();
    // Adds many texts at once: sorts them and merges them in one pass.
    void insertMany(QStringList texts);
    QStringList toList() const;

private:
    struct Entry
    {
        quint64 keyStart; // the rank and the key's first three code units, for quick comparisons
        quint64 keyNext;  // and the four after them
        QString key;
        QString text;
    };
    using Block = std::vector<Entry>;

    static bool less(const Entry &a, const Entry &b);
    Entry makeEntry(const QString &text) const;
    QString sortKey(QStringView text) const;
    // The row of the entry whose sort key equals that of text, or -1.
    int findByKey(QStringView text) const;
    // The first row whose text equals text under the mapping, found entry by entry.
    int findFolded(QStringView text, CaseMapping mapping) const;
    // Block and place in it where entry belongs (after equal entries).
    std::pair<size_t, size_t> placeFor(const Entry &entry) const;
    // Block holding `row` and the row's place in it.
    std::pair<size_t, size_t> locate(int row) const;
    int firstRowOf(size_t block) const;
    void rebuild(std::vector<Entry> &&entries);

    std::vector<Block> m_blocks;
    int m_size = 0;
    QString m_rankSigns = u"~&@%+"_qs;
};
