#pragma once

#include "ircaddress.h"

#include <QString>

// What would make a room or server name unusable on the wire: a line break or NUL would end
// the command it is sent in, and a blank or comma would turn one name into two. Each gives the
// reason, or an empty text when the name is fine.
namespace addresschecks {

// The longest values sent to the server, in UTF-8 bytes.
inline constexpr qsizetype LongestRoom = 200;
inline constexpr qsizetype LongestHost = 253;

QString roomProblem(const QString &room);
QString hostProblem(const QString &host);
// Why a start of the program for address would be refused: a bad port (text is the address
// as given), then the room, then the server name.
QString addressProblem(const IrcAddress &address, const QString &text);

} // namespace addresschecks
