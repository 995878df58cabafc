/*
 * Routes lines meant for NickServ and recognises the services' own notices, keeping per-connection
 * state between calls. route sends a "nickserv …" line unchanged through the alias and remembers
 * it. A 421 about the alias, given to takeAliasRefusal, marks the alias missing and routes that
 * line again: as a PRIVMSG once isFromNickServ has seen the services, otherwise as nothing. A
 * services notice or a refusal forgets the remembered line, and reset clears what was learnt but
 * keeps the configured host.
 */
#include "servicesroute.h"

#include "ircmessage.h"
#include "outgoingline.h"

namespace {

constexpr QStringView kAlias = u"nickserv";

bool hostIsServices(QStringView host, const QString &configured)
{
    // A configured host allows no fallback. With "services.int" configured, "services.libera.chat"
    // is refused.
    if (!configured.isEmpty())
        return host.compare(configured, Qt::CaseInsensitive) == 0;
    return host.compare(u"services", Qt::CaseInsensitive) == 0 ||
           host.startsWith(u"services.", Qt::CaseInsensitive);
}

} // namespace

bool ServicesRoute::isFromNickServ(const IrcMessage &line, CaseMapping mapping)
{
    if (!casemapping::sameName(line.nick(), u"NickServ", mapping) ||
        !hostIsServices(line.host(), m_servicesHost))
        return false;
    // The services answer: the alias reached them.
    m_servicesSeen = true;
    m_lastAliasLine.clear();
    return true;
}

bool ServicesRoute::isServicesLine(QStringView line)
{
    // The size check comes before indexing. It also excludes a bare "nickserv" and words like
    // "nickservx".
    return line.size() > kAlias.size() && line[kAlias.size()] == u' ' &&
           line.startsWith(kAlias, Qt::CaseInsensitive);
}

QString ServicesRoute::asPrivateMessage(QStringView line) const
{
    // Precondition: isServicesLine holds. Dropping "nickserv " turns "NICKSERV identify pw" into a
    // PRIVMSG to NickServ with trailing "identify pw".
    return irc::lineWithTrailing(u"PRIVMSG", {u"NickServ"}, line.sliced(kAlias.size() + 1));
}

QString ServicesRoute::route(QStringView line)
{
    if (!isServicesLine(line))
        return line.toString();
    if (!m_aliasMissing) {
        m_lastAliasLine = line.toString();
        return m_lastAliasLine;
    }
    return m_servicesSeen ? asPrivateMessage(line) : QString();
}

bool ServicesRoute::takeAliasRefusal(const IrcMessage &message, QString &resend)
{
    if (message.command() != u"421" || message.param(1).compare(kAlias, Qt::CaseInsensitive) != 0)
        return false;
    m_aliasMissing = true;
    // m_aliasMissing is already set, so route gives the PRIVMSG form, or empty if the services
    // were not seen. The line is cleared only after this call reads it.
    resend = m_lastAliasLine.isEmpty() ? QString() : route(m_lastAliasLine);
    m_lastAliasLine.clear();
    return true;
}

void ServicesRoute::reset()
{
    m_servicesSeen = false;
    m_aliasMissing = false;
    m_lastAliasLine.clear();
}
