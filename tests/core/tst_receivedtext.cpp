/*
 * Passes raw server lines through BranchFixture's session and compares the newest line of the
 * room, or of a private view, with an expected text written in bracket shorthand. Network text
 * that can change direction is wrapped between FSI and PDI, an override inside it is closed by PDF
 * before the PDI, and plain ASCII nicks and texts stay unwrapped. Directional and zero-width
 * controls inside a nick are replaced by U+FFFD. marked turns the shorthand into these characters,
 * and lastLine reads the newest line.
 */
#include "branchfixture.h"

#include "text/chatbuffer.h"

#include <QtTest>

namespace {

// [I] FSI, [P] PDI, [F] PDF, [X] U+FFFD.
QString marked(QString text)
{
    text.replace(QStringLiteral("[I]"), QChar(0x2068));
    text.replace(QStringLiteral("[P]"), QChar(0x2069));
    text.replace(QStringLiteral("[F]"), QChar(0x202c));
    text.replace(QStringLiteral("[X]"), QChar(0xfffd));
    return text;
}

QString lastLine(const ChatBuffer &view)
{
    // An empty buffer gives an empty string, so the comparison fails with a message rather than
    // asking for line -1.
    return view.lineCount() > 0 ? view.lineText(view.lineCount() - 1) : QString();
}

} // namespace

// Nicks and texts from the network in the lines that show them: a nick shows every character
// it has, and a nick or text with right-to-left letters or directional controls orders only
// itself, never the brackets and words around it.
class TestReceivedText : public QObject, protected BranchFixture
{
    Q_OBJECT
private slots:
    void init() { start(); }
    void cleanup() { stop(); }

    void roomLinesConfineWhatWasSent_data();
    void roomLinesConfineWhatWasSent();
    void privateLinesConfineWhatWasSent();
    void mentionsAreFoundAfterAnIsolatedNick();
};

void TestReceivedText::roomLinesConfineWhatWasSent_data()
{
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("shown");
    // The Hebrew nick and message are each isolated, while " < " and " > " stay outside, so the
    // brackets keep their places.
    QTest::newRow("right-to-left nick and message")
        << u":\u05d3\u05d5\u05d3!u@h PRIVMSG #velmora :\u05e9\u05dc\u05d5\u05dd"_qs
        << u" < [I]\u05d3\u05d5\u05d3[P] > [I]\u05e9\u05dc\u05d5\u05dd[P]"_qs;
    // In a message, the override is kept but closed by PDF inside the isolate.
    QTest::newRow("override in a message")
        << u":bob!b@h PRIVMSG #velmora :\u202ehi"_qs << u" < bob > [I]\u202ehi[F][P]"_qs;
    // In a nick, the override is replaced rather than isolated.
    QTest::newRow("override in a nick")
        << u":\u202enimda!u@h PRIVMSG #velmora :hi"_qs << u" < [X]nimda > hi"_qs;
    QTest::newRow("zero-width space in a nick")
        << u":admin\u200b!u@h PRIVMSG #velmora :hi"_qs << u" < admin[X] > hi"_qs;
    // The isolate opens before the blank after the nick, so the nick stays outside it.
    QTest::newRow("action") << u":bob!b@h PRIVMSG #velmora :\x01"
                               "ACTION \u202ewaves\x01"_qs
                            << u" bob[I] \u202ewaves[F][P]"_qs;
    QTest::newRow("notice") << u":bob!b@h NOTICE alice :\u202ehi"_qs
                            << u"*** Notice from bob, [I]\u202ehi[F][P]"_qs;
    QTest::newRow("join") << u":ad\u200bmin!u@h JOIN #velmora"_qs
                          << u"*** ad[X]min has joined #velmora"_qs;
    QTest::newRow("quit reason") << u":bob!b@h QUIT :\u202ebye"_qs
                                 << u"*** bob has quit #velmora  [ [I]\u202ebye[F][P] ]"_qs;
    QTest::newRow("kick reason") << u":op!o@h KICK #velmora bob :\u202eout"_qs
                                 << u"*** bob was kicked by op  [ [I]\u202eout[F][P] ] "_qs;
    QTest::newRow("kicked nick") << u":op!o@h KICK #velmora b\u2060ob :out"_qs
                                 << u"*** b[X]ob was kicked by op  [ out ] "_qs;
    QTest::newRow("new nick") << u":bob!b@h NICK :b\u200bob"_qs
                              << u"*** bob is now known as b[X]ob"_qs;
    QTest::newRow("topic") << u":bob!b@h TOPIC #velmora :\u202enew"_qs
                           << u"*** Topic changed by bob : [I]\u202enew[F][P]"_qs;
    QTest::newRow("mode setter") << u":op\u200d!o@h MODE #velmora +v bob"_qs
                                 << u"* op[X] sets mode: +v bob"_qs;
}

void TestReceivedText::roomLinesConfineWhatWasSent()
{
    QFETCH(QString, received);
    QFETCH(QString, shown);
    // run takes bytes, so the line is sent as UTF-8 with the CRLF that ends protocol lines.
    run(received.toUtf8() + "\r\n");
    QCOMPARE(lastLine(m_session->roomBuffer()), marked(shown));
}

void TestReceivedText::privateLinesConfineWhatWasSent()
{
    // Two private messages from different senders: the test expects the first in view 0 and the
    // action from bob in view 1.
    run(u":\u05d3\u200b!u@h PRIVMSG alice :\u202ehi\r\n:bob!b@h PRIVMSG alice "
        ":\x01"
        "ACTION \u05e9\x01\r\n"_qs.toUtf8());
    QCOMPARE(lastLine(m_session->conversations().view(0)),
             marked(u" < [I]\u05d3[X][P] > [I]\u202ehi[F][P]"_qs));
    QCOMPARE(lastLine(m_session->conversations().view(1)),
             marked(u" < bob > [I]***  \u05e9[P]"_qs));
}

void TestReceivedText::mentionsAreFoundAfterAnIsolatedNick()
{
    // The nick and the text are right-to-left, and "alice" between two Hebrew words must still be
    // found.
    run(u":\u05d3\u05d5\u05d3!u@h PRIVMSG #velmora :\u05e9 alice \u05e9\r\n"_qs.toUtf8());
    // The presenter gets the sender and the text without the isolates added for display.
    QCOMPARE(m_presenter.calls, QStringList{u"mention \u05d3\u05d5\u05d3|\u05e9 alice \u05e9"_qs});
    const ChatBuffer &room = m_session->roomBuffer();
    QVERIFY(room.isHighlighted(room.lineCount() - 1));
}

QTEST_MAIN(TestReceivedText)
#include "tst_receivedtext.moc"
