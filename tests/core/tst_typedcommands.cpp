/*
 * Checks how typed input lines are read into commands. Data rows pass a line and an optional
 * private partner to typedcommands::read, with the room given as context. Each row then compares
 * the kind, protocol lines, target, text and shown output of the returned Reading. Another test
 * walks the whole command table, requiring unique spellings, a help entry for each command, and
 * that a bare command asks for arguments only when it needs them. The last checks the help listing
 * and how a message to a services nick is masked; formatting codes are stripped before every text
 * comparison.
 */
#include "irc/typedcommands.h"
#include "text/formatscan.h"

#include <QtTest>

using typedcommands::Reading;
using Kind = Reading::Kind;

// Lets Reading::Kind serve as a data column.
Q_DECLARE_METATYPE(Reading::Kind)

namespace {

// Keeps only the text part of a scan result, so comparisons ignore colour and style codes.
QString plain(const QString &text)
{
    return scanFormatted(text).text;
}

// Joins the stripped lines with newlines, so one expected string can cover several shown lines; an
// empty list gives an empty string.
QString plain(const QStringList &lines)
{
    QStringList out;
    for (const QString &line : lines)
        out << plain(line);
    return out.join(u'\n');
}

// Appended after the unknown name in every unknown-command row.
const QString Unknown =
    u": /help lists the commands; start with // to send a line beginning with /"_qs;

} // namespace

// What a line typed in the room window ("#velmora") or a private window (with "bob") turns
// into: the protocol lines, the echo the window shows, or the local action and its arguments.
class TestTypedCommands : public QObject
{
    Q_OBJECT
private slots:
    void readings_data();
    void readings();
    void tableIsConsistent();
    void help();
};

void TestTypedCommands::readings_data()
{
    QTest::addColumn<QString>("typed");
    // Empty for the room window; a nick for a private window with that partner.
    QTest::addColumn<QString>("partner");
    QTest::addColumn<Kind>("kind");
    // The protocol lines a Send puts on the wire; empty for every other kind.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("text");
    // The echo of a Send, or the shown lines of a Show, without formatting codes.
    QTest::addColumn<QString>("shown");
    // Empty values spell out which fields a row expects to stay unset.
    const QString none;
    const QStringList noLines;

    // Not commands.
    QTest::newRow("plain text") << u"hello"_qs << none << Kind::Message << noLines << none
                                << u"hello"_qs << none;
    // A doubled slash escapes command reading: one slash is dropped and the rest goes out as a
    // plain message.
    QTest::newRow("double slash sends one slash")
        << u"//me is not an action"_qs << none << Kind::Message << noLines << none
        << u"/me is not an action"_qs << none;
    // Only a slash in the very first position starts a command, so a leading blank or a later
    // slash leaves the line as a message.
    QTest::newRow("leading blank sends as typed") << u" /msg bob hi"_qs << none << Kind::Message
                                                  << noLines << none << u" /msg bob hi"_qs << none;
    QTest::newRow("slash later in the line")
        << u"a/b"_qs << none << Kind::Message << noLines << none << u"a/b"_qs << none;

    // Unknown commands and missing arguments send nothing.
    QTest::newRow("unknown command") << u"/xyz 1 2"_qs << none << Kind::Show << noLines << none
                                     << none << u"*** Unknown command /xyz"_qs + Unknown;
    // A bare slash reads as a command with an empty name and is reported as unknown.
    QTest::newRow("a bare slash") << u"/"_qs << none << Kind::Show << noLines << none << none
                                  << u"*** Unknown command /"_qs + Unknown;
    QTest::newRow("msg without text") << u"/msg bob"_qs << none << Kind::Show << noLines << none
                                      << none << u"*** Usage: /msg NICK TEXT"_qs;
    // Arguments made only of blanks count as missing, so /me followed by spaces gets the usage
    // line.
    QTest::newRow("me without text") << u"/me   "_qs << none << Kind::Show << noLines << none
                                     << none << u"*** Usage: /me TEXT"_qs;
    QTest::newRow("kick without nick") << u"/kick"_qs << none << Kind::Show << noLines << none
                                       << none << u"*** Usage: /kick NICK [REASON]"_qs;
    QTest::newRow("ctcp without verb") << u"/ctcp bob"_qs << none << Kind::Show << noLines << none
                                       << none << u"*** Usage: /ctcp NICK VERB [ARGUMENTS]"_qs;
    // /raw is an alias, yet the usage line names the main command /quote.
    QTest::newRow("quote without line") << u"/raw"_qs << none << Kind::Show << noLines << none
                                        << none << u"*** Usage: /quote LINE"_qs;
    // /query needs a nick, so a name starting with # is refused with the usage line.
    QTest::newRow("query of a room") << u"/query #other"_qs << none << Kind::Show << noLines << none
                                     << none << u"*** Usage: /query NICK [TEXT]"_qs;

    // Messages and actions.
    QTest::newRow("me") << u"/me waves  at all"_qs << none << Kind::Act << noLines << none
                        << u"waves  at all"_qs << none;
    // Command names match in any letter case, and /me works in a private window too.
    QTest::newRow("me in a private window")
        << u"/ME waves"_qs << u"bob"_qs << Kind::Act << noLines << none << u"waves"_qs << none;
    // A message to a nick is handled locally as a conversation with target and text and sends no
    // protocol line, while a message to a room is sent at once.
    QTest::newRow("msg a nick opens the conversation")
        << u"/msg bob hi there"_qs << none << Kind::Converse << noLines << u"bob"_qs
        << u"hi there"_qs << none;
    QTest::newRow("query without text")
        << u"/query bob"_qs << none << Kind::Converse << noLines << u"bob"_qs << none << none;
    QTest::newRow("query with text") << u"/query bob hi"_qs << none << Kind::Converse << noLines
                                     << u"bob"_qs << u"hi"_qs << none;
    QTest::newRow("msg a room") << u"/msg #other hi all"_qs << none << Kind::Send
                                << QStringList{u"PRIVMSG #other :hi all"_qs} << none << none
                                << u" > /msg #other hi all"_qs;
    QTest::newRow("notice") << u"/notice bob hi"_qs << none << Kind::Send
                            << QStringList{u"NOTICE bob :hi"_qs} << none << none
                            << u" > /notice bob hi"_qs;
    // The verb is upper-cased and wrapped in \x01 delimiters, and any arguments follow after one
    // blank: "ping 123" becomes "PING 123".
    QTest::newRow("ctcp") << u"/ctcp bob version"_qs << none << Kind::Send
                          << QStringList{u"PRIVMSG bob :\x01VERSION\x01"_qs} << none << none
                          << u" > /ctcp bob version"_qs;
    QTest::newRow("ctcp with arguments") << u"/ctcp bob ping 123"_qs << none << Kind::Send
                                         << QStringList{u"PRIVMSG bob :\x01PING 123\x01"_qs} << none
                                         << none << u" > /ctcp bob ping 123"_qs;

    // Passwords never reach the echo; the server gets them whole.
    QTest::newRow("nickserv identify")
        << u"/msg NickServ identify hunter22"_qs << none << Kind::Send
        << QStringList{u"PRIVMSG NickServ :identify hunter22"_qs} << none << none
        << u" > /msg NickServ identify ****"_qs;
    // Neither the window nor letter case matters: a private window with bob, lower-case nickserv
    // and upper-case IDENTIFY still mask the password.
    QTest::newRow("nickserv identify with account")
        << u"/msg nickserv IDENTIFY alice hunter22"_qs << u"bob"_qs << Kind::Send
        << QStringList{u"PRIVMSG nickserv :IDENTIFY alice hunter22"_qs} << none << none
        << u" > /msg nickserv IDENTIFY alice ****"_qs;
    // For register the first argument is the password and is masked; the argument after it is
    // echoed unchanged.
    QTest::newRow("nickserv register keeps the address")
        << u"/msg NickServ register hunter22 a@example.org"_qs << none << Kind::Send
        << QStringList{u"PRIVMSG NickServ :register hunter22 a@example.org"_qs} << none << none
        << u" > /msg NickServ register **** a@example.org"_qs;
    // A service nick with an @ suffix is still recognised.
    QTest::newRow("nickserv ghost")
        << u"/msg NickServ@services.example ghost alice hunter22"_qs << none << Kind::Send
        << QStringList{u"PRIVMSG NickServ@services.example :ghost alice hunter22"_qs} << none
        << none << u" > /msg NickServ@services.example ghost alice ****"_qs;
    // The word after "set password" is masked, while "info" in the next row carries no secret and
    // is echoed whole.
    QTest::newRow("nickserv set password")
        << u"/msg NickServ set password hunter22"_qs << none << Kind::Send
        << QStringList{u"PRIVMSG NickServ :set password hunter22"_qs} << none << none
        << u" > /msg NickServ set password ****"_qs;
    QTest::newRow("nickserv info is not a secret")
        << u"/msg NickServ info alice"_qs << none << Kind::Send
        << QStringList{u"PRIVMSG NickServ :info alice"_qs} << none << none
        << u" > /msg NickServ info alice"_qs;
    // ChanServ identify keeps the channel name and masks the password after it.
    QTest::newRow("chanserv identify")
        << u"/msg ChanServ identify #velmora hunter22"_qs << none << Kind::Send
        << QStringList{u"PRIVMSG ChanServ :identify #velmora hunter22"_qs} << none << none
        << u" > /msg ChanServ identify #velmora ****"_qs;
    QTest::newRow("quote pass") << u"/quote PASS hunter22"_qs << none << Kind::Send
                                << QStringList{u"PASS hunter22"_qs} << none << none
                                << u" > /quote PASS ****"_qs;
    // The parameter after pass is masked whole, leading colon included, while the server line
    // keeps the colon.
    QTest::newRow("raw pass in lower case")
        << u"/raw pass :hunter22"_qs << none << Kind::Send << QStringList{u"pass :hunter22"_qs}
        << none << none << u" > /raw pass ****"_qs;
    // Raw lines addressed to services are masked too, whether sent through a NICKSERV command or
    // as a PRIVMSG with a trailing parameter.
    QTest::newRow("quote nickserv alias")
        << u"/quote NICKSERV identify hunter22"_qs << none << Kind::Send
        << QStringList{u"NICKSERV identify hunter22"_qs} << none << none
        << u" > /quote NICKSERV identify ****"_qs;
    QTest::newRow("quote privmsg nickserv")
        << u"/quote PRIVMSG NickServ :identify hunter22"_qs << none << Kind::Send
        << QStringList{u"PRIVMSG NickServ :identify hunter22"_qs} << none << none
        << u" > /quote PRIVMSG NickServ :identify ****"_qs;
    // OPER keeps the operator name and masks the second argument.
    QTest::newRow("quote oper") << u"/quote OPER alice hunter22"_qs << none << Kind::Send
                                << QStringList{u"OPER alice hunter22"_qs} << none << none
                                << u" > /quote OPER alice ****"_qs;
    QTest::newRow("quote anything else")
        << u"/quote WHO #velmora"_qs << none << Kind::Send << QStringList{u"WHO #velmora"_qs}
        << none << none << u" > /quote WHO #velmora"_qs;

    // The room's commands, in the room window and in a private window alike.
    QTest::newRow("part") << u"/part"_qs << none << Kind::Send << QStringList{u"PART #velmora"_qs}
                          << none << none << u" > /part"_qs;
    // A reason becomes a trailing parameter after " :"; without one the line ends at the room
    // name.
    QTest::newRow("part with reason")
        << u"/part see you"_qs << u"bob"_qs << Kind::Send
        << QStringList{u"PART #velmora :see you"_qs} << none << none << u" > /part see you"_qs;
    // Without arguments, topic only asks; with them, the rest of the line becomes the new topic.
    QTest::newRow("topic asked") << u"/topic"_qs << none << Kind::Send
                                 << QStringList{u"TOPIC #velmora"_qs} << none << none
                                 << u" > /topic"_qs;
    QTest::newRow("topic set") << u"/topic new day"_qs << none << Kind::Send
                               << QStringList{u"TOPIC #velmora :new day"_qs} << none << none
                               << u" > /topic new day"_qs;
    // These lines are expected exactly, letter case included: bare /away sends a fixed reason, a
    // typed reason follows the colon, and /back sends a bare AWAY.
    QTest::newRow("away as the menu")
        << u"/away"_qs << none << Kind::Send << QStringList{u"AWAY : is Away"_qs} << none << none
        << u" > /away"_qs;
    QTest::newRow("away with reason")
        << u"/away at lunch"_qs << none << Kind::Send << QStringList{u"Away :at lunch"_qs} << none
        << none << u" > /away at lunch"_qs;
    QTest::newRow("back") << u"/back"_qs << none << Kind::Send << QStringList{u"AWAY"_qs} << none
                          << none << u" > /back"_qs;
    // A leading rank sign such as @ or + is removed before the nick is sent, here and in /voice.
    QTest::newRow("whois drops a rank sign")
        << u"/whois @bob"_qs << none << Kind::Send << QStringList{u"WHOIS bob"_qs} << none << none
        << u" > /whois @bob"_qs;
    // INVITE puts the nick before the room, while KICK and MODE put the room first.
    QTest::newRow("invite") << u"/invite bob"_qs << none << Kind::Send
                            << QStringList{u"INVITE bob #velmora"_qs} << none << none
                            << u" > /invite bob"_qs;
    QTest::newRow("kick") << u"/kick bob"_qs << none << Kind::Send
                          << QStringList{u"KICK #velmora bob"_qs} << none << none
                          << u" > /kick bob"_qs;
    QTest::newRow("kick with reason") << u"/kick bob stop it now"_qs << none << Kind::Send
                                      << QStringList{u"KICK #velmora bob :stop it now"_qs} << none
                                      << none << u" > /kick bob stop it now"_qs;
    // A bare nick becomes the mask nick!*@*, while an explicit mask, as in unban, is passed on
    // unchanged.
    QTest::newRow("ban a nick") << u"/ban bob"_qs << none << Kind::Send
                                << QStringList{u"mode #velmora +b bob!*@*"_qs} << none << none
                                << u" > /ban bob"_qs;
    QTest::newRow("unban a mask") << u"/unban *!*@evil.example"_qs << none << Kind::Send
                                  << QStringList{u"mode #velmora -b *!*@evil.example"_qs} << none
                                  << none << u" > /unban *!*@evil.example"_qs;
    QTest::newRow("op") << u"/op bob"_qs << none << Kind::Send
                        << QStringList{u"MODE #velmora +o bob"_qs} << none << none
                        << u" > /op bob"_qs;
    QTest::newRow("deop") << u"/deop bob"_qs << none << Kind::Send
                          << QStringList{u"MODE #velmora -o bob"_qs} << none << none
                          << u" > /deop bob"_qs;
    QTest::newRow("voice") << u"/voice +bob"_qs << none << Kind::Send
                           << QStringList{u"MODE #velmora +v bob"_qs} << none << none
                           << u" > /voice +bob"_qs;
    QTest::newRow("devoice") << u"/devoice bob"_qs << none << Kind::Send
                             << QStringList{u"MODE #velmora -v bob"_qs} << none << none
                             << u" > /devoice bob"_qs;
    // When the first argument is a mode string the room is the target; otherwise that argument is
    // the target and the rest follows it.
    QTest::newRow("mode of the room") << u"/mode +ov ann bob"_qs << none << Kind::Send
                                      << QStringList{u"MODE #velmora +ov ann bob"_qs} << none
                                      << none << u" > /mode +ov ann bob"_qs;
    QTest::newRow("mode of a target")
        << u"/mode alice +i"_qs << none << Kind::Send << QStringList{u"MODE alice +i"_qs} << none
        << none << u" > /mode alice +i"_qs;

    // Local actions.
    QTest::newRow("nick") << u"/nick alice2"_qs << none << Kind::Nick << noLines << u"alice2"_qs
                          << none << none;
    QTest::newRow("join") << u"/join #other"_qs << none << Kind::Join << noLines << u"#other"_qs
                          << none << none;
    // A room name without # gets one added.
    QTest::newRow("join without a sign")
        << u"/JOIN other"_qs << none << Kind::Join << noLines << u"#other"_qs << none << none;
    // ignore and unignore read as Block and Unblock.
    QTest::newRow("ignore") << u"/ignore bob"_qs << none << Kind::Block << noLines << u"bob"_qs
                            << none << none;
    QTest::newRow("unignore") << u"/unignore bob"_qs << none << Kind::Unblock << noLines
                              << u"bob"_qs << none << none;
    QTest::newRow("clear") << u"/clear"_qs << u"bob"_qs << Kind::Clear << noLines << none << none
                           << none;
    QTest::newRow("quit") << u"/quit"_qs << none << Kind::Quit << noLines << none << none << none;
    // A quit reason comes back in text.
    QTest::newRow("quit with reason") << u"/quit gone home"_qs << none << Kind::Quit << noLines
                                      << none << u"gone home"_qs << none;
    // Help for an alias shows the main command's entry with the alias named, and this Show is not
    // refused.
    QTest::newRow("help for one command")
        << u"/help raw"_qs << none << Kind::Show << noLines << none << none
        << u" /quote LINE: Sends LINE to the server as it is. Also /raw."_qs;
    // A leading slash in the asked name is accepted, and an unknown name gets the usual
    // unknown-command line.
    QTest::newRow("help for an unknown command")
        << u"/help /xyz"_qs << none << Kind::Show << noLines << none << none
        << u"*** Unknown command /xyz"_qs + Unknown;
}

void TestTypedCommands::readings()
{
    QFETCH(QString, typed);
    QFETCH(QString, partner);
    QFETCH(Kind, kind);
    QFETCH(QStringList, lines);
    QFETCH(QString, target);
    QFETCH(QString, text);
    QFETCH(QString, shown);

    // The context is the room name plus the partner, which is empty when reading in the room
    // window.
    const Reading reading = typedcommands::read(typed, {u"#velmora"_qs, partner});
    QCOMPARE(reading.kind, kind);
    QCOMPARE(reading.lines, lines);
    QCOMPARE(reading.target, target);
    QCOMPARE(reading.text, text);
    // A Send is judged by its single echo line and every other kind by its shown lines, both
    // stripped of formatting.
    QCOMPARE(plain(kind == Kind::Send ? QStringList{reading.echo} : reading.shown), shown);
    // A mistake keeps the line in the input box; help does not.
    QCOMPARE(reading.refused, kind == Kind::Show && !typed.startsWith(u"/help "));
    // Checked on every row, so no reading anywhere may show the sample password in the window.
    QVERIFY(!reading.echo.contains(u"hunter22"));
    for (const QString &line : reading.shown)
        QVERIFY(!line.contains(u"hunter22"));
}

void TestTypedCommands::tableIsConsistent()
{
    // Every name and alias is found back as itself, once, and "/help" lists each command.
    QSet<QString> names;
    // The help text is stripped once and then searched for each command name.
    const QString help = plain(typedcommands::helpLines());
    for (const typedcommands::Command &command : typedcommands::table()) {
        // Every spelling of the command: its aliases first, then its name.
        QStringList all = command.aliases;
        all << command.name;
        for (const QString &name : all) {
            // A repeated spelling fails here, and the message names it.
            QVERIFY2(!names.contains(name), qPrintable(name));
            names.insert(name);
            // Typed bare, a spelling must not produce a Show unless the command needs arguments or
            // is help itself: /part sends, while /kick asks for a nick.
            QVERIFY2(typedcommands::read(u'/' + name, {u"#velmora"_qs, {}}).kind != Kind::Show ||
                         command.required > 0 || command.id == typedcommands::CommandId::Help,
                     qPrintable(name));
        }
        QVERIFY2(help.contains(u"/"_qs + command.name), qPrintable(command.name));
        QVERIFY(!command.help.isEmpty());
    }
    // 28 is the total of all names and aliases, so adding a command or an alias means updating
    // this count.
    QCOMPARE(names.size(), 28);
}

void TestTypedCommands::help()
{
    const QStringList lines = typedcommands::helpLines();
    // One line per command, plus two more.
    QCOMPARE(lines.size(), int(typedcommands::table().size()) + 2);
    // Aliases follow the name after a comma, and the help text follows after a dash.
    QVERIFY(plain(lines).contains(u"/quote LINE, /raw - Sends LINE to the server as it is."_qs));
    QVERIFY(plain(lines).contains(u"/msg NICK TEXT"_qs));
    // A private window's message to the services is echoed masked; to anyone else, whole.
    QCOMPARE(typedcommands::maskedMessage(u"NickServ", u"identify hunter22"), u"identify ****"_qs);
    QCOMPARE(typedcommands::maskedMessage(u"bob", u"identify hunter22"), u"identify hunter22"_qs);
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestTypedCommands)
#include "tst_typedcommands.moc"
