#pragma once

#include <QString>
#include <QStringView>

// Every protocol line the windows and dialogs send, built from what the user chose through
// irc::line, so free text such as a kick reason goes out whole. Nothing here sends or touches a
// widget: a caller hands the line to IrcSession::sendOrRefuse or sendOrDrop, which end it at the
// first CR, LF or NUL and send no line that could not be built (empty). Member-list entries may
// carry a rank sign ("~", "&", "@", "%", "+"); every member command drops it, as the server
// knows the nick only.
namespace commands {

// The moderator tasks in the order of their menu items "mnukick0" to "mnukick5".
enum class Moderation
{
    Kick,
    KickWithReason,
    Voice,
    Devoice,
    Ban,
    Unban
};

// One moderator task on room. member is the member-list entry for kicks and voice changes and
// the typed nickname or mask for bans; reason is used by KickWithReason only.
QString moderate(Moderation task, const QString &room, const QString &member,
                 const QString &reason = {});
// The ban mask for what the user typed: a bare nick becomes "nick!*@*", the form servers store
// and lift bans by; a text with "!" or "@" is already a mask and is kept as typed.
QString banMask(const QString &typed);
// "KICK room nick", with the reason after it when reason is not empty.
QString kick(const QString &room, const QString &nick, const QString &reason = {});

QString whois(const QString &entry);

// The away reasons of "&Online" to "Out to &Lunch" (index 1 to 6), as sent with "AWAY";
// empty for Online and for an index outside 1 to 6.
QString awayReason(int index);
// "AWAY" with the reason; without one (Online) the user is back.
QString away(int index);
// The user's own away reason.
QString awayWithReason(const QString &reason);

// The room's member list and topic, asked for again.
QString names(const QString &room);
QString topic(const QString &room);
QString join(const QString &room);
// The room's modes, asked for on joining it.
QString roomModes(const QString &room);
// The goodbye of "&Disconnect".
QString quit();
// The goodbye with the user's own reason ("/quit REASON").
QString quit(const QString &reason);

// NickServ and the nickname.
QString identify(const QString &password);
QString registerNick(const QString &password, const QString &email);
// Names the nick: current services refuse a bare "nickserv drop".
QString dropNick(const QString &nick);
QString changePassword(const QString &password);
QString changeNick(const QString &nick);

// The registration's user name: the nick's ASCII letters and digits, at most MaxUserName of
// them, or "velmora" when it has none. Servers refuse user names with dots or other signs in
// them (ircd-hybrid and the ratbox family allow two dots at most), and cut long ones.
inline constexpr qsizetype MaxUserName = 10;
QString userName(const QString &nick);
// "USER name 0 * :realName", the registration after NICK.
QString user(const QString &nick, const QString &realName);

} // namespace commands
