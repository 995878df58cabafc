/*
 * Compares, formats and parses server addresses, counting the two standard ports of one host as
 * one server, and picks the port a start uses from the TLS choice.
 */
#include "serveraddress.h"

namespace {

bool isStandardPort(quint16 port)
{
    return port == NetworkDefaults::ServerPort || port == NetworkDefaults::TlsServerPort;
}

} // namespace

bool isSameServer(const ServerAddress &a, const ServerAddress &b)
{
    if (a.host.compare(b.host, Qt::CaseInsensitive) != 0)
        return false;
    return a.port == b.port || (isStandardPort(a.port) && isStandardPort(b.port));
}

bool isNetworkServer(const ServerAddress &server)
{
    // A default ServerAddress holds the network's host and plain port, so that host on either
    // standard port matches.
    return isSameServer(server, ServerAddress{});
}

QString serverText(const ServerAddress &server)
{
    const QString host = server.host.contains(u':') ? u'[' + server.host + u']' : server.host;
    return host + u':' + QString::number(server.port);
}

std::optional<ServerAddress> parseServerText(const QString &text)
{
    // The last colon splits off the port, so "[::1]:6697" keeps its inner colons in the host
    // "::1"; a colon at 0 means no host.
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon < 1)
        return std::nullopt;
    QString host = text.left(colon);
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    bool ok = false;
    const uint port = QStringView(text).mid(colon + 1).toUInt(&ok);
    // Port 0, ports above 65535 and a bracket pair with nothing inside are refused.
    if (!ok || port == 0 || port > 65535 || host.isEmpty())
        return std::nullopt;
    return ServerAddress{host, quint16(port)};
}

ServerAddress StartServer::address(bool tls) const
{
    if (!portFollowsTls)
        return {host, port};
    return {host, tls ? NetworkDefaults::TlsServerPort : NetworkDefaults::ServerPort};
}
