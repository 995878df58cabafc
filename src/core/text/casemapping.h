#pragma once

#include <QString>
#include <QStringView>

#include <array>

// How a server compares nicks and room names (its CASEMAPPING). rfc1459, the default, takes
// [ ] \ ~ for the capitals of { } | ^; strict-rfc1459 the same without ~ and ^; ascii only
// folds A-Z. Letters beyond ASCII fold as Unicode case folding does under every mapping, as
// the program has always compared them.
enum class CaseMapping
{
    Rfc1459,
    StrictRfc1459,
    Ascii
};

namespace casemapping {

// The mapping a server names; an unknown name gives rfc1459, the default, and sets *known to
// false.
CaseMapping fromName(QStringView name, bool *known = nullptr);

// The folded form of one code unit below 0x80.
constexpr char16_t foldedAscii(char16_t unit, CaseMapping mapping)
{
    if (unit >= u'A' && unit <= u'Z')
        return unit + (u'a' - u'A');
    if (mapping == CaseMapping::Ascii)
        return unit;
    switch (unit) {
    case u'[':
        return u'{';
    case u']':
        return u'}';
    case u'\\':
        return u'|';
    case u'~':
        return mapping == CaseMapping::Rfc1459 ? u'^' : unit;
    default:
        return unit;
    }
}

// Every byte folded as foldedAscii folds it; bytes of multi-byte UTF-8 characters stay.
constexpr std::array<quint8, 256> foldedBytes(CaseMapping mapping)
{
    std::array<quint8, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[size_t(b)] = quint8(b < 0x80 ? foldedAscii(char16_t(b), mapping) : b);
    return table;
}

inline char16_t folded(QChar c, CaseMapping mapping)
{
    const char16_t unit = c.unicode();
    return unit < 0x80 ? foldedAscii(unit, mapping) : c.toCaseFolded().unicode();
}

// The one form two names are compared in: equal folded texts name the same nick or room.
QString fold(QStringView text, CaseMapping mapping = CaseMapping::Rfc1459);

bool sameName(QStringView a, QStringView b, CaseMapping mapping = CaseMapping::Rfc1459);
bool startsWithName(QStringView text, QStringView prefix,
                    CaseMapping mapping = CaseMapping::Rfc1459);

} // namespace casemapping
