#pragma once

#include "casemapping.h"

#include <QByteArrayView>
#include <QStringView>

// Whether a line names the user. A mention is the nick as a whole word: the characters around
// it are not nick characters (letters, digits and []\`_^{|}-). Case is ignored the way the
// server compares nicks (its case mapping, RFC 1459 unless it says otherwise), so a mention
// matches exactly the names the server would take for the user's own. The texts are lines as
// shown, without formatting codes. Pure functions, cheap enough for every room line.
namespace mentions {

// True for the characters a nick may contain.
bool isNickCharacter(char32_t c);

// Nick comparison: equal under the case mapping.
inline bool sameNick(QStringView a, QStringView b, CaseMapping mapping = CaseMapping::Rfc1459)
{
    return casemapping::sameName(a, b, mapping);
}

// Only mentions starting at or after from count; the text before still bounds the word.
bool containsNick(QStringView text, QStringView nick, qsizetype from = 0,
                  CaseMapping mapping = CaseMapping::Rfc1459);
// The same on UTF-8 text, as a chat buffer stores its lines; from counts bytes. An ASCII nick,
// the usual case, is found without decoding the text.
bool containsNick(QByteArrayView utf8, QStringView nick, qsizetype from = 0,
                  CaseMapping mapping = CaseMapping::Rfc1459);

} // namespace mentions
