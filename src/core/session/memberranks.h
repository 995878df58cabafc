#pragma once

#include "text/casemapping.h"

#include <QHash>
#include <QString>

// Who is in the room and every rank sign each member holds (a member may be operator and
// voiced at once), highest first in the order the server ranks them (its PREFIX). The member
// list shows each member once, with the highest sign; this keeps the rest, so that losing the
// highest rank shows the next one.
class MemberRanks
{
public:
    // Nicks compare as the server compares them.
    void setCaseMapping(CaseMapping mapping);

    bool contains(const QString &nick) const { return m_signs.contains(key(nick)); }
    // The signs nick holds, highest first; empty for a member without a rank or a stranger.
    QString signsOf(const QString &nick) const { return m_signs.value(key(nick)); }
    // The member's entry as the list shows it: the highest sign, then the nick.
    QString entryOf(const QString &nick) const;

    // nick is a member holding signs (in any order; signs not in order are left out).
    void set(const QString &nick, QStringView signs, QStringView order);
    // As set(), for a names reply: returns the entry nick had before (empty for a newcomer)
    // and puts the entry it has now in *entry. One look-up, as a burst of names needs.
    QString list(const QString &nick, QStringView signs, QStringView order, QString *entry);
    // nick gains or loses one rank; a stranger becomes a member.
    void add(const QString &nick, QChar sign, QStringView order);
    void remove(const QString &nick, QChar sign);
    void rename(const QString &from, const QString &to);
    void forget(const QString &nick) { m_signs.remove(key(nick)); }
    void clear() { m_signs.clear(); }
    // Room for count more members without growing on the way.
    void reserveMore(qsizetype count) { m_signs.reserve(m_signs.size() + count); }

private:
    QString key(const QString &nick) const;

    QHash<QString, QString> m_signs;
    CaseMapping m_caseMapping = CaseMapping::Rfc1459;
};
