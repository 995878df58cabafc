#pragma once

#include "text/casemapping.h"

#include <QStringListModel>

// Nicks whose private messages are refused, in the order they were added; kept for the life of
// the program only. One list serves the interpreter and every window that shows or edits it.
// Entries compare as the server compares nicks (its case mapping, rfc1459 until told otherwise),
// so blocking Bob also blocks bob and BOB. They cannot be edited in place: they change only
// through the operations below and removeRows().
class BlockedNicks : public QStringListModel
{
    Q_OBJECT
public:
    explicit BlockedNicks(QObject *parent = nullptr);

    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void setCaseMapping(CaseMapping mapping) { m_caseMapping = mapping; }

    // True when nick names the same nick as an entry.
    bool isBlocked(QStringView nick) const;

    // Appends nick unless it is empty or already listed; true when it was appended.
    bool add(const QString &nick);
    // Adds a member list entry, without its rank sign "~", "&", "@", "%" or "+".
    bool addMember(QStringView memberEntry);
    // Removes the entry that names the same nick as nick; true when there was one.
    bool remove(QStringView nick);
    // Replaces the list with the room's members, in the order given: owners ("~") are left out,
    // the other rank signs are dropped.
    void blockAll(const QStringList &memberEntries);
    void clear();

private:
    CaseMapping m_caseMapping = CaseMapping::Rfc1459;
};
