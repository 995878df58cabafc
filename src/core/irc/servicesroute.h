#pragma once

#include "text/casemapping.h"

#include <QString>
#include <QStringView>

class IrcMessage;

// Who the network's services are, and how a line for NickServ reaches them.
//
// Only the services may drive the identification: a "NickServ" counts when its host is the
// services host (given on the command line), or, when none is given, a host whose first label
// is "services" ("services.libera.chat", "services.int", Anope's "services.host"). Ordinary
// users get their own address or a cloak as host, never such a name, so someone who took the
// nick NickServ on a network without services cannot ask for the password.
//
// Lines for NickServ go out as the server's "NICKSERV" alias, which servers route to their
// services alone. A server without the alias answers 421; the line is then sent once more as
// "PRIVMSG NickServ :…", and so is every later one, but only when the services have shown
// themselves on this connection: otherwise nothing goes out and the caller says so.
class ServicesRoute
{
public:
    void setServicesHost(const QString &host) { m_servicesHost = host; }
    const QString &servicesHost() const { return m_servicesHost; }

    // True when line comes from the network's NickServ; notes that the services are here.
    bool isFromNickServ(const IrcMessage &line, CaseMapping mapping);

    // The line as it is to be sent: unchanged unless it is for NickServ on a server without
    // the alias. Empty when it cannot go out safely.
    QString route(QStringView line);
    // For a 421 about the NICKSERV alias: the line to send again in its place (empty when
    // there is none), and true. False for every other message.
    bool takeAliasRefusal(const IrcMessage &message, QString &resend);

    // A new connection: what was learnt about the server is forgotten, the setting kept.
    void reset();

private:
    static bool isServicesLine(QStringView line);
    QString asPrivateMessage(QStringView line) const;

    QString m_servicesHost;
    bool m_servicesSeen = false;
    bool m_aliasMissing = false;
    // The last line sent through the alias, until NickServ or a refusal answers it, so a
    // refusal can send it again. It may hold a password: kept no longer than that.
    QString m_lastAliasLine;
};
