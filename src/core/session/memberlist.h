#pragma once

#include "sortedentries.h"

class MemberDetails;

#include <QAbstractListModel>
#include <QStringList>
#include <QTimer>

// The room's members, each entry a nick with an optional rank prefix ("~", "&", "@", "%", "+"),
// kept in list order: ranks first, in rank order, then names alphabetically without regard to
// case, symbols before digits and letters, as the original list box sorted. Look-ups use binary
// search, insertions move one small block, and a names burst is sorted and merged in once: at
// the end of the names reply, before the list is next read, or after a short while, whichever
// comes first.
class MemberList : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role
    {
        // True for a member who is away; the tool tip (Qt::ToolTipRole) tells the reason and
        // the account, as plain text.
        AwayRole = Qt::UserRole + 1
    };

    explicit MemberList(QObject *parent = nullptr);
    // Where the tool tips and away marks come from; nullptr for none.
    void setDetails(const MemberDetails *details) { m_details = details; }
    // The signs that may open an entry, highest rank first (the server's PREFIX).
    void setRankSigns(const QString &signs);
    // The member's details changed: views draw the entry again.
    void detailsChanged(int row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Entries, names still waiting to be merged included.
    int count() const { return m_entries.size() + int(m_pending.size()); }
    QString at(int row) const;
    QStringList entries() const;

    // Index of the first entry equal to text, ignoring case, else of one equal under the
    // server's case mapping; -1 when there is none.
    int findExact(QStringView text) const;
    // Until a session hands over the server's mapping, only letters' case is ignored.
    void setCaseMapping(CaseMapping mapping) { m_caseMapping = mapping; }
    void add(const QString &entry);
    // Adds the entries of a names reply; they are merged as one batch.
    void addNames(const QStringList &entries);
    void removeAt(int row);
    // Removes the first entry equal to text ignoring case; false when there is none.
    bool remove(QStringView text);
    void clear();

    // Merges waiting names now.
    void flushPending() const;

private:
    mutable SortedEntries m_entries;
    mutable QStringList m_pending;
    QTimer m_flushTimer;
    CaseMapping m_caseMapping = CaseMapping::Ascii;
    const MemberDetails *m_details = nullptr;
    QString m_rankSigns = u"~&@%+"_qs;
};
