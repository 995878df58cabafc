#pragma once

#include <QString>

// Where the program connects when nothing else is said.
namespace NetworkDefaults {
inline const QString ServerHost = QStringLiteral("irc.velmora.chat");
inline constexpr quint16 ServerPort = 6667;
inline constexpr quint16 TlsServerPort = 6697;
inline const QString Room = QStringLiteral("#velmora");
} // namespace NetworkDefaults
