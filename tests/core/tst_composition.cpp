/*
 * Drives a room composer over a real session connected to a scripted server, checking both the
 * protocol lines that reach the server and the echoes written to the user's own views. Each case
 * starts in init from a fresh, registered session with nothing left to write. It then applies
 * formatting, calls one composer method, and reads what was sent through sentSinceLastCheck, which
 * queues a sentinel line so the operation's output ends at a known point. The OrderedLog attached
 * to a view records, for each echo, how many bytes the socket still held, which shows whether the
 * echo came before or after its protocol line. Colour indexes, rainbow text and splitting are also
 * tested directly with table data.
 */
#include "irc/composition.h"
#include "irc/ircsession.h"
#include "irc/roomcomposer.h"
#include "session/sessionvariables.h"
#include "support/scriptedserver.h"
#include "support/sessionrecorder.h"
#include "text/chatbuffer.h"
#include "text/formatscan.h"
#include "text/roomformatting.h"

#include <QtTest>

namespace {

// Final part of the registration line the session sends on connecting; init reads up to it so that
// registration traffic is used up before any case starts.
const QByteArray kUserLineTail = " 0 * :Velmora Messenger 1.0 (Orvane)\r\n";
// Marker line queued after each operation; the newline is kept here for matching what the server
// received and is chopped off before sending.
const QByteArray kSentinel = "PING :end-of-case\n";

// Every line given to a view, with how much of the session's output was still unsent at that
// moment: zero when the echo came before the operation's protocol line.
class OrderedLog : public LineLog
{
public:
    // Holds a reference only: the socket belongs to the session's connection and must outlive the
    // log.
    explicit OrderedLog(QTcpSocket &socket) : m_socket(socket) {}
    QStringList lines;
    QList<qint64> unsentAtEcho;
    // The text and the socket's queued byte count are recorded together, so index i of both lists
    // describes the same echo.
    void write(QStringView rawLine) override
    {
        lines << rawLine.toString();
        unsentAtEcho << m_socket.bytesToWrite();
    }

private:
    QTcpSocket &m_socket;
};

QByteArray wire(const QString &notation)
{
    // Empty notation maps to no bytes rather than a lone newline, so rows that expect nothing sent
    // compare equal to an empty receive; otherwise the added newline ends the last line.
    return notation.isEmpty() ? QByteArray() : codes(notation).toUtf8() + '\n';
}

// Several lines are written one under the other, as "\n" separated notations.
QStringList echoes(const QString &notation)
{
    // An empty notation gives no lines rather than one empty line.
    return notation.isEmpty() ? QStringList() : codes(notation.split(u'\n'));
}

// Each echo came before its own protocol line: only the lines of the messages before it were
// waiting to go out.
void verifyEchoesFirst(const QList<qint64> &unsentAtEcho, const QByteArray &sent)
{
    // Worked example: with sent lines of 30 and 25 bytes, the first echo must see 0 bytes unsent,
    // the second 31 (30 plus its newline) and a third 57.
    qint64 before = 0;
    const QList<QByteArray> lines = sent.split('\n');
    for (qsizetype i = 0; i < unsentAtEcho.size(); ++i) {
        QCOMPARE(unsentAtEcho[i], before);
        // value() gives an empty line past the end of the split, adding only the newline.
        before += lines.value(i).size() + 1;
    }
}

// The order in which styles are switched on must not matter, so underline always goes first;
// the colour is picked last, and must leave both styles as they were.
void applyFormatting(RoomFormatting &formatting, const QString &colour, bool bold, bool underline)
{
    formatting.setUnderline(underline);
    formatting.setBold(bold);
    if (!colour.isEmpty()) // empty: the user never picked one
        QVERIFY(formatting.setColourIndex(colour));
    // Fails the case if picking the colour changed either style.
    QCOMPARE(formatting.bold(), bold);
    QCOMPARE(formatting.underline(), underline);
}

} // namespace

// Each slot is one case; init and cleanup run around every one, so no state carries over between
// cases.
class TestComposition : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void colourIndexes_data();
    void colourIndexes();

    void roomMessage_data();
    void roomMessage();
    void sayAction_data();
    void sayAction();
    void act_data();
    void act();
    void privateMessage_data();
    void privateMessage();

    void rainbowSequence_data();
    void rainbowSequence();
    void rainbowKeepsTheTextIntact_data();
    void rainbowKeepsTheTextIntact();
    void rainbowStartsAtARandomDigit();
    void roomRefusingFormattingGetsPlainText_data();
    void roomRefusingFormattingGetsPlainText();
    void splitToFit_data();
    void splitToFit();
    void longMessagesGoInSeveralLines_data();
    void longMessagesGoInSeveralLines();

private:
    // What reached the server since the last call, up to a line sent after the operation.
    QByteArray sentSinceLastCheck();

    // Reset in init to the own nick and the one joined room before the session is built from it.
    SessionVariables m_vars;
    // Given to the composer in init; cases change it through applyFormatting before sending.
    RoomFormatting m_formatting;
    std::unique_ptr<ScriptedServer> m_server;
    std::unique_ptr<IrcSession> m_session;
    // Attached to the room buffer after registration and released last in cleanup.
    std::unique_ptr<OrderedLog> m_roomLog;
    std::unique_ptr<RoomComposer> m_composer;
};

void TestComposition::init()
{
    // Fresh variables for each case, with one room joined so room messages have a target.
    m_vars = SessionVariables();
    m_vars.setOwnNick(QStringLiteral("alice"));
    m_vars.joinRoom(QStringLiteral("#velmora"));
    m_formatting = RoomFormatting();
    m_server = std::make_unique<ScriptedServer>();
    m_session = std::make_unique<IrcSession>(m_vars);
    // The scripted server listens on the loopback address at the port it reports.
    m_session->setServer(QStringLiteral("127.0.0.1"), m_server->port());
    m_composer = std::make_unique<RoomComposer>(*m_session, m_formatting);
    m_session->connectToServer();
    // Registration must finish and be drained before the case starts, otherwise sentSinceLastCheck
    // would return its bytes too.
    QVERIFY(m_server->acceptClient());
    QVERIFY(m_server->receivedUntil(kUserLineTail).endsWith(kUserLineTail));
    m_server->clearReceived();
    // Nothing may be queued when the log is attached, so the first unsentAtEcho of a case counts
    // only that case's own lines.
    QCOMPARE(m_session->connection().socket().bytesToWrite(), 0);
    // The log is attached last, so no registration output is recorded as an echo.
    m_roomLog = std::make_unique<OrderedLog>(m_session->connection().socket());
    m_session->roomBuffer().setLog(m_roomLog.get());
}

void TestComposition::cleanup()
{
    // Teardown goes from the users to what they use: the composer refers to the session, and the
    // session's buffer points at the room log, so the log goes last.
    m_composer.reset();
    m_session.reset();
    m_server.reset();
    m_roomLog.reset();
}

QByteArray TestComposition::sentSinceLastCheck()
{
    // sendOrDrop queues the sentinel behind whatever the operation queued, so everything the
    // server reads before it belongs to the operation.
    m_session->sendOrDrop(QString::fromLatin1(kSentinel.chopped(1)));
    QByteArray received = m_server->receivedUntil(kSentinel);
    m_server->clearReceived();
    // A missing sentinel comes back as marked text, so the comparison fails and shows what did
    // arrive.
    if (!received.endsWith(kSentinel))
        return "<sentinel missing> " + received;
    received.chop(kSentinel.size());
    return received;
}

// Accepted indexes are 1 to 15 and the rainbow index, written with no padding or blanks; 0, 16, a
// leading zero, a blank, a sign, an empty string and a word are refused and preview as an invalid
// colour.
void TestComposition::colourIndexes_data()
{
    QTest::addColumn<QString>("index");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QColor>("preview");
    QTest::newRow("1") << "1" << true << QColor(0, 0, 0);
    QTest::newRow("8 differs from the chat palette") << "8" << true << QColor(255, 190, 0);
    QTest::newRow("15") << "15" << true << QColor(184, 184, 184);
    QTest::newRow("rainbow previews black") << "rainbow" << true << QColor(0, 0, 0);
    QTest::newRow("white cannot be picked") << "0" << false << QColor();
    QTest::newRow("16") << "16" << false << QColor();
    QTest::newRow("leading zero") << "01" << false << QColor();
    QTest::newRow("blank") << " 1" << false << QColor();
    QTest::newRow("sign") << "+1" << false << QColor();
    QTest::newRow("empty") << "" << false << QColor();
    QTest::newRow("word") << "red" << false << QColor();
}

void TestComposition::colourIndexes()
{
    QFETCH(QString, index);
    QFETCH(bool, accepted);
    QFETCH(QColor, preview);
    // A fresh formatting starts at index 1.
    QCOMPARE(m_formatting.colourIndex(), u"1"_qs);
    QCOMPARE(m_formatting.setColourIndex(index), accepted);
    // A refused index leaves the previous one, 1, in place.
    QCOMPARE(m_formatting.colourIndex(), accepted ? index : u"1"_qs);
    QCOMPARE(previewColour(index), preview);
}

// Columns: the formatting to apply, the user's input, and the expected server lines and echoes,
// each in the notation read by codes(), with lines separated by \n. In the rows, sent colours are
// always zero-padded to two digits, so text that starts with digits such as 42 cannot join the
// colour number; the echo instead writes the number unpadded and follows it with a blank.
void TestComposition::roomMessage_data()
{
    QTest::addColumn<QString>("colour");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("echo");

    QTest::newRow("before any pick: no colour sent") << "" << false << false << "hello"
                                                     << "PRIVMSG #velmora :hello"
                                                     << "[B][C]2 < alice > [B][C]1 hello";
    QTest::newRow("colour 12, bold then underline, leading digit")
        << "12" << true << true << "42 apples"
        << "PRIVMSG #velmora :[C]12[B][U]42 apples"
        << "[B][C]2 < alice > [B][C]12 [B][U]42 apples";
    QTest::newRow("underline alone") << "3" << false << true << "hi"
                                     << "PRIVMSG #velmora :[C]03[U]hi"
                                     << "[B][C]2 < alice > [B][C]3 [U]hi";
    QTest::newRow("blanks around are kept") << "1" << false << false << "  hi  "
                                            << "PRIVMSG #velmora :[C]01  hi  "
                                            << "[B][C]2 < alice > [B][C]1   hi  ";
    // Input whose first non-blank character is ! goes out with no codes at all; only the echo
    // keeps the styles.
    QTest::newRow("robot command goes out plain, echo keeps styles")
        << "4" << true << false << "  !seen bob"
        << "PRIVMSG #velmora :  !seen bob"
        << "[B][C]2 < alice > [B][C]4 [B]  !seen bob";
    QTest::newRow("! later in the text is ordinary") << "1" << false << false << "hi !seen"
                                                     << "PRIVMSG #velmora :[C]01hi !seen"
                                                     << "[B][C]2 < alice > [B][C]1 hi !seen";
    QTest::newRow("spaces only: nothing") << "1" << false << false << "   "
                                          << ""
                                          << "";
    QTest::newRow("empty: nothing") << "1" << true << true << ""
                                    << ""
                                    << "";
    // Line breaks split the input into separate PRIVMSG lines, so text after a break never reaches
    // the server as a command of its own.
    QTest::newRow("each line a message of its own, never a command")
        << "1" << false << false << "hello\r\nQUIT :bye"
        << "PRIVMSG #velmora :[C]01hello\nPRIVMSG #velmora :[C]01QUIT :bye"
        << "[B][C]2 < alice > [B][C]1 hello\n[B][C]2 < alice > [B][C]1 QUIT :bye";
    QTest::newRow("blank lines left out") << "1" << false << false << "  \nhello\r\r\n \n"
                                          << "PRIVMSG #velmora :[C]01hello"
                                          << "[B][C]2 < alice > [B][C]1 hello";
    // A lone \n and a lone \r each end a line, and the part of a line after a NUL character is not
    // sent.
    QTest::newRow("robot command among lines")
        << "4" << false << false << u"hi\n !seen bob\rbye\0hidden"_qs
        << "PRIVMSG #velmora :[C]04hi\nPRIVMSG #velmora : !seen bob\nPRIVMSG #velmora :[C]04bye"
        << "[B][C]2 < alice > [B][C]4 hi\n[B][C]2 < alice > [B][C]4  !seen bob\n"
           "[B][C]2 < alice > [B][C]4 bye";
    QTest::newRow("blank lines only: nothing") << "1" << false << false << " \r\n  \n"
                                               << ""
                                               << "";
    // With the rainbow start fixed at 7 the colours run 07, 10, 12; the comma gets no code of its
    // own.
    QTest::newRow("rainbow") << "rainbow" << true << true << "a1,b"
                             << "PRIVMSG #velmora :[B][U][C]07a[C]101,[C]12b"
                             << "[B][C]2 < alice > [B][B][U][C]07a[C]101,[C]12b";
    QTest::newRow("rainbow robot command goes out plain")
        << "rainbow" << false << false << "!op"
        << "PRIVMSG #velmora :!op"
        << "[B][C]2 < alice > [B][C]07![C]10o[C]12p";
}

void TestComposition::roomMessage()
{
    QFETCH(QString, colour);
    QFETCH(bool, bold);
    QFETCH(bool, underline);
    QFETCH(QString, input);
    QFETCH(QString, sent);
    QFETCH(QString, echo);
    applyFormatting(m_formatting, colour, bold, underline);
    // Fixes the rainbow's first colour so that rainbow rows give the same output every run.
    m_composer->setRainbowStart([] { return 7; });

    // The return value is true exactly when a line is expected on the wire.
    QCOMPARE(m_composer->sendRoomMessage(input), !sent.isEmpty());
    QCOMPARE(sentSinceLastCheck(), wire(sent));
    QCOMPARE(m_roomLog->lines, echoes(echo));
    // Each echo is written before its line is handed to the connection.
    verifyEchoesFirst(m_roomLog->unsentAtEcho, wire(sent));
}

// The index picks one of the canned actions. The entry is the selected user line, and one leading
// rank character among @, %, +, ~ and & is removed from it. No selection returns the error text
// and sends nothing; an unknown index sends nothing and returns no error.
void TestComposition::sayAction_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("echo");
    QTest::addColumn<QString>("error");

    QTest::newRow("Hi @rover") << 0 << "@rover"
                               << "PRIVMSG #velmora :[A]ACTION shakes [C]4rover[C]6's hand.[A]"
                               << "[C]6 * alice shakes [C]4rover[C]6's hand."
                               << "";
    QTest::newRow("Kiss %rover")
        << 1 << "%rover"
        << "PRIVMSG #velmora :[A]ACTION give some bigg kisses to [C]4rover[C]6 ![A]"
        << "[C]6 * alice give some bigg kisses to [C]4rover[C]6 !"
        << "";
    QTest::newRow("Slap +rover")
        << 2 << "+rover"
        << "PRIVMSG #velmora :[A]ACTION slaps [C]4rover[C]6 around a bit with a large trout ![A]"
        << "[C]6 * alice slaps [C]4rover[C]6 around a bit with a large trout !"
        << "";
    QTest::newRow("Hi ~rover") << 0 << "~rover"
                               << "PRIVMSG #velmora :[A]ACTION shakes [C]4rover[C]6's hand.[A]"
                               << "[C]6 * alice shakes [C]4rover[C]6's hand."
                               << "";
    QTest::newRow("Hi &rover") << 0 << "&rover"
                               << "PRIVMSG #velmora :[A]ACTION shakes [C]4rover[C]6's hand.[A]"
                               << "[C]6 * alice shakes [C]4rover[C]6's hand."
                               << "";
    QTest::newRow("Hi rover") << 0 << "rover"
                              << "PRIVMSG #velmora :[A]ACTION shakes [C]4rover[C]6's hand.[A]"
                              << "[C]6 * alice shakes [C]4rover[C]6's hand."
                              << "";
    QTest::newRow("one rank character only")
        << 0 << "@@rover"
        << "PRIVMSG #velmora :[A]ACTION shakes [C]4@rover[C]6's hand.[A]"
        << "[C]6 * alice shakes [C]4@rover[C]6's hand."
        << "";
    QTest::newRow("no selection") << 1 << ""
                                  << ""
                                  << ""
                                  << "Please Select a User.";
    QTest::newRow("no such action") << 3 << "rover"
                                    << ""
                                    << ""
                                    << "";
}

void TestComposition::sayAction()
{
    QFETCH(int, index);
    QFETCH(QString, entry);
    QFETCH(QString, sent);
    QFETCH(QString, echo);
    QFETCH(QString, error);
    // The room formatting plays no part in actions.
    applyFormatting(m_formatting, u"12"_qs, true, true);

    // Returns the error to show, which is empty on success and for an unknown index.
    QCOMPARE(m_composer->sendSayAction(index, entry), error);
    QCOMPARE(sentSinceLastCheck(), wire(sent));
    QCOMPARE(m_roomLog->lines, echoes(echo));
    // Actions go out first and are echoed after.
    for (qint64 unsent : std::as_const(m_roomLog->unsentAtEcho))
        QVERIFY(unsent > 0);
}

// Act text goes out as a CTCP ACTION: only its first line is used, blanks are kept, and empty text
// sends nothing.
void TestComposition::act_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("echo");
    QTest::newRow("closing CTCP code") << "waves 2 all"
                                       << "PRIVMSG #velmora :[A]ACTION waves 2 all[A]"
                                       << "[C]6 * alice[C]4 waves 2 all";
    QTest::newRow("blanks are kept") << " "
                                     << "PRIVMSG #velmora :[A]ACTION  [A]"
                                     << "[C]6 * alice[C]4  ";
    QTest::newRow("empty: nothing") << ""
                                    << ""
                                    << "";
    QTest::newRow("only the first line") << "dances\nQUIT"
                                         << "PRIVMSG #velmora :[A]ACTION dances[A]"
                                         << "[C]6 * alice[C]4 dances";
}

void TestComposition::act()
{
    QFETCH(QString, text);
    QFETCH(QString, sent);
    QFETCH(QString, echo);
    QCOMPARE(m_composer->sendAct(text), !sent.isEmpty());
    QCOMPARE(sentSinceLastCheck(), wire(sent));
    QCOMPARE(m_roomLog->lines, echoes(echo));
    // Unlike sayAction, every echo here finds nothing queued, so it came before the protocol line.
    for (qint64 unsent : std::as_const(m_roomLog->unsentAtEcho))
        QCOMPARE(unsent, 0);
}

// In these rows private messages differ from room ones: ! gets no special treatment, the echo has
// no blank between the nick and the colour, and bold and underline are echoed in the opposite
// order from the one sent.
void TestComposition::privateMessage_data()
{
    QTest::addColumn<QString>("colour");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("echo");

    QTest::newRow("colour 4, no styles") << "4" << false << false << "text"
                                         << "PRIVMSG bob :[C]04text"
                                         << "[B][C]2 < alice >[B][C]4 text";
    QTest::newRow("! is not special") << "1" << false << false << "!help"
                                      << "PRIVMSG bob :[C]01!help"
                                      << "[B][C]2 < alice >[B][C]1 !help";
    QTest::newRow("sent bold first, echoed underline first")
        << "12" << true << true << "7 up"
        << "PRIVMSG bob :[C]12[B][U]7 up"
        << "[B][C]2 < alice >[B][C]12 [U][B]7 up";
    QTest::newRow("spaces only: nothing") << "4" << true << false << "  "
                                          << ""
                                          << "";
    QTest::newRow("rainbow") << "rainbow" << false << true << "a1"
                             << "PRIVMSG bob :[U][C]07a[C]101"
                             << "[B][C]2 < alice > [B][U][C]07a[C]101";
    QTest::newRow("one message per line") << "4" << false << false << "one\r\n\r\n  two"
                                          << "PRIVMSG bob :[C]04one\nPRIVMSG bob :[C]04  two"
                                          << "[B][C]2 < alice >[B][C]4 one\n"
                                             "[B][C]2 < alice >[B][C]4   two";
}

void TestComposition::privateMessage()
{
    QFETCH(QString, colour);
    QFETCH(bool, bold);
    QFETCH(bool, underline);
    QFETCH(QString, input);
    QFETCH(QString, sent);
    QFETCH(QString, echo);
    applyFormatting(m_formatting, colour, bold, underline);
    m_composer->setRainbowStart([] { return 7; });
    // A private view with its own ordered log on the same socket, so its echoes are timed against
    // the same queue.
    ChatBuffer privateView;
    OrderedLog privateLog(m_session->connection().socket());
    privateView.setLog(&privateLog);

    QCOMPARE(m_composer->sendPrivateMessage(privateView, u"bob"_qs, input), !sent.isEmpty());
    QCOMPARE(sentSinceLastCheck(), wire(sent));
    QCOMPARE(privateLog.lines, echoes(echo));
    // Every recorded echo must also be a line of the view.
    QCOMPARE(privateView.lineCount(), privateLog.lines.size());
    // Nothing from a private message may reach the room view.
    QVERIFY(m_roomLog->lines.isEmpty());
    verifyEchoesFirst(privateLog.unsentAtEcho, wire(sent));
}

// Expected colour for each character from a given start. 8, 9 and 11 are skipped, and after 15 the
// sequence goes back to 1. The start is taken modulo 16, so 23 gives 7 and -1 gives 15. Every
// number is written with two digits, and commas stay in the colour before them.
void TestComposition::rainbowSequence_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("rewritten");
    QTest::newRow("skips 8, 9 and 11, wraps to 1")
        << 7 << "abcdefgh"
        << "[C]07a[C]10b[C]12c[C]13d[C]14e[C]15f[C]01g[C]02h";
    QTest::newRow("0 is a start") << 0 << "ab"
                                  << "[C]00a[C]01b";
    QTest::newRow("from 8") << 8 << "ab"
                            << "[C]10a[C]12b";
    QTest::newRow("from 9") << 9 << "a"
                            << "[C]10a";
    QTest::newRow("two digits before digits") << 1 << "123"
                                              << "[C]011[C]022[C]033";
    QTest::newRow("blanks take a colour too") << 5 << "a b"
                                              << "[C]05a[C]06 [C]07b";
    QTest::newRow("commas keep the colour before them") << 1 << ",1,,2,"
                                                        << ",[C]011,,[C]022,";
    QTest::newRow("start taken modulo 16") << 23 << "a"
                                           << "[C]07a";
    QTest::newRow("negative start") << -1 << "ab"
                                    << "[C]15a[C]01b";
    QTest::newRow("empty") << 3 << ""
                           << "";
}

void TestComposition::rainbowSequence()
{
    QFETCH(int, start);
    QFETCH(QString, text);
    QFETCH(QString, rewritten);
    QCOMPARE(rainbowText(text, start), codes(rewritten));
}

void TestComposition::rainbowKeepsTheTextIntact_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("digits") << "2024 was 99% ok";
    QTest::newRow("commas and digits") << "1,2 ,3, x,";
    QTest::newRow("emoji") << u"hi \U0001F600\U0001F44D!"_qs;
    QTest::newRow("combining mark") << u"cafe\u0301 na\u0303o"_qs;
}

void TestComposition::rainbowKeepsTheTextIntact()
{
    QFETCH(QString, text);
    // Starts 0 to 9 include 8 and 9, the two that are passed over.
    for (int start = 0; start < 10; ++start) {
        const QString rewritten = rainbowText(text, start);
        // Nothing of the text is read as a colour number, so the view shows it unchanged...
        QCOMPARE(scanFormatted(rewritten).text, text);
        // ...and no character is cut in two on its way to the server.
        QCOMPARE(QString::fromUtf8(rewritten.toUtf8()), rewritten);
    }
}

void TestComposition::rainbowStartsAtARandomDigit()
{
    QVERIFY(m_formatting.setColourIndex(RoomFormatting::RainbowIndex));
    // Starts 0 to 7 show as themselves; 8 and 9 are passed over to 10.
    QSet<QString> firstColours;
    for (int i = 0; i < 200; ++i) {
        QVERIFY(m_composer->sendRoomMessage(u"x"_qs));
        // The echo ends with the two-digit colour and the single character x, so the last three
        // characters without the final one give the first colour.
        firstColours << m_roomLog->lines.last().right(3).left(2);
    }
    const QSet<QString> possible = {u"00"_qs, u"01"_qs, u"02"_qs, u"03"_qs, u"04"_qs,
                                    u"05"_qs, u"06"_qs, u"07"_qs, u"10"_qs};
    // Every colour seen must be one that a start from 0 to 9 can give; on failure the message
    // lists the colours seen.
    QVERIFY2(possible.contains(firstColours),
             qPrintable(QStringList(firstColours.values()).join(u' ')));
    // More than three distinct first colours in 200 sends shows that the start varies.
    QVERIFY(firstColours.size() > 3);
}

// A room refuses formatting when the modes reply or a later MODE sets +c on it and it is not unset
// again, or when a 404 refusal mentions colours or control codes; other refusals, and +c on
// another room, leave formatting on.
void TestComposition::roomRefusingFormattingGetsPlainText_data()
{
    QTest::addColumn<QByteArray>("told"); // what the server said before the user talks
    QTest::addColumn<bool>("plain");
    QTest::newRow("mode +c from the modes reply")
        << QByteArray(":srv 324 alice #velmora +nct\r\n") << true;
    QTest::newRow("mode +c set later") << QByteArray(":op!o@h MODE #velmora +c\r\n") << true;
    QTest::newRow("mode +c set, then unset")
        << QByteArray(":op!o@h MODE #velmora +c\r\n:op!o@h MODE #velmora -c\r\n") << false;
    QTest::newRow("a refusal naming colours")
        << QByteArray(":srv 404 alice #velmora :Can't send colours to channel (+c is set)\r\n")
        << true;
    QTest::newRow("a refusal naming control codes")
        << QByteArray(":srv 404 alice #velmora :Cannot send to channel (Control codes are not "
                      "permitted)\r\n")
        << true;
    QTest::newRow("another refusal")
        << QByteArray(":srv 404 alice #velmora :You are banned\r\n") << false;
    QTest::newRow("+c on another room") << QByteArray(":op!o@h MODE #other +c\r\n") << false;
}

void TestComposition::roomRefusingFormattingGetsPlainText()
{
    QFETCH(QByteArray, told);
    QFETCH(bool, plain);
    // The server's lines reach the session before the composer sends, so its view of the room's
    // modes is settled.
    m_server->exchange(told);
    applyFormatting(m_formatting, u"4"_qs, true, false);

    QVERIFY(m_composer->sendRoomMessage(u"hello"_qs));
    QVERIFY(m_composer->sendAct(u"waves"_qs));
    // The room message is colour 4 and bold; the act is plain in both cases, so only the first
    // line differs.
    QCOMPARE(sentSinceLastCheck(),
             plain ? QByteArray("PRIVMSG #velmora :hello\nPRIVMSG #velmora :\x01"
                                "ACTION waves\x01\n")
                   : QByteArray("PRIVMSG #velmora :\x03"
                                "04\x02hello\nPRIVMSG #velmora :\x01"
                                "ACTION waves\x01\n"));
    // The user's own view still shows the chosen styles.
    QVERIFY(m_roomLog->lines.join(u'|').contains(u"\x03"
                                                 "4 \x02hello"_qs));
}

// Limits are in UTF-8 bytes, with whole breaks kept together. é counts 2 bytes, so a limit of 5
// fits two per piece. The emoji counts 4, so a limit of 6 fits one, while e with its combining
// mark counts 3 and two of them fill 6. A colour code counts as one unit: abc, the 6-byte code and
// de make 11 bytes, so with a limit of 8 the code moves along with de.
void TestComposition::splitToFit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QStringList>("pieces");
    QTest::newRow("fits") << u"one two"_qs << 7 << QStringList{u"one two"_qs};
    // With a limit of 8, one two is 7 bytes and the blank after it is the last break that fits.
    QTest::newRow("at the last blank that fits")
        << u"one two three"_qs << 8 << QStringList{u"one two"_qs, u"three"_qs};
    QTest::newRow("the blank right after what fits")
        << u"one two three"_qs << 7 << QStringList{u"one two"_qs, u"three"_qs};
    QTest::newRow("a word longer than a line")
        << u"abcdefghij k"_qs << 4 << QStringList{u"abcd"_qs, u"efgh"_qs, u"ij k"_qs};
    QTest::newRow("never inside a UTF-8 character")
        << u"\u00e9\u00e9\u00e9\u00e9\u00e9"_qs << 5
        << QStringList{u"\u00e9\u00e9"_qs, u"\u00e9\u00e9"_qs, u"\u00e9"_qs};
    QTest::newRow("never inside a surrogate pair or before a combining mark")
        << u"\U0001F600\U0001F600e\u0301e\u0301"_qs << 6
        << QStringList{u"\U0001F600"_qs, u"\U0001F600"_qs, u"e\u0301e\u0301"_qs};
    const QString colour = QChar(0x03);
    const QString hexColour = QChar(0x04);
    QTest::newRow("never inside a colour code") << u"abc"_qs + colour + u"04,12de"_qs << 8
                                                << QStringList{u"abc"_qs, colour + u"04,12de"_qs};
    QTest::newRow("never inside a hex colour code")
        << u"abc"_qs + hexColour + u"FF00AAde"_qs << 9
        << QStringList{u"abc"_qs, hexColour + u"FF00AAde"_qs};
    // A comma belongs to the code only when digits follow it, so here the three-byte piece ends
    // after the comma.
    QTest::newRow("a comma without digits is text")
        << colour + u"4,xyz"_qs << 3 << QStringList{colour + u"4,"_qs, u"xyz"_qs};
}

void TestComposition::splitToFit()
{
    QFETCH(QString, text);
    QFETCH(int, maxBytes);
    QFETCH(QStringList, pieces);
    // Measures each piece by its UTF-8 size, the size it takes on the wire.
    const auto bytes = [](QStringView piece) { return piece.toUtf8().size(); };
    QCOMPARE(::splitToFit(text, maxBytes, bytes), pieces);
}

void TestComposition::longMessagesGoInSeveralLines_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("rainbow");
    QTest::newRow("room") << "room" << false;
    QTest::newRow("room, rainbow") << "room" << true;
    QTest::newRow("private") << "private" << false;
    QTest::newRow("action") << "act" << false;
}

// What the server relays to others, ":alice!~user@host " with the longest user name and host,
// fits in 512 bytes; nothing of the text is lost or cut inside a word, and each line is echoed.
void TestComposition::longMessagesGoInSeveralLines()
{
    QFETCH(QString, kind);
    QFETCH(bool, rainbow);
    if (rainbow)
        QVERIFY(m_formatting.setColourIndex(RoomFormatting::RainbowIndex));
    // A fixed start keeps rainbow line sizes the same on every run.
    m_composer->setRainbowStart([] { return 3; });
    QStringList words;
    // 300 words from wérd0 to wérd299, each with a two-byte é, which is far more than one line
    // holds.
    for (int i = 0; i < 300; ++i)
        words << u"w\u00e9rd"_qs + QString::number(i);
    const QString text = words.join(u' ');
    ChatBuffer privateView;
    if (kind == u"room")
        QVERIFY(m_composer->sendRoomMessage(text));
    else if (kind == u"private")
        QVERIFY(m_composer->sendPrivateMessage(privateView, u"bob"_qs, text));
    else
        QVERIFY(m_composer->sendAct(text));
    // chopped drops the final newline so that split gives no empty last element.
    const QList<QByteArray> lines = sentSinceLastCheck().chopped(1).split('\n');
    QCOMPARE_GT(lines.size(), 3);
    // 19 bytes for the shown nick, user and @, 63 for the host and 1 for the blank make 83 bytes,
    // which leaves 427 for each line before its CRLF.
    const qsizetype relayedPrefix = QByteArray(":alice!~1234567890@").size() + 63 + 1;
    QStringList said;
    for (const QByteArray &line : lines) {
        QCOMPARE_LE(relayedPrefix + line.size() + 2, 512);
        // The message is the text after the first " :"; stripping format codes, the CTCP delimiter
        // and the ACTION word leaves what was said.
        QString trailing = QString::fromUtf8(line.mid(line.indexOf(" :") + 2));
        trailing = withoutFormatCodes(trailing).remove(QChar(1));
        if (trailing.startsWith(u"ACTION "))
            trailing = trailing.sliced(7);
        said << trailing;
    }
    // Full lines: the next word would not have fitted.
    QCOMPARE_GT(relayedPrefix + lines.first().size() + 2 + (rainbow ? 50 : 12), 512);
    // The pieces joined with single blanks must give back the text, so breaks fell only on blanks
    // and no blank was lost.
    QCOMPARE(said.join(u' '), text);
    const qsizetype echoed =
        kind == u"private" ? privateView.lineCount() : qsizetype(m_roomLog->lines.size());
    // One echo for each line sent: in the private view for private messages, otherwise in the room
    // log.
    QCOMPARE(echoed, lines.size());
}

QTEST_GUILESS_MAIN(TestComposition)
#include "tst_composition.moc"
