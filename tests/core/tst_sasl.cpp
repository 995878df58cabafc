/*
 * Drives an IrcSession through capability negotiation and SASL PLAIN sign-in against a
 * ScriptedServer on a local port, checking the exact bytes the client writes for each way the
 * server may reply. Each test connects through connectWith, which checks the opening bytes up to
 * USER and then clears them. play then walks a Script of Steps in order. negotiation next checks
 * the room lines past the greeting, whether the password was spent, how NickServ is answered, and
 * that the finished negotiation ignores later capability lines and its own timer. init builds a
 * fresh session, presenter and server for each test.
 */
#include "irc/ircsession.h"
#include "session/sessionvariables.h"
#include "support/scriptedserver.h"
#include "support/sessionrecorder.h"

#include <QtTest>

using namespace std::chrono_literals;

namespace {

// connectWith reads up to this line, so every expected opening ends with it.
const QByteArray kUserLine = "USER alice 0 * :Velmora Messenger 1.0 (Orvane)\r\n";
// Sent once negotiation is over: a client not signed in by SASL answers with "nickserv identify"
// and the password, and a signed-in one sends nothing.
const QByteArray kNickServAsks =
    ":NickServ!services@services.velmora.test NOTICE alice :This nickname is "
    "registered. Otherwise, please choose a different nick.\r\n";
// Shown in the room when the time limit ends negotiation, as in the rows "server stops answering"
// and "list that never ends".
const QString kTimedOut =
    u" *** The server did not finish the SASL sign-in in time: signing in without it."_qs;
// Set on the negotiation in init; every wait lasts kTimeout plus 100ms, so the limit has surely
// passed before silence is checked.
constexpr auto kTimeout = 250ms;
// The greeting lines every connection starts with.
constexpr int kGreetingLines = 3;

// One turn: what the server sends, and what the client must write in answer. Nothing to send
// means waiting (past the time limit when no answer is expected).
struct Step
{
    QByteArray serverSends;
    // Compared whole with what the client writes, so an empty answer beside bytes to send requires
    // the client to stay silent.
    QByteArray clientAnswers;
};
using Script = QList<Step>;

// The other capabilities the server offers are asked for in the same request.
const Step kOffer{":irc CAP * LS :multi-prefix sasl=PLAIN,EXTERNAL\r\n",
                  "CAP REQ :multi-prefix sasl\n"};
// Once sasl is acknowledged, the client chooses the PLAIN mechanism.
const Step kAck{":irc CAP * ACK :multi-prefix sasl\r\n", "AUTHENTICATE PLAIN\n"};
// 900 and then 903 end negotiation with CAP END; kAcceptedShown holds the two room lines these
// numerics give.
const Step kAccepted{":irc 900 alice alice!a@h alice :You are now logged in as alice\r\n"
                     ":irc 903 alice :SASL authentication successful\r\n",
                     "CAP END\n"};
const QStringList kAcceptedShown{u" alice!a@h alice You are now logged in as alice"_qs,
                                 u" SASL authentication successful"_qs};

// The whole exchange for a password, with the credentials in 400-byte chunks, written out
// here independently of the program's own chunking.
Script acceptedSignIn(const QString &password)
{
    // PLAIN credentials are a NUL, "alice", a NUL, then the UTF-8 password; for "secret" that is
    // 13 bytes, which base64 turns into 20, one short chunk.
    const QByteArray encoded = ("\0alice\0"_qba + password.toUtf8()).toBase64();
    QByteArray answer;
    // Each 400-byte slice goes on its own line; an encoding of 401 bytes gives one full line and
    // then a line of 1 byte.
    for (qsizetype at = 0; at < encoded.size(); at += 400)
        answer += "AUTHENTICATE " + encoded.mid(at, 400) + "\n";
    // When the last line is a full 400 bytes, a lone "+" tells the server nothing more follows;
    // 400 encoded bytes give one full line plus "AUTHENTICATE +".
    if (encoded.size() % 400 == 0)
        answer += "AUTHENTICATE +\n";
    // The third step is the server's empty challenge, answered with the credentials;
    // negotiation_data reuses it by index 2.
    return {kOffer, kAck, {"AUTHENTICATE +\r\n", answer}, kAccepted};
}

// Skips the kGreetingLines lines every connection shows, so rows compare only what negotiation
// added; a shorter view gives an empty list.
QStringList linesAfterGreeting(const ChatBuffer &view)
{
    QStringList lines;
    for (int i = kGreetingLines; i < view.lineCount(); ++i)
        lines << view.lineText(i);
    return lines;
}

} // namespace

// Lets QTest carry a Script in a data column.
Q_DECLARE_METATYPE(Script)

// Signing in with SASL PLAIN against a scripted server: what goes on the wire for each way a
// server may answer, what the room shows, and whether NickServ is still answered with the
// password afterwards (the fallback) or not (signed in already).
class TestSasl : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void saslAskedForOnlyWithPassword_data();
    void saslAskedForOnlyWithPassword();
    void negotiation_data();
    void negotiation();
    void disconnectStopsTheTimeLimit();

private:
    void connectWith(const QString &password, const QByteArray &firstBytes);
    void play(const Script &script);

    SessionVariables m_vars;
    RecordingPresenter m_presenter;
    std::unique_ptr<ScriptedServer> m_server;
    std::unique_ptr<IrcSession> m_session;
};

void TestSasl::init()
{
    // The password starts empty; connectWith sets it per row before connecting.
    m_vars = SessionVariables{u"alice"_qs, QString(), u"#velmora"_qs, 0};
    m_presenter = RecordingPresenter();
    m_server = std::make_unique<ScriptedServer>();
    m_session = std::make_unique<IrcSession>(m_vars);
    m_session->setPresenter(&m_presenter);
    m_session->setServer(u"127.0.0.1"_qs, m_server->port());
    // A short limit keeps the rows that wait for it near a third of a second.
    m_session->capNegotiation().setTimeout(kTimeout);
}

void TestSasl::cleanup()
{
    // The session is destroyed first, then the server.
    m_session.reset();
    m_server.reset();
}

void TestSasl::connectWith(const QString &password, const QByteArray &firstBytes)
{
    // Set before connecting, because whether sasl is requested depends on it.
    m_vars.restorePassword(password);
    m_session->connectToServer();
    QVERIFY(m_server->acceptClient());
    // Checks the whole opening: CAP LS 302, NICK and USER, in that order.
    QCOMPARE(m_server->receivedUntil(kUserLine), firstBytes);
    // Clears the buffer so the first step compares only the client's answer to that step.
    m_server->clearReceived();
}

void TestSasl::play(const Script &script)
{
    for (const Step &step : script) {
        if (!step.serverSends.isEmpty()) {
            // exchange sends the lines and returns what the client writes in reply.
            QCOMPARE(m_server->exchange(step.serverSends), step.clientAnswers);
        } else if (!step.clientAnswers.isEmpty()) {
            // Nothing to send but an answer expected: the client must write it by itself, as when
            // the time limit ends negotiation.
            QCOMPARE(m_server->receivedUntil(step.clientAnswers), step.clientAnswers);
            m_server->clearReceived();
        } else {
            // Nothing to await: the step is the time limit passing with nothing sent.
            QTest::qWait(int((kTimeout + 100ms).count()));
            QCOMPARE(m_server->receivedSettled(), QByteArray());
        }
    }
}

void TestSasl::saslAskedForOnlyWithPassword_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("request");
    // Without a password only multi-prefix is requested, although sasl is offered.
    QTest::newRow("no password") << QString() << "CAP REQ :multi-prefix\n"_qba;
    QTest::newRow("password") << u"secret"_qs << "CAP REQ :multi-prefix sasl\n"_qba;
}

// Capabilities are negotiated on every connection; SASL joins in only with a password.
void TestSasl::saslAskedForOnlyWithPassword()
{
    QFETCH(QString, password);
    QFETCH(QByteArray, request);
    connectWith(password, "CAP LS 302\nNICK alice\n" + kUserLine);
    QCOMPARE(m_server->exchange(kOffer.serverSends), request);
    // An ACK without sasl ends negotiation at once in both rows.
    QCOMPARE(m_server->exchange(":irc CAP * ACK :multi-prefix\r\n"), "CAP END\n"_qba);
    QVERIFY(m_session->isConnected());
    QVERIFY(m_session->serverFacts().hasCapability(u"multi-prefix"));
}

void TestSasl::negotiation_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<Script>("script");
    // What the room view gains besides the greeting.
    QTest::addColumn<QStringList>("shown");
    // True only when SASL succeeded, so the password is spent and NickServ gets no answer.
    QTest::addColumn<bool>("signedIn");

    const QString secret = u"secret"_qs;
    const Step failed{":irc 904 alice :SASL authentication failed\r\n", "CAP END\n"};
    const Step welcome{":irc 001 alice :Welcome\r\n", ""};
    const Step waitPastTimeLimit{"", ""};
    const Step timesOut{"", "CAP END\n"};
    const Step challenge = acceptedSignIn(secret)[2];

    QTest::newRow("accepted") << secret << acceptedSignIn(secret) << kAcceptedShown << true;
    QTest::newRow("credentials refused") << secret << Script{kOffer, kAck, challenge, failed}
                                         << QStringList{u" SASL authentication failed"_qs} << false;
    QTest::newRow("credentials too long")
        << secret
        << Script{kOffer,
                  kAck,
                  challenge,
                  {":irc 905 alice :SASL message too long\r\n", "CAP END\n"}}
        << QStringList{u" SASL message too long"_qs} << false;
    // A NAK of the whole request makes the client retry with sasl alone; a second NAK gives up
    // with CAP END.
    QTest::newRow("request refused")
        << secret
        << Script{kOffer,
                  {":irc CAP * NAK :multi-prefix sasl\r\n", "CAP REQ :sasl\n"},
                  {":irc CAP * NAK :sasl\r\n", "CAP END\n"}}
        << QStringList() << false;
    QTest::newRow("sasl not offered")
        << secret
        << Script{{":irc CAP * LS :multi-prefix away-notify\r\n",
                   "CAP REQ :multi-prefix away-notify\n"},
                  {":irc CAP * ACK :multi-prefix away-notify\r\n", "CAP END\n"}}
        << QStringList() << false;
    // Only PLAIN is used, so a sasl offer listing only EXTERNAL is left out of the request.
    QTest::newRow("sasl without PLAIN")
        << secret
        << Script{{":irc CAP * LS :sasl=EXTERNAL multi-prefix\r\n", "CAP REQ :multi-prefix\n"},
                  {":irc CAP * ACK :multi-prefix\r\n", "CAP END\n"}}
        << QStringList() << false;
    // Lines with "LS *" continue the list: the client stays silent until the final line, then
    // requests all that was gathered, with sasl last.
    QTest::newRow("list over several lines")
        << secret
        << Script{{":irc CAP * LS * :multi-prefix\r\n"
                   ":irc CAP * LS * :sasl=SCRAM-SHA-256,PLAIN\r\n",
                   ""},
                  {":irc CAP * LS :away-notify\r\n", "CAP REQ :multi-prefix away-notify sasl\n"},
                  kAck,
                  challenge,
                  kAccepted}
        << kAcceptedShown << true;
    // A 421 for CAP ends negotiation without any bytes; the welcome is then shown with no
    // time-limit line.
    QTest::newRow("server without CAP")
        << secret << Script{{":irc 421 alice CAP :Unknown command\r\n", ""}, welcome}
        << QStringList{u" Welcome"_qs} << false;
    QTest::newRow("server ignores CAP")
        << secret << Script{welcome, waitPastTimeLimit} << QStringList{u" Welcome"_qs} << false;
    QTest::newRow("server stops answering")
        << secret << Script{timesOut} << QStringList{kTimedOut} << false;
    // Continuation lines without an end leave the client waiting until the limit sends CAP END.
    QTest::newRow("list that never ends")
        << secret
        << Script{{":irc CAP * LS * :a\r\n:irc CAP * LS * :sasl\r\n:irc CAP * LS * :b\r\n", ""},
                  timesOut}
        << QStringList{kTimedOut} << false;
    QTest::newRow("acknowledged without sasl")
        << secret << Script{kOffer, {":irc CAP * ACK :multi-prefix\r\n", "CAP END\n"}}
        << QStringList() << false;
    // PLAIN expects an empty first challenge; anything else is aborted with "AUTHENTICATE *"
    // before CAP END.
    QTest::newRow("challenge PLAIN does not have")
        << secret
        << Script{kOffer, kAck, {"AUTHENTICATE c2VydmVy\r\n", "AUTHENTICATE *\nCAP END\n"}}
        << QStringList() << false;
    QTest::newRow("AUTHENTICATE unknown")
        << secret
        << Script{kOffer, {":irc 421 alice AUTHENTICATE :Unknown command\r\n", "CAP END\n"}}
        << QStringList() << false;
    // A 903 before any credentials is shown, yet the row counts as not signed in, so the password
    // is kept for NickServ.
    QTest::newRow("success before any credentials")
        << secret << Script{{":irc 903 alice :SASL authentication successful\r\n", "CAP END\n"}}
        << QStringList{u" SASL authentication successful"_qs} << false;
    // A CAP line with no subcommand, an unknown subcommand, an unrequested ACK and a stray
    // AUTHENTICATE all draw no bytes; the normal exchange then succeeds.
    QTest::newRow("nonsense replies") << secret
                                      << Script{{":irc CAP *\r\n:irc CAP * FOO :bar\r\n:irc CAP * "
                                                 "ACK :sasl\r\nAUTHENTICATE +\r\n",
                                                 ""},
                                                kOffer,
                                                kAck,
                                                challenge,
                                                kAccepted}
                                      << kAcceptedShown << true;
    // Base64 of the credentials is exactly 400 bytes: an empty chunk marks the end.
    const QString fillsOneChunk(300 - 7, u'x');
    // 293 x's plus the 7 bytes of NULs and "alice" make 300 bytes, which encode to exactly 400.
    QTest::newRow("credentials fill one chunk")
        << fillsOneChunk << acceptedSignIn(fillsOneChunk) << kAcceptedShown << true;
    // 400 y's, the 2-byte UTF-8 é and 7 more bytes make 409 bytes, which encode to 548: a 400-byte
    // line and a 148-byte line.
    const QString twoChunks = QString(400, u'y') + u"\u00e9"_qs;
    QTest::newRow("credentials over two chunks")
        << twoChunks << acceptedSignIn(twoChunks) << kAcceptedShown << true;
}

void TestSasl::negotiation()
{
    QFETCH(QString, password);
    QFETCH(Script, script);
    QFETCH(QStringList, shown);
    QFETCH(bool, signedIn);
    connectWith(password, "CAP LS 302\nNICK alice\n" + kUserLine);
    play(script);
    // A failed QCOMPARE inside play returns only from play, so this test stops here.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(linesAfterGreeting(m_session->roomBuffer()), shown);
    // Signed in, the password is spent as after identifying; otherwise NickServ gets it.
    QCOMPARE(m_vars.password().isEmpty(), signedIn);
    const QByteArray identify = signedIn ? "" : "nickserv identify " + password.toUtf8() + "\n";
    QCOMPARE(m_server->exchange(kNickServAsks), identify);
    // Over: the time limit adds nothing, nor do later capability messages.
    QVERIFY(!m_session->capNegotiation().isActive());
    const int shownBefore = m_session->roomBuffer().lineCount();
    // After negotiation, a CAP NEW offering sasl and a stray AUTHENTICATE must draw no reply.
    QCOMPARE(m_server->exchange(":irc CAP alice NEW :sasl\r\nAUTHENTICATE +\r\n"), QByteArray());
    QTest::qWait(int((kTimeout + 100ms).count())); // past the limit, nothing may come
    QCOMPARE(m_server->receivedSettled(), QByteArray());
    QCOMPARE(m_session->roomBuffer().lineCount(), shownBefore);
    QVERIFY(m_session->isConnected());
}

void TestSasl::disconnectStopsTheTimeLimit()
{
    connectWith(u"secret"_qs, "CAP LS 302\nNICK alice\n" + kUserLine);
    // Disconnecting while negotiation waits stops it, so the limit later adds no room line.
    m_session->disconnectFromServer();
    QVERIFY(!m_session->capNegotiation().isActive());
    const int shownBefore = m_session->roomBuffer().lineCount();
    QTest::qWait(int((kTimeout + 100ms).count())); // past the limit, nothing may come
    QCOMPARE(m_session->roomBuffer().lineCount(), shownBefore);
    // The client's last words are its QUIT.
    QVERIFY(m_server->receivedSettled().startsWith("QUIT "));
}

QTEST_GUILESS_MAIN(TestSasl)
#include "tst_sasl.moc"
