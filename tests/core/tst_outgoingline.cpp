/*
 * Tests irc::line and irc::lineWithTrailing, which join a command and its parameters with single
 * blanks into one protocol line with no line ending. irc::line puts ':' before the last parameter
 * only when that parameter is empty, holds a blank or starts with ':', while lineWithTrailing
 * always puts it before the trailing text. In the rows shown, a command or middle parameter that
 * is empty, holds a blank or starts with ':' gives an empty QString instead of a line.
 */
#include "irc/outgoingline.h"

#include <QtTest>

// How a protocol line is put together from its command and parameters: where the ":" goes,
// what is kept exactly as given, and which lines are not built at all.
class TestOutgoingLine : public QObject
{
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
};

void TestOutgoingLine::lines_data()
{
    // Each row holds a line already built, so the functions run while the table is filled and
    // lines only compares strings.
    QTest::addColumn<QString>("built");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no parameters") << irc::line(u"AWAY") << u"AWAY"_qs;
    QTest::newRow("plain last") << irc::line(u"JOIN", {u"#velmora"}) << u"JOIN #velmora"_qs;
    QTest::newRow("plain last after middles")
        << irc::line(u"MODE", {u"#velmora", u"+v", u"rover"}) << u"MODE #velmora +v rover"_qs;
    // A colon inside the parameter is harmless; only a leading one calls for the marker.
    QTest::newRow("colon inside a plain last") << irc::line(u"WHOIS", {u"a:b"}) << u"WHOIS a:b"_qs;

    // A last parameter the server would otherwise cut or misread.
    QTest::newRow("last with a blank") << irc::line(u"KICK", {u"#velmora", u"rover", u"go away"})
                                       << u"KICK #velmora rover :go away"_qs;
    // The marker keeps the empty last parameter in the line; without it the parameter would
    // vanish.
    QTest::newRow("last empty") << irc::line(u"TOPIC", {u"#velmora", u""})
                                << u"TOPIC #velmora :"_qs;
    // The first colon is the marker and the server keeps ":)" as the parameter.
    QTest::newRow("last starting with a colon")
        << irc::line(u"PRIVMSG", {u"#velmora", u":)"}) << u"PRIVMSG #velmora ::)"_qs;
    // Without the marker, the lone blank would be read as a separator and the parameter would be
    // lost.
    QTest::newRow("last of blanks only") << irc::line(u"AWAY", {u" "}) << u"AWAY : "_qs;
    QTest::newRow("part with two words")
        << irc::line(u"PART", {u"#velmora", u"see you"}) << u"PART #velmora :see you"_qs;
    QTest::newRow("topic with two words")
        << irc::line(u"TOPIC", {u"#velmora", u"new topic"}) << u"TOPIC #velmora :new topic"_qs;
    QTest::newRow("notice with two words")
        << irc::line(u"NOTICE", {u"rover", u"hello there"}) << u"NOTICE rover :hello there"_qs;
    QTest::newRow("quit with two words")
        << irc::line(u"QUIT", {u"gone home"}) << u"QUIT :gone home"_qs;

    // Nothing is trimmed or recased.
    QTest::newRow("blanks around the text kept")
        << irc::line(u"Away", {u"  two  blanks "}) << u"Away :  two  blanks "_qs;
    // "secret" has no blank, so the last parameter gets no marker.
    QTest::newRow("lower-case command kept")
        << irc::line(u"nickserv", {u"identify", u"secret"}) << u"nickserv identify secret"_qs;
    // The literal is split so that the hex escape stops after \x03 instead of taking in the "4".
    QTest::newRow("formatting codes kept") << irc::line(u"QUIT", {u"\x03"
                                                                  "4bye"})
                                           << u"QUIT \x03"
                                              "4bye"_qs;

    QTest::newRow("trailing: plain text")
        << irc::lineWithTrailing(u"PRIVMSG", {u"#velmora"}, u"hi") << u"PRIVMSG #velmora :hi"_qs;
    // With no middles, the marker still comes straight after the command.
    QTest::newRow("trailing: no middles")
        << irc::lineWithTrailing(u"PONG", {}, u"irc.local") << u"PONG :irc.local"_qs;
    QTest::newRow("trailing: empty")
        << irc::lineWithTrailing(u"PRIVMSG", {u"bob"}, u"") << u"PRIVMSG bob :"_qs;

    // A word before the last that would shift or swallow the ones after it: not built.
    QTest::newRow("middle empty") << irc::line(u"KICK", {u"#velmora", u"", u"bye"}) << QString();
    QTest::newRow("middle with a blank")
        << irc::line(u"nickserv", {u"register", u"my secret", u"me@example.org"}) << QString();
    QTest::newRow("middle starting with a colon")
        << irc::line(u"KICK", {u":#velmora", u"rover"}) << QString();
    // The command is checked like a middle: empty, blank or leading colon means no line.
    QTest::newRow("command empty") << irc::line(u"", {u"#velmora"}) << QString();
    QTest::newRow("command with a blank") << irc::line(u"JOIN #a", {u"#b"}) << QString();
    QTest::newRow("command starting with a colon")
        << irc::line(u":nick", {u"PRIVMSG"}) << QString();
    QTest::newRow("trailing: middle with a blank")
        << irc::lineWithTrailing(u"PRIVMSG", {u"two words"}, u"hi") << QString();
}

void TestOutgoingLine::lines()
{
    QFETCH(QString, built);
    QFETCH(QString, expected);
    QCOMPARE(built, expected);
}

// QTEST_APPLESS_MAIN creates no application object; building strings needs none.
QTEST_APPLESS_MAIN(TestOutgoingLine)
#include "tst_outgoingline.moc"
