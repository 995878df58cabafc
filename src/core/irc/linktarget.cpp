/*
 * Turns a clicked address into a LinkTarget. linkTarget completes the text with linkAddress and
 * sends anything starting with irc through parseIrcAddress to ircTarget. Any other address opens
 * in the browser only when it has a host. ircTarget refuses what addresschecks::addressProblem
 * reports, then compares the linked server with the session's.
 */
#include "linktarget.h"

#include "addresschecks.h"
#include "ircaddress.h"
#include "text/casemapping.h"
#include "text/linkdetector.h"

namespace {

LinkTarget ircTarget(const QString &full, const IrcAddress &irc, const ServerAddress &server,
                     const QString &room)
{
    LinkTarget target;
    if (QString problem = addresschecks::addressProblem(irc, full); !problem.isEmpty()) {
        target.action = LinkTarget::Action::Refuse;
        target.reason = problem;
        return target;
    }
    const quint16 defaultPort =
        irc.tls ? NetworkDefaults::TlsServerPort : NetworkDefaults::ServerPort;
    const ServerAddress linked{irc.host, irc.port == -1 ? defaultPort : quint16(irc.port)};
    const bool thisServer = isSameServer(linked, server);
    // A room of this server is joined on this connection, beside the rooms already joined; a
    // link that names none means the room shown.
    if (thisServer && (!irc.room.isEmpty() || !room.isEmpty())) {
        target.action = LinkTarget::Action::JoinRoom;
        // A link with no room, or one that sameName matches to the session's room, keeps the
        // session's spelling of that room.
        target.room = irc.room.isEmpty() || casemapping::sameName(irc.room, room) ? room : irc.room;
        return target;
    }
    target.action =
        thisServer ? LinkTarget::Action::StartInstance : LinkTarget::Action::ConnectElsewhere;
    target.url = QUrl(full, QUrl::StrictMode);
    if (!thisServer)
        target.server = linked;
    return target;
}

} // namespace

LinkTarget linkTarget(const QString &address, const ServerAddress &server, const QString &room)
{
    const QString full = linkAddress(address);
    if (full.startsWith(u"irc", Qt::CaseInsensitive)) {
        const std::optional<IrcAddress> irc = parseIrcAddress(full);
        // An irc address that fails to parse gives a default LinkTarget, whose action is None.
        return irc ? ircTarget(full, *irc, server, room) : LinkTarget();
    }
    LinkTarget target;
    const QUrl url(full, QUrl::TolerantMode);
    // A tolerant parse can succeed without a host, so both tests decide; failing either leaves the
    // action at None.
    if (!url.isValid() || url.host().isEmpty())
        return target;
    target.action = LinkTarget::Action::OpenInBrowser;
    target.url = url;
    return target;
}
