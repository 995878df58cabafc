#include "displaysafety.h"

#include <QChar>

#include <algorithm>
#include <vector>

namespace displaysafety {

namespace {

// The first character whose direction is not left-to-right or neutral (Hebrew).
constexpr char16_t kFirstBidiRelevant = 0x0590;

// The code point at text[at] and how many UTF-16 units it takes; a lone surrogate stands for
// itself.
char32_t codePointAt(QStringView text, qsizetype at, qsizetype *units)
{
    const QChar c = text[at];
    if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
        *units = 2;
        return QChar::surrogateToUcs4(c, text[at + 1]);
    }
    *units = 1;
    return c.unicode();
}

void appendCodePoint(QString &out, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        out += QChar(QChar::highSurrogate(c));
        out += QChar(QChar::lowSurrogate(c));
    } else {
        out += QChar(char16_t(c));
    }
}

bool isEmbedding(QChar::Direction d)
{
    return d == QChar::DirLRE || d == QChar::DirRLE || d == QChar::DirLRO || d == QChar::DirRLO;
}

bool isIsolateOpener(QChar::Direction d)
{
    return d == QChar::DirLRI || d == QChar::DirRLI || d == QChar::DirFSI;
}

bool needsIsolation(QStringView text)
{
    for (qsizetype i = 0; i < text.size();) {
        if (text[i].unicode() < kFirstBidiRelevant) {
            ++i;
            continue;
        }
        qsizetype units = 1;
        const char32_t c = codePointAt(text, i, &units);
        i += units;
        switch (QChar::direction(c)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirLRE:
        case QChar::DirRLE:
        case QChar::DirLRO:
        case QChar::DirRLO:
        case QChar::DirPDF:
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
        case QChar::DirPDI:
            return true;
        default:
            break;
        }
    }
    return false;
}

// Characters that draw nothing in most fonts though they are letters or marks: the Hangul
// fillers, the combining grapheme joiner, Khmer's inherent vowels, Mongolian's variation
// selectors, the variation selectors and the blank braille pattern.
bool isBlankLetter(char32_t c)
{
    return c == 0x034f || c == 0x115f || c == 0x1160 || c == 0x17b4 || c == 0x17b5 ||
           (c >= 0x180b && c <= 0x180f) || c == 0x2800 || c == 0x3164 || c == 0xffa0 ||
           (c >= 0xfe00 && c <= 0xfe0f) || (c >= 0xe0100 && c <= 0xe01ef);
}

bool drawsNothing(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return isBlankLetter(c);
    }
}

bool isMark(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

} // namespace

bool startsNewLine(char32_t c)
{
    return c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == 0x85 || c == 0x2028 ||
           c == 0x2029;
}

bool isStackingMark(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing;
}

QString isolated(const QString &text)
{
    if (!needsIsolation(text))
        return text;
    QString out;
    out.reserve(text.size() + 2);
    out += QChar(FirstStrongIsolate);
    // What is open inside the text: true for an isolate, false for an embedding or override.
    std::vector<bool> open;
    for (qsizetype i = 0; i < text.size();) {
        qsizetype units = 1;
        const char32_t c = codePointAt(text, i, &units);
        const QStringView unit = QStringView(text).mid(i, units);
        i += units;
        const QChar::Direction direction = QChar::direction(c);
        if (isEmbedding(direction) || isIsolateOpener(direction)) {
            open.push_back(isIsolateOpener(direction));
        } else if (direction == QChar::DirPDF) {
            // Inside an isolate a PDF closes only an embedding opened within it.
            if (open.empty() || open.back())
                continue;
            open.pop_back();
        } else if (direction == QChar::DirPDI) {
            if (std::find(open.begin(), open.end(), true) == open.end())
                continue; // it would close the isolate around the whole text
            // A PDI ends the embeddings opened after its isolate; they are closed explicitly.
            while (!open.back()) {
                out += QChar(u'\u202c');
                open.pop_back();
            }
            open.pop_back();
        }
        out += unit;
    }
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        out += *it ? QChar(PopDirectionalIsolate) : QChar(u'\u202c');
    out += QChar(PopDirectionalIsolate);
    return out;
}

QString shownNick(const QString &nick)
{
    // Most nicks are printable ASCII, which draws as it is.
    if (std::all_of(nick.begin(), nick.end(),
                    [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7f; }))
        return nick;
    QString shown;
    shown.reserve(nick.size());
    for (qsizetype i = 0; i < nick.size();) {
        qsizetype units = 1;
        const char32_t c = codePointAt(nick, i, &units);
        if (drawsNothing(c)) {
            shown += QChar(InvisibleMark);
        } else {
            if (i == 0 && isMark(c))
                shown += QChar(MarkBase);
            appendCodePoint(shown, c);
        }
        i += units;
    }
    return isolated(shown);
}

QString withoutIsolates(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x2066 || u > 0x2069)
            out += c;
    }
    return out;
}

} // namespace displaysafety
