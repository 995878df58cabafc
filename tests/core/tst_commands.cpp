/*
 * Compares each outgoing line the command helpers build with the exact text expected on the wire.
 * irc::line puts ':' before the last parameter only when it is empty, holds a blank or starts with
 * ':'. It gives an empty string when the command, or a parameter before the last, cannot be sent
 * as one word. lineWithTrailing always puts ':' before its final text. The commands:: rows pin
 * which text each helper trims, strips of a rank sign, cuts or replaces. lines() only compares,
 * since every row holds finished text.
 */
#include "irc/commands.h"
#include "irc/outgoingline.h"
#include "session/ranksigns.h"

#include <QtTest>

using commands::Moderation;

// Every line the windows send, as built, against the exact text the server receives: free text
// (reasons, passwords, nicks) goes out whole, behind ":" when it holds a blank.
class TestCommands : public QObject
{
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
};

void TestCommands::lines_data()
{
    QTest::addColumn<QString>("built");
    QTest::addColumn<QString>("expected");
    const QString room = u"#velmora"_qs;

    // The builder itself: where the ":" goes, what is kept as given, what is not built.
    QTest::newRow("builder: no parameters") << irc::line(u"AWAY") << u"AWAY"_qs;
    QTest::newRow("builder: plain last")
        << irc::line(u"JOIN", {u"#velmora"}) << u"JOIN #velmora"_qs;
    QTest::newRow("builder: plain last after middles")
        << irc::line(u"MODE", {u"#velmora", u"+v", u"rover"}) << u"MODE #velmora +v rover"_qs;
    // A colon that is not the first character leaves the last parameter bare.
    QTest::newRow("builder: colon inside a plain last")
        << irc::line(u"WHOIS", {u"a:b"}) << u"WHOIS a:b"_qs;

    // A last parameter the server would otherwise cut or misread.
    QTest::newRow("builder: last with a blank")
        << irc::line(u"KICK", {u"#velmora", u"rover", u"go away"})
        << u"KICK #velmora rover :go away"_qs;
    QTest::newRow("builder: last empty")
        << irc::line(u"TOPIC", {u"#velmora", u""}) << u"TOPIC #velmora :"_qs;
    QTest::newRow("builder: last starting with a colon")
        << irc::line(u"PRIVMSG", {u"#velmora", u":)"}) << u"PRIVMSG #velmora ::)"_qs;
    // A last parameter of blanks only is still one parameter, so it gets ':'.
    QTest::newRow("builder: last of blanks only") << irc::line(u"AWAY", {u" "}) << u"AWAY : "_qs;
    QTest::newRow("builder: part with two words")
        << irc::line(u"PART", {u"#velmora", u"see you"}) << u"PART #velmora :see you"_qs;
    QTest::newRow("builder: topic with two words")
        << irc::line(u"TOPIC", {u"#velmora", u"new topic"}) << u"TOPIC #velmora :new topic"_qs;
    QTest::newRow("builder: notice with two words")
        << irc::line(u"NOTICE", {u"rover", u"hello there"}) << u"NOTICE rover :hello there"_qs;
    QTest::newRow("builder: quit with two words")
        << irc::line(u"QUIT", {u"gone home"}) << u"QUIT :gone home"_qs;

    // Nothing is trimmed or recased.
    QTest::newRow("builder: blanks around the text kept")
        << irc::line(u"Away", {u"  two  blanks "}) << u"Away :  two  blanks "_qs;
    // The command is sent as given, in lower case here.
    QTest::newRow("builder: lower-case command kept")
        << irc::line(u"nickserv", {u"identify", u"secret"}) << u"nickserv identify secret"_qs;
    // The literal is split because a C++ hex escape takes every hex digit that follows, and the 4
    // would join the \x03.
    QTest::newRow("builder: formatting codes kept") << irc::line(u"QUIT", {u"\x03"
                                                                           "4bye"})
                                                    << u"QUIT \x03"
                                                       "4bye"_qs;

    // The trailing form puts ':' in front even of one plain word.
    QTest::newRow("builder: trailing: plain text")
        << irc::lineWithTrailing(u"PRIVMSG", {u"#velmora"}, u"hi") << u"PRIVMSG #velmora :hi"_qs;
    QTest::newRow("builder: trailing: no middles")
        << irc::lineWithTrailing(u"PONG", {}, u"irc.local") << u"PONG :irc.local"_qs;
    QTest::newRow("builder: trailing: empty")
        << irc::lineWithTrailing(u"PRIVMSG", {u"bob"}, u"") << u"PRIVMSG bob :"_qs;

    // A word before the last that would shift or swallow the ones after it: not built.
    QTest::newRow("builder: middle empty")
        << irc::line(u"KICK", {u"#velmora", u"", u"bye"}) << QString();
    QTest::newRow("builder: middle with a blank")
        << irc::line(u"nickserv", {u"register", u"my secret", u"me@example.org"}) << QString();
    QTest::newRow("builder: middle starting with a colon")
        << irc::line(u"KICK", {u":#velmora", u"rover"}) << QString();
    // An empty command, or one with a blank or a leading ':', yields an empty string.
    QTest::newRow("builder: command empty") << irc::line(u"", {u"#velmora"}) << QString();
    QTest::newRow("builder: command with a blank") << irc::line(u"JOIN #a", {u"#b"}) << QString();
    QTest::newRow("builder: command starting with a colon")
        << irc::line(u":nick", {u"PRIVMSG"}) << QString();
    QTest::newRow("builder: trailing: middle with a blank")
        << irc::lineWithTrailing(u"PRIVMSG", {u"two words"}, u"hi") << QString();

    // Binds the room so each row names only the task, entry and reason.
    auto moderate = [&room](Moderation task, const QString &member, const QString &reason = {}) {
        return commands::moderate(task, room, member, reason);
    };
    QTest::newRow("kick") << moderate(Moderation::Kick, u"bob"_qs) << u"KICK #velmora bob"_qs;
    // Only the first sign is removed, so "@+" leaves "+" in front of the nick.
    QTest::newRow("kick drops one sign only")
        << moderate(Moderation::Kick, u"@+bob"_qs) << u"KICK #velmora +bob"_qs;
    // Plain Kick drops the reason; KickWithReason with an empty reason gives the same line as
    // plain Kick.
    QTest::newRow("kick ignores reason")
        << moderate(Moderation::Kick, u"bob"_qs, u"spam"_qs) << u"KICK #velmora bob"_qs;
    QTest::newRow("kick with reason")
        << moderate(Moderation::KickWithReason, u"@bob"_qs, u"spam and more"_qs)
        << u"KICK #velmora bob :spam and more"_qs;
    QTest::newRow("kick with empty reason")
        << moderate(Moderation::KickWithReason, u"bob"_qs) << u"KICK #velmora bob"_qs;
    // Stripping "@" leaves an empty nick, which as the last parameter goes out as a lone ':'.
    QTest::newRow("kick bare rank") << moderate(Moderation::Kick, u"@"_qs) << u"KICK #velmora :"_qs;
    // With a reason, the empty nick is no longer last, and an empty middle parameter is not built.
    QTest::newRow("kick bare rank with reason is not built")
        << moderate(Moderation::KickWithReason, u"@"_qs, u"go away"_qs) << QString();
    // commands::kick keeps the nick as given; a one-word reason goes out bare.
    QTest::newRow("kick function")
        << commands::kick(room, u"bob"_qs, u"spam"_qs) << u"KICK #velmora bob spam"_qs;
    QTest::newRow("kick function with two words")
        << commands::kick(room, u"rover"_qs, u"go away"_qs) << u"KICK #velmora rover :go away"_qs;
    QTest::newRow("voice plain") << moderate(Moderation::Voice, u"bob"_qs)
                                 << u"MODE #velmora +v bob"_qs;
    // The server knows the nick only: every member command drops any one rank sign.
    for (const char *rank : {"~", "&", "@", "%", "+"}) {
        const QString entry = QLatin1String(rank) + u"bob"_qs;
        QTest::addRow("kick drops %s", rank)
            << moderate(Moderation::Kick, entry) << u"KICK #velmora bob"_qs;
        QTest::addRow("voice drops %s", rank)
            << moderate(Moderation::Voice, entry) << u"MODE #velmora +v bob"_qs;
        QTest::addRow("devoice drops %s", rank)
            << moderate(Moderation::Devoice, entry) << u"MODE #velmora -v bob"_qs;
        QTest::addRow("whois drops %s", rank) << commands::whois(entry) << u"WHOIS bob"_qs;
    }
    // A bare nick is banned and unbanned by the mask the server stores; masks go as typed.
    const struct
    {
        const char *name;
        Moderation task;
        // What is typed in the ban field.
        QString typed;
        // Expected text after "mode" and the room.
        QString line;
    } bans[] = {
        {"ban mask as typed", Moderation::Ban, u"bob!*@*"_qs, u"+b bob!*@*"_qs},
        {"ban host mask as typed", Moderation::Ban, u"*@bad.host"_qs, u"+b *@bad.host"_qs},
        {"ban bare nick", Moderation::Ban, u"bob"_qs, u"+b bob!*@*"_qs},
        {"unban bare nick", Moderation::Unban, u"bob"_qs, u"-b bob!*@*"_qs},
        {"unban bare nick with blanks", Moderation::Unban, u" bob "_qs, u"-b bob!*@*"_qs},
        {"unban mask as typed", Moderation::Unban, u"bob!b@h"_qs, u"-b bob!b@h"_qs},
        {"ban of a typed rank sign is a mask", Moderation::Ban, u"@bob"_qs, u"+b @bob"_qs},
        {"ban of blanks only stays blanks", Moderation::Ban, u"  "_qs, u"+b :  "_qs},
        {"ban of two words is one mask", Moderation::Ban, u"bad guy"_qs, u"+b :bad guy!*@*"_qs},
    };
    // A typed entry with '!' or '@' is sent as typed; otherwise it is trimmed and "!*@*" added, so
    // " bob " becomes "bob!*@*", while blanks only stay as typed. A blank in the result puts ':'
    // before it.
    for (const auto &ban : bans)
        QTest::newRow(ban.name) << moderate(ban.task, ban.typed) << u"mode #velmora "_qs + ban.line;

    QTest::newRow("whois") << commands::whois(u"bob"_qs) << u"WHOIS bob"_qs;
    // Blanks are trimmed around both the sign and the nick: "  @ bob  " gives "bob".
    QTest::newRow("whois trims blanks around rank and nick")
        << commands::whois(u"  @ bob  "_qs) << u"WHOIS bob"_qs;

    // withoutSign returns something converted with toString; "%bob" gives "bob" and an empty entry
    // gives an empty string.
    QTest::newRow("member ranks: all five")
        << ranksigns::withoutSign(u"%bob"_qs).toString() << u"bob"_qs;
    QTest::newRow("member ranks: empty entry")
        << ranksigns::withoutSign(QString()).toString() << QString();

    // Online clears the away state: no parameter at all.
    QTest::newRow("away online") << commands::away(1) << u"AWAY"_qs;
    // Each fixed reason begins with a blank, which makes it take ':'.
    QTest::newRow("away busy") << commands::away(2) << u"AWAY : is Busy"_qs;
    QTest::newRow("away right back") << commands::away(3) << u"AWAY : will be right back"_qs;
    QTest::newRow("away away") << commands::away(4) << u"AWAY : is Away"_qs;
    QTest::newRow("away call") << commands::away(5) << u"AWAY : is in a call"_qs;
    QTest::newRow("away lunch") << commands::away(6) << u"AWAY : is Out to lunch"_qs;
    // Codes outside 2 to 6 give the bare AWAY of code 1.
    QTest::newRow("away below range") << commands::away(0) << u"AWAY"_qs;
    QTest::newRow("away above range") << commands::away(7) << u"AWAY"_qs;
    // The own-reason form writes Away in mixed case; a one-word reason goes out bare.
    QTest::newRow("away own reason")
        << commands::awayWithReason(u"gone fishing"_qs) << u"Away :gone fishing"_qs;
    QTest::newRow("away own one word")
        << commands::awayWithReason(u"fishing"_qs) << u"Away fishing"_qs;

    QTest::newRow("names") << commands::names(room) << u"NAMES #velmora"_qs;
    QTest::newRow("topic") << commands::topic(room) << u"TOPIC #velmora"_qs;
    QTest::newRow("join") << commands::join(room) << u"JOIN #velmora"_qs;
    QTest::newRow("room modes") << commands::roomModes(room) << u"MODE #velmora"_qs;
    // A fixed quit message, with the literal split so the hex escape stops at \x03.
    QTest::newRow("quit keeps its colour") << commands::quit()
                                           << u"QUIT :\x03"
                                              "4Using Velmora Messenger Ver - 1.0"_qs;

    // The NickServ commands go out as lower-case "nickserv" with the password or name as its last
    // parameter, which gets ':' only when it holds a blank.
    QTest::newRow("identify") << commands::identify(u"s3cret"_qs) << u"nickserv identify s3cret"_qs;
    QTest::newRow("identify two words")
        << commands::identify(u"my secret"_qs) << u"nickserv identify :my secret"_qs;
    QTest::newRow("register") << commands::registerNick(u"s3cret"_qs, u"me@example.org"_qs)
                              << u"nickserv register s3cret me@example.org"_qs;
    QTest::newRow("register two-word email")
        << commands::registerNick(u"s3cret"_qs, u"me at home"_qs)
        << u"nickserv register s3cret :me at home"_qs;
    // The password comes before the email: with a blank it would become two parameters.
    QTest::newRow("register two-word password is not built")
        << commands::registerNick(u"my secret"_qs, u"me@example.org"_qs) << QString();
    QTest::newRow("drop names the nick")
        << commands::dropNick(u"rover"_qs) << u"nickserv drop rover"_qs;
    QTest::newRow("drop two words")
        << commands::dropNick(u"new name"_qs) << u"nickserv drop :new name"_qs;
    QTest::newRow("change password")
        << commands::changePassword(u"n3w"_qs) << u"nickserv set password n3w"_qs;
    QTest::newRow("change password two words")
        << commands::changePassword(u"new pass"_qs) << u"nickserv set password :new pass"_qs;
    // The nick command goes out in lower case, the new nick following the same ':' rule.
    QTest::newRow("change nick") << commands::changeNick(u"rover"_qs) << u"nick rover"_qs;
    QTest::newRow("change nick two words")
        << commands::changeNick(u"new name"_qs) << u"nick :new name"_qs;

    // Registration: a user name every server family accepts, made from the nick.
    const QString realName = u"Velmora Messenger 1.0 (Orvane)"_qs;
    QTest::newRow("user: plain nick") << commands::user(u"alice"_qs, realName)
                                      << u"USER alice 0 * :Velmora Messenger 1.0 (Orvane)"_qs;
    // Only ASCII letters and digits of the nick are kept: "[Al.ice]_|^-`" gives "Alice".
    QTest::newRow("user: signs dropped") << commands::user(u"[Al.ice]_|^-`"_qs, realName)
                                         << u"USER Alice 0 * :Velmora Messenger 1.0 (Orvane)"_qs;
    // The ë is dropped like any other character outside ASCII, leaving "Zo7".
    QTest::newRow("user: letters beyond ASCII dropped")
        << commands::user(u"Zoë7"_qs, realName)
        << u"USER Zo7 0 * :Velmora Messenger 1.0 (Orvane)"_qs;
    // With nothing left, a fixed default user name is sent.
    QTest::newRow("user: no letter or digit")
        << commands::user(u"[_]"_qs, realName)
        << u"USER velmora 0 * :Velmora Messenger 1.0 (Orvane)"_qs;
    // The kept characters are cut to the first ten, "abcdefghij".
    QTest::newRow("user: long nick cut")
        << commands::user(u"abcdefghijklmnop"_qs, realName)
        << u"USER abcdefghij 0 * :Velmora Messenger 1.0 (Orvane)"_qs;
}

void TestCommands::lines()
{
    QFETCH(QString, built);
    QFETCH(QString, expected);
    QCOMPARE(built, expected);
}

// No application object is created, as these rows only build strings.
QTEST_APPLESS_MAIN(TestCommands)
#include "tst_commands.moc"
