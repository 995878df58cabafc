/*
 * Finds the user's nick as a whole word in a shown line, in UTF-16 or UTF-8 text. The UTF-16
 * search tries each position, filters on the folded first character before comparing the whole
 * name, then checks the characters on either side with isNickCharacter, reading a surrogate pair
 * as one character. The UTF-8 search runs a Horspool scan over folded bytes for ASCII nicks of up
 * to 64 characters and checks word edges through isWordAt. Any other nick decodes the text and
 * goes to the UTF-16 search.
 */
#include "mentiondetector.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <array>

namespace {

using casemapping::folded;

// One folded-byte table per case mapping, built at compile time and picked by the mapping's
// numeric value.
constexpr std::array<std::array<quint8, 256>, 3> kFoldedBytes = {
    casemapping::foldedBytes(CaseMapping::Rfc1459),
    casemapping::foldedBytes(CaseMapping::StrictRfc1459),
    casemapping::foldedBytes(CaseMapping::Ascii)};

bool isAscii(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// The character that ends before, or starts at, a position of UTF-16 text.
char32_t characterBefore(QStringView text, qsizetype end)
{
    if (end >= 2 && text[end - 1].isLowSurrogate() && text[end - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[end - 2], text[end - 1]);
    return text[end - 1].unicode();
}

char32_t characterAt(QStringView text, qsizetype at)
{
    if (at + 1 < text.size() && text[at].isHighSurrogate() && text[at + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[at], text[at + 1]);
    return text[at].unicode();
}

// The character that ends before, or starts at, a byte of UTF-8 text.
char32_t characterBefore(QByteArrayView utf8, qsizetype end)
{
    qsizetype start = end - 1;
    // Steps back over continuation bytes (10xxxxxx), at most three, to the lead byte: for C3 A9
    // (é) ending at end, start moves from A9 back to C3, and the two bytes decode to U+00E9.
    while (start > 0 && end - start < 4 && (quint8(utf8[start]) & 0xc0) == 0x80)
        --start;
    return QString::fromUtf8(utf8.sliced(start, end - start)).toUcs4().value(0);
}

char32_t characterAt(QByteArrayView utf8, qsizetype at)
{
    // Decodes at most four bytes, the longest UTF-8 sequence, and keeps only the first code point.
    return QString::fromUtf8(utf8.sliced(at, std::min<qsizetype>(4, utf8.size() - at)))
        .toUcs4()
        .value(0);
}

bool isWordAt(QByteArrayView utf8, qsizetype at, qsizetype length)
{
    // An ASCII neighbour byte is its own character; only a byte of 0x80 or more needs its whole
    // sequence decoded.
    if (at > 0) {
        const quint8 before = quint8(utf8[at - 1]);
        if (mentions::isNickCharacter(before < 0x80 ? before : characterBefore(utf8, at)))
            return false;
    }
    const qsizetype end = at + length;
    if (end < utf8.size()) {
        const quint8 after = quint8(utf8[end]);
        if (mentions::isNickCharacter(after < 0x80 ? after : characterAt(utf8, end)))
            return false;
    }
    return true;
}

} // namespace

namespace mentions {

bool isNickCharacter(char32_t c)
{
    switch (c) {
    case U'[':
    case U']':
    case U'\\':
    case U'`':
    case U'_':
    case U'^':
    case U'{':
    case U'|':
    case U'}':
    case U'-':
        return true;
    default:
        return QChar::isLetterOrNumber(c);
    }
}

bool containsNick(QStringView text, QStringView nick, qsizetype from, CaseMapping mapping)
{
    if (nick.isEmpty())
        return false;
    const char16_t first = folded(nick.front(), mapping);
    for (qsizetype at = std::max<qsizetype>(0, from); at + nick.size() <= text.size(); ++at) {
        if (folded(text[at], mapping) != first ||
            !casemapping::startsWithName(text.sliced(at), nick, mapping))
            continue;
        const qsizetype end = at + nick.size();
        if ((at == 0 || !isNickCharacter(characterBefore(text, at))) &&
            (end == text.size() || !isNickCharacter(characterAt(text, end))))
            return true;
    }
    return false;
}

bool containsNick(QByteArrayView utf8, QStringView nick, qsizetype from, CaseMapping mapping)
{
    if (nick.isEmpty())
        return false;
    // Horspool's search below takes ASCII nicks of ordinary length; others decode the text.
    const qsizetype length = nick.size();
    std::array<quint8, 64> pattern{};
    if (!isAscii(nick) || length > qsizetype(pattern.size())) {
        const QString text = QString::fromUtf8(utf8);
        const qsizetype start = std::clamp<qsizetype>(from, 0, utf8.size());
        // from counts bytes, so the bytes before it are decoded to learn how many UTF-16 units
        // they make.
        return containsNick(text, nick, QString::fromUtf8(utf8.first(start)).size(), mapping);
    }
    // Most lines are passed over a nick's length at a time.
    const std::array<quint8, 256> &foldedBytes = kFoldedBytes[size_t(mapping)];
    std::array<quint8, 256> shift;
    // A byte not in the nick skips the whole length; a byte at position i, the last position left
    // out, skips length-1-i, and a later position overwrites an earlier one. For "bob", 'o' shifts
    // 1 and 'b' shifts 2.
    shift.fill(quint8(length));
    for (qsizetype i = 0; i < length; ++i) {
        pattern[size_t(i)] = foldedBytes[quint8(nick[i].unicode())];
        if (i < length - 1)
            shift[pattern[size_t(i)]] = quint8(length - 1 - i);
    }
    for (qsizetype at = std::max<qsizetype>(0, from); at + length <= utf8.size();) {
        qsizetype i = length - 1;
        while (i >= 0 && foldedBytes[quint8(utf8[at + i])] == pattern[size_t(i)])
            --i;
        if (i < 0 && isWordAt(utf8, at, length))
            return true;
        // The shift comes from the text byte under the pattern's last position, so a match
        // rejected by isWordAt still moves the scan on.
        at += shift[foldedBytes[quint8(utf8[at + length - 1])]];
    }
    return false;
}

} // namespace mentions
