/*
 * Keeps the blocked-nick list as a string list model whose rows are compared under the server's
 * case mapping. add, remove and isBlocked scan the whole list and change it through
 * QStringListModel's row operations, so views see each change as a single insert or removal.
 * blockAll replaces everything at once with setStringList. Rank signs are stripped from member
 * entries before they are stored.
 */
#include "blockednicks.h"

#include "ranksigns.h"

#include <QSet>

#include <algorithm>

BlockedNicks::BlockedNicks(QObject *parent) : QStringListModel(parent) {}

Qt::ItemFlags BlockedNicks::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Qt::ItemIsEditable is left out, so a view cannot rename an entry past the duplicate check in
    // add.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

bool BlockedNicks::isBlocked(QStringView nick) const
{
    const QStringList entries = stringList();
    return std::any_of(entries.cbegin(), entries.cend(), [this, nick](const QString &entry) {
        return casemapping::sameName(entry, nick, m_caseMapping);
    });
}

bool BlockedNicks::add(const QString &nick)
{
    // Checking first keeps at most one entry per folded nick, so a single remove() is enough to
    // unblock it.
    if (nick.isEmpty() || isBlocked(nick))
        return false;
    const int row = rowCount();
    insertRows(row, 1);
    setData(index(row), nick);
    return true;
}

bool BlockedNicks::remove(QStringView nick)
{
    const QStringList entries = stringList();
    for (int row = 0; row < entries.size(); ++row) {
        if (casemapping::sameName(entries[row], nick, m_caseMapping))
            return removeRows(row, 1);
    }
    return false;
}

bool BlockedNicks::addMember(QStringView memberEntry)
{
    return add(ranksigns::withoutSign(memberEntry).toString());
}

void BlockedNicks::blockAll(const QStringList &memberEntries)
{
    QStringList nicks;
    // A member listed twice (a repeated names reply) must not leave a second entry behind that
    // would keep the nick blocked after the user removes the first.
    QSet<QString> seen;
    for (const QString &entry : memberEntries) {
        // Owners are skipped by testing the raw entry, before withoutSign strips the sign away.
        if (entry.startsWith(u'~'))
            continue;
        const QString nick = ranksigns::withoutSign(entry).toString();
        const QString folded = casemapping::fold(nick, m_caseMapping);
        if (nick.isEmpty() || seen.contains(folded))
            continue;
        seen.insert(folded);
        nicks << nick;
    }
    setStringList(nicks);
}

void BlockedNicks::clear()
{
    if (rowCount() > 0)
        removeRows(0, rowCount());
}
