#pragma once

#include "networkdefaults.h"

#include <QString>

#include <optional>

// One IRC server: a host and a port.
struct ServerAddress
{
    QString host = NetworkDefaults::ServerHost;
    quint16 port = NetworkDefaults::ServerPort;
    friend bool operator==(const ServerAddress &, const ServerAddress &) = default;
};

// Whether a and b are the same server: the same host (names compared without regard to case)
// and the same port, where the plain-text and TLS ports (6667 and 6697) of one host count as
// one server, since the login window switches between them with its TLS box.
bool isSameServer(const ServerAddress &a, const ServerAddress &b);
bool isNetworkServer(const ServerAddress &server);

// "host:port", "[v6address]:port" for an IPv6 address.
QString serverText(const ServerAddress &server);
// Reads what serverText writes; nothing for anything else.
std::optional<ServerAddress> parseServerText(const QString &text);

// The server a start of the program is for: its port follows the choice of TLS unless one was
// given.
struct StartServer
{
    QString host = NetworkDefaults::ServerHost;
    quint16 port = NetworkDefaults::ServerPort; // used when the port does not follow TLS
    bool portFollowsTls = true;

    ServerAddress address(bool tls) const;
};
