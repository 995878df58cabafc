#pragma once

#include <QString>
#include <QStringView>

class ChatBuffer;

inline constexpr qsizetype LongestFormattedLine = 32767;

// Appends text with IRC formatting codes as one line of a conversation view and of its log, at
// the room view's point size. In a view that stamps its lines (ChatBuffer::isStamped) the line
// starts with the local time, "[HH:MM] " in the colour of notices, unless it carries its own
// (withOwnTime); the log has a time of its own and is given the line without it. Empty text appends
// nothing. A text over 32,767 characters is cut there, in the view and the log alike, and a second
// line says how much was left out; the answer is then false.
bool appendFormatted(ChatBuffer &view, QStringView text);

// A line that carries the time it was said, stamp being "[HH:MM] " or "[YYYY-MM-DD HH:MM] ": the
// stamp in grey in front of text. Such a line keeps its own time in a view that stamps lines.
QString withOwnTime(QStringView stamp, QStringView text);
