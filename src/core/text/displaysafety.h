#pragma once

#include <QString>
#include <QStringView>

// What a line shows of text it got from the network. One received line stays one line on
// screen, what one sender wrote cannot reorder the text around it, a nick cannot hide
// characters that make it look like another, and marks piled on one letter cannot reach into
// the lines above and below. Pure functions.
namespace displaysafety {

// Shown where received text would make a text layout start a new line.
inline constexpr char16_t LineBreakMark = u'\u21b5'; // ↵
// Shown for a character of a nick that draws nothing.
inline constexpr char16_t InvisibleMark = u'\ufffd';
// Shown under a mark that has no letter of the nick to sit on.
inline constexpr char16_t MarkBase = u'\u25cc';
// Marks kept on one letter; legible scripts need no more, the rest are dropped.
inline constexpr int MostStackedMarks = 4;

inline constexpr char16_t FirstStrongIsolate = u'\u2068';
inline constexpr char16_t PopDirectionalIsolate = u'\u2069';

// U+2028, U+2029, U+0085 and the C0 breaks (LF, VT, FF, CR).
bool startsNewLine(char32_t c);
// A mark drawn over or under the letter before it, taking no room of its own.
bool isStackingMark(char32_t c);

// Received text as a part of a composed line. When it holds right-to-left letters or
// directional controls, it comes back between FSI and PDI, its own unclosed embeddings and
// isolates closed before the PDI and closers that match nothing in it left out, so it orders
// only itself. Other text, the usual case, comes back unchanged and shared, without a copy.
QString isolated(const QString &text);

// A nick as a line shows it: every character that draws nothing (controls, formatting codes,
// format characters such as zero-width spaces and directional controls, blanks, fillers) as
// U+FFFD, a mark at its start on a dotted circle, and the whole isolated.
QString shownNick(const QString &nick);

// The text without isolate controls (LRI, RLI, FSI, PDI), for copies: they only order the
// line on screen, and a nick pasted from a copy must be the nick.
QString withoutIsolates(QStringView text);

} // namespace displaysafety
