#pragma once

#include "text/casemapping.h"

#include <QString>
#include <QStringList>
#include <QStringView>

class IrcMessage;

// What the server tells about itself in its 005 (RPL_ISUPPORT) lines: the member ranks with
// their signs, the room modes by kind, the characters that start a room name, how it compares
// names, the longest nick and the network's name. Each fact keeps its default until the server
// names it, returns to it on "-KEY" and on reset() (a new connection). Only these facts are
// kept, each bounded in length, so a server cannot make it hold more.
class ServerFacts
{
public:
    static constexpr qsizetype MaxValueLength = 200;
    static constexpr qsizetype MaxRanks = 16;

    ServerFacts() { reset(); }

    void reset();
    // Reads every token of a 005 line: "KEY=VALUE", "KEY" or "-KEY". The first parameter (the
    // user's nick) and a trailing text are not tokens.
    void noteSupport(const IrcMessage &message);
    // One token; an unknown key, or a value that is malformed or too long, changes nothing.
    void applyToken(QStringView token);

    // PREFIX: the rank modes, highest first, and the sign of each at the same place.
    const QString &rankModes() const { return m_rankModes; }
    const QString &rankSigns() const { return m_rankSigns; }
    // CHANMODES: lists, settings with an argument always, with one when set, without one.
    const QStringList &roomModes() const { return m_roomModes; }
    const QString &roomTypes() const { return m_roomTypes; }
    CaseMapping caseMapping() const { return m_caseMapping; }
    // 0 while the server has not said.
    int nickLength() const { return m_nickLength; }
    const QString &network() const { return m_network; }
    // The IRCv3 capabilities the server enabled for this connection (a handful of names).
    void setCapabilities(const QStringList &enabled) { m_capabilities = enabled; }
    const QStringList &capabilities() const { return m_capabilities; }
    bool hasCapability(QStringView name) const
    {
        return m_capabilities.contains(name, Qt::CaseInsensitive);
    }

private:
    void setPrefix(QStringView value);
    void setRoomModes(QStringView value);
    void setNickLength(QStringView value);
    void resetFact(QStringView key);

    QString m_rankModes;
    QString m_rankSigns;
    QStringList m_roomModes;
    QString m_roomTypes;
    CaseMapping m_caseMapping = CaseMapping::Rfc1459;
    int m_nickLength = 0;
    QString m_network;
    QStringList m_capabilities;
};
