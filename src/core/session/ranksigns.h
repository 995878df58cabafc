#pragma once

#include <QStringView>

// The rank signs that open a member-list entry, shared by every command that turns an entry
// back into a nick and by the names reply that tells the user's own rank. Only one sign is ever
// dropped: servers list the highest rank alone.
namespace ranksigns {

// Owner, admin, operator, half-operator and voice.
inline constexpr QStringView All = u"~&@%+";
// The ranks that may moderate the room: all but voice.
inline constexpr QStringView Moderator = u"~&@%";

// True when c opens an entry as a rank sign: one of signs, or any character no nick starts
// with (a server may rank with signs of its own, named in its PREFIX).
inline bool isSign(QChar c, QStringView signs = All)
{
    static constexpr QStringView nickSymbols = u"[]\\`_^{|}";
    return signs.contains(c) || !(c.isLetterOrNumber() || nickSymbols.contains(c));
}

// The entry without one leading sign.
inline QStringView withoutSign(QStringView entry, QStringView signs = All)
{
    return !entry.isEmpty() && isSign(entry.front(), signs) ? entry.sliced(1) : entry;
}

} // namespace ranksigns
