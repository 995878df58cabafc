#include "composition.h"

#include "commands.h"
#include "outgoingline.h"

#include "session/ranksigns.h"
#include "session/sessionvariables.h"
#include "text/blanks.h"
#include "text/formatcodes.h"
#include "text/ircstyle.h"
#include "text/lineends.h"
#include "text/roomformatting.h"

#include <QTextBoundaryFinder>

using namespace ircstyle;

namespace {

const QString kAction = ctcp + u"ACTION"_qs;

// The chosen colour as the user's own view shows it; the blank keeps a leading digit of the
// text out of the colour number.
QString colourPrefix(const RoomFormatting &formatting)
{
    return FormatCode::Colour + formatting.colourIndex() + u' ';
}

// A message to target, its text after ":" whatever it holds.
QString privmsg(const QString &target, const QString &text)
{
    return irc::lineWithTrailing(u"PRIVMSG", {target}, text);
}

// The own name in bold dark blue, up to the closing ">" (without it).
QString ownName(const QString &nick)
{
    return bold + colour(2) + u" < "_qs + nick;
}

// The rainbow rewrite, for the room and private windows alike: bold before underline in both
// the echo and the sent line.
Composition rainbowMessage(QStringView text, const QString &target,
                           const RoomFormatting &formatting, const QString &nick, int start)
{
    const QString styled =
        formatting.boldPrefix() + formatting.underlinePrefix() + rainbowText(text, start);
    return {ownName(nick) + u" > "_qs + bold + styled, privmsg(target, styled), {}};
}

// The position just past the colour code that starts at from: "\x03" with up to two digits,
// and a comma with up to two more when a digit follows it; "\x04" the same with six hex digits.
// from itself when no colour code starts there.
qsizetype colourCodeEnd(QStringView text, qsizetype from)
{
    const QChar code = text.at(from);
    const bool hex = code == FormatCode::HexColour;
    if (code != FormatCode::Colour && !hex)
        return from;
    const qsizetype most = hex ? 6 : 2;
    auto isDigit = [hex](QChar c) {
        return hex ? QStringView(u"0123456789abcdefABCDEF").contains(c)
                   : c.isDigit() && c.unicode() < 0x80;
    };
    auto digitsFrom = [&](qsizetype at) {
        qsizetype end = at;
        while (end < text.size() && end - at < most && isDigit(text.at(end)))
            ++end;
        return end;
    };
    qsizetype end = digitsFrom(from + 1);
    if (end > from + 1 && end + 1 < text.size() && text.at(end) == u',' &&
        isDigit(text.at(end + 1)))
        end = digitsFrom(end + 1);
    return end;
}

// Where text may be cut: between characters, outside colour codes; in order, the end included.
QList<qsizetype> cutPoints(QStringView text)
{
    QList<qsizetype> points;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype codeEnd = 0;
    qsizetype from = 0;
    for (qsizetype to = graphemes.toNextBoundary(); to > 0; to = graphemes.toNextBoundary()) {
        if (from >= codeEnd)
            codeEnd = std::max(codeEnd, colourCodeEnd(text, from));
        if (to >= codeEnd)
            points << to;
        from = to;
    }
    return points;
}

} // namespace

qsizetype messageLineBudget(const QString &ownNick)
{
    constexpr qsizetype MaxRelayedLine = 512;
    constexpr qsizetype MaxHost = 63;
    const qsizetype prefix =
        1 + ownNick.toUtf8().size() + 1 + (commands::MaxUserName + 1) + 1 + MaxHost + 1;
    return MaxRelayedLine - 2 - prefix;
}

QStringList splitToFit(QStringView text, qsizetype maxBytes,
                       const std::function<qsizetype(QStringView)> &lineBytes)
{
    QStringList pieces;
    while (!text.isEmpty()) {
        if (lineBytes(text) <= maxBytes) {
            pieces << text.toString();
            break;
        }
        // The longest start of the text that fits, found by halving; a line grows with its text.
        const QList<qsizetype> points = cutPoints(text);
        qsizetype low = 0; // points[low - 1] fits; at least one character goes, come what may
        qsizetype high = points.size() - 1; // the whole text does not fit
        while (low < high) {
            const qsizetype middle = (low + high) / 2;
            if (lineBytes(text.first(points[middle])) <= maxBytes)
                low = middle + 1;
            else
                high = middle;
        }
        const qsizetype fits = points[std::max<qsizetype>(low - 1, 0)];
        qsizetype blank = text.first(fits).lastIndexOf(u' ');
        // At the very end of what fits, the blank may be the next character.
        if (fits < text.size() && text.at(fits) == u' ')
            blank = fits;
        if (blank > 0) {
            pieces << text.first(blank).toString();
            text = text.sliced(blank + 1);
        } else {
            pieces << text.first(fits).toString();
            text = text.sliced(fits);
        }
    }
    return pieces;
}

QStringList messageLines(QStringView input)
{
    QStringList lines;
    for (const QStringView piece : input.tokenize(u'\n')) {
        for (const QStringView part : piece.tokenize(u'\r')) {
            const QStringView line = firstLine(part);
            if (!trimmedBlanks(line).isEmpty())
                lines << line.toString();
        }
    }
    return lines;
}

Composition composeRoomMessage(QStringView input, const RoomFormatting &formatting,
                               const SessionVariables &session, int rainbowStart)
{
    const QString text = firstLine(input).toString();
    const QString trimmed = trimmedBlanks(text);
    if (trimmed.isEmpty())
        return {};
    Composition out;
    if (formatting.isRainbow()) {
        out = rainbowMessage(text, session.room(), formatting, session.ownNick(), rainbowStart);
    } else {
        const QString styles = formatting.boldPrefix() + formatting.underlinePrefix();
        out.echo = ownName(session.ownNick()) + u" > "_qs + bold + colourPrefix(formatting) +
                   styles + text;
        out.line = privmsg(session.room(), formatting.sentColourPrefix() + styles + text);
    }
    // Commands for the room's robots go out plain; the echo still shows the user's styles.
    if (trimmed.startsWith(u'!'))
        out.line = privmsg(session.room(), text);
    return out;
}

Composition composeSayAction(SayAction action, QStringView selectedEntry,
                             const SessionVariables &session)
{
    if (selectedEntry.isEmpty())
        return {{}, {}, SelectUserError};
    // The member in red, the rest of the sentence back in purple.
    const QString nick = colour(4) + ranksigns::withoutSign(selectedEntry).toString() + colour(6);
    QString deed;
    switch (action) {
    case SayAction::Hi:
        deed = u" shakes "_qs + nick + u"'s hand."_qs;
        break;
    case SayAction::Kiss:
        deed = u" give some bigg kisses to "_qs + nick + u" !"_qs;
        break;
    case SayAction::Slap:
        deed = u" slaps "_qs + nick + u" around a bit with a large trout !"_qs;
        break;
    }
    return {colour(6) + u" * "_qs + session.ownNick() + deed,
            privmsg(session.room(), kAction + deed + ctcp),
            {}};
}

Composition composeAct(QStringView text, const SessionVariables &session)
{
    return composeAct(text, session.room(), session.ownNick());
}

Composition composeAct(QStringView text, const QString &target, const QString &ownNick)
{
    const QString act = firstLine(text).toString();
    if (act.isEmpty())
        return {};
    return {colour(6) + u" * "_qs + ownNick + colour(4) + u' ' + act,
            privmsg(target, kAction + u' ' + act + ctcp),
            {}};
}

Composition composePrivateMessage(QStringView input, const QString &partner,
                                  const RoomFormatting &formatting, const QString &ownNick,
                                  int rainbowStart)
{
    const QString text = firstLine(input).toString();
    if (trimmedBlanks(text).isEmpty())
        return {};
    if (formatting.isRainbow())
        return rainbowMessage(text, partner, formatting, ownNick, rainbowStart);
    // The private echo has always put underline before bold; both orders render the same.
    return {ownName(ownNick) + u" >"_qs + bold + colourPrefix(formatting) +
                formatting.underlinePrefix() + formatting.boldPrefix() + text,
            privmsg(partner, formatting.sentColourPrefix() + formatting.boldPrefix() +
                                 formatting.underlinePrefix() + text),
            {}};
}

QString rainbowText(QStringView text, int start)
{
    int number = ((start % 16) + 16) % 16;
    QString out;
    out.reserve(text.size() * 4);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype from = 0;
    for (qsizetype to = graphemes.toNextBoundary(); to > 0; to = graphemes.toNextBoundary()) {
        const QStringView character = text.sliced(from, to - from);
        from = to;
        if (character == u",") {
            out += character;
            continue;
        }
        while (number == 8 || number == 9 || number == 11)
            ++number;
        out += paddedColour(number);
        out += character;
        if (++number == 16)
            number = 1;
    }
    return out;
}
