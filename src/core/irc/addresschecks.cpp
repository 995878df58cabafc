/*
 * Checks room names, server names and a parsed address for what a command line to the server
 * cannot carry, and returns the first reason found or an empty text. Two helpers test for control
 * characters and UTF-8 length, and the public checks apply them in a fixed order.
 */
#include "addresschecks.h"

#include <algorithm>

namespace addresschecks {

namespace {

bool holdsControlCharacter(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

bool longerThan(const QString &text, qsizetype bytes)
{
    // Counts UTF-8 bytes, not characters: 100 letters "é" make 200 bytes, exactly the room limit,
    // and one more is refused.
    return text.toUtf8().size() > bytes;
}

} // namespace

QString roomProblem(const QString &room)
{
    if (holdsControlCharacter(room))
        return QStringLiteral("the room name must not hold control characters (line breaks, NUL)");
    if (room.contains(u' ') || room.contains(u','))
        return QStringLiteral("the room name must not hold blanks or commas");
    if (longerThan(room, LongestRoom))
        return QStringLiteral("the room name is longer than %1 bytes").arg(LongestRoom);
    return {};
}

QString hostProblem(const QString &host)
{
    if (holdsControlCharacter(host) || host.contains(u' '))
        return QStringLiteral("the server name must not hold blanks or control characters");
    if (longerThan(host, LongestHost))
        return QStringLiteral("the server name is longer than %1 bytes").arg(LongestHost);
    return {};
}

QString addressProblem(const IrcAddress &address, const QString &text)
{
    // Checks run in order: a port of 0 is reported before the room or host are looked at.
    if (address.port == 0)
        return QStringLiteral("bad port in %1").arg(text);
    if (QString problem = roomProblem(address.room); !problem.isEmpty())
        return problem;
    return hostProblem(address.host);
}

} // namespace addresschecks
