#pragma once

#include "text/casemapping.h"

#include <QHash>
#include <QString>
#include <QStringView>

// What the server tells of members beyond their nick and ranks: the services account each is
// signed in to and whether each is away, with the reason. Only members with something to tell
// are kept, and every text is cut to MaxTextLength, so the room's member bound bounds it too.
class MemberDetails
{
public:
    static constexpr qsizetype MaxTextLength = 300;

    struct Details
    {
        QString account;
        QString awayReason;
        bool away = false;
    };

    // Nicks compare as the server compares them.
    void setCaseMapping(CaseMapping mapping);
    // nullptr for a member with nothing known beyond the nick.
    const Details *find(const QString &nick) const;
    // An empty account is none (signed out, or "*" from the server).
    void setAccount(const QString &nick, QStringView account);
    void setAway(const QString &nick, bool away, QStringView reason);
    void rename(const QString &from, const QString &to);
    void forget(const QString &nick) { m_details.remove(key(nick)); }
    void clear() { m_details.clear(); }

    // The tool tip for a member: the account and the away reason, one per line; empty when
    // nothing is known.
    QString describe(const QString &nick) const;

private:
    QString key(const QString &nick) const;
    void dropWhenEmpty(QHash<QString, Details>::iterator it);

    QHash<QString, Details> m_details;
    CaseMapping m_caseMapping = CaseMapping::Rfc1459;
};
