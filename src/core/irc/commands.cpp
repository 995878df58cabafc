/*
 * Builds one protocol line for each of the user's choices, through irc::line or
 * irc::lineWithTrailing, and returns it as a string without sending it. moderate strips the rank
 * sign for kicks and voice changes and hands bans to banMask, and user takes its user name from
 * userName.
 */
#include "commands.h"

#include "outgoingline.h"
#include "session/ranksigns.h"
#include "text/blanks.h"
#include "text/ircstyle.h"

namespace commands {

QString moderate(Moderation task, const QString &room, const QString &member, const QString &reason)
{
    // Only kicks and voice changes use this stripped nick; bans pass member as typed to banMask.
    const QString nick = ranksigns::withoutSign(member).toString();
    switch (task) {
    case Moderation::Kick:
        return kick(room, nick);
    case Moderation::KickWithReason:
        return kick(room, nick, reason);
    case Moderation::Voice:
        return irc::line(u"MODE", {room, u"+v", nick});
    case Moderation::Devoice:
        return irc::line(u"MODE", {room, u"-v", nick});
    case Moderation::Ban:
        return irc::line(u"mode", {room, u"+b", banMask(member)});
    case Moderation::Unban:
        return irc::line(u"mode", {room, u"-b", banMask(member)});
    }
    // Reached only for a value outside the enum; the empty result is a line callers send no
    // further.
    return {};
}

QString banMask(const QString &typed)
{
    // The trimmed text is what gets tested and extended, so " bob " becomes "bob!*@*".
    const QString nick = trimmedBlanks(typed);
    // A blank answer stays as typed: "!*@*" alone could read as a mask matching everyone.
    if (nick.isEmpty() || nick.contains(u'!') || nick.contains(u'@'))
        return typed;
    return nick + u"!*@*"_qs;
}

QString kick(const QString &room, const QString &nick, const QString &reason)
{
    // Without a reason no trailing parameter is added at all.
    if (reason.isEmpty())
        return irc::line(u"KICK", {room, nick});
    return irc::line(u"KICK", {room, nick, reason});
}

QString whois(const QString &entry)
{
    // Blanks are trimmed both around the entry and again once the sign is gone.
    return irc::line(u"WHOIS", {trimmedBlanks(ranksigns::withoutSign(trimmedBlanks(entry)))});
}

QString awayReason(int index)
{
    // Entry i belongs to index i + 1: index 1 takes the empty entry and index 6 takes " is Out to
    // lunch".
    static const QString reasons[] = {
        QString(),
        QStringLiteral(" is Busy"),
        QStringLiteral(" will be right back"),
        QStringLiteral(" is Away"),
        QStringLiteral(" is in a call"),
        QStringLiteral(" is Out to lunch"),
    };
    if (index < 1 || index > 6)
        return QString();
    return reasons[index - 1];
}

QString away(int index)
{
    // Index 1 and any index outside 1 to 6 give an empty reason here.
    const QString reason = awayReason(index);
    // Without a reason the server takes the user back from being away.
    if (reason.isEmpty())
        return irc::line(u"AWAY");
    return irc::line(u"AWAY", {reason});
}

QString awayWithReason(const QString &reason)
{
    return irc::line(u"Away", {reason});
}

QString names(const QString &room)
{
    return irc::line(u"NAMES", {room});
}

QString topic(const QString &room)
{
    return irc::line(u"TOPIC", {room});
}

QString join(const QString &room)
{
    return irc::line(u"JOIN", {room});
}

QString roomModes(const QString &room)
{
    return irc::line(u"MODE", {room});
}

QString quit()
{
    // The fixed goodbye text starts with an ircstyle colour code.
    return irc::line(u"QUIT", {ircstyle::colour(4) + u"Using Velmora Messenger Ver - 1.0"_qs});
}

QString quit(const QString &reason)
{
    return irc::line(u"QUIT", {reason});
}

QString identify(const QString &password)
{
    return irc::line(u"nickserv", {u"identify", password});
}

QString registerNick(const QString &password, const QString &email)
{
    return irc::line(u"nickserv", {u"register", password, email});
}

QString dropNick(const QString &nick)
{
    return irc::line(u"nickserv", {u"drop", nick});
}

QString changePassword(const QString &password)
{
    return irc::line(u"nickserv", {u"set", u"password", password});
}

QString changeNick(const QString &nick)
{
    return irc::line(u"nick", {nick});
}

QString userName(const QString &nick)
{
    QString name;
    // Characters of 0x80 and above are skipped, as are ASCII signs, so "Zoë_99" gives "Zo99";
    // collecting stops once MaxUserName characters are in.
    for (const QChar c : nick) {
        if (name.size() == MaxUserName)
            break;
        if (c.unicode() < 0x80 && c.isLetterOrNumber())
            name += c;
    }
    // A nick with no ASCII letter or digit at all still gets a user name the server accepts.
    return name.isEmpty() ? u"velmora"_qs : name;
}

QString user(const QString &nick, const QString &realName)
{
    // realName goes after ":" so that it may hold spaces; "0" and "*" fill the two middle
    // parameters.
    return irc::lineWithTrailing(u"USER", {userName(nick), u"0", u"*"}, realName);
}

} // namespace commands
