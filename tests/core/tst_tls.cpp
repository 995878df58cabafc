/*
 * Drives a chat session's secure connections against a loopback server, using certificate files
 * generated once per run. init gives each test a fresh session, fresh variables and a fresh
 * recording presenter. startSession sets trust and the attempt's time limit before it connects, so
 * all settings must come before connectToServer. The tests cover a successful sign-in, refusal of
 * bad certificates with the matching Qt error text, handshakes that break or stall, and one
 * session switching between encrypted and plain links. A failed attempt is judged by the
 * presenter's recorded calls and the newest room line.
 */
#include "irc/ircsession.h"
#include "session/sessionvariables.h"
#include "support/scriptedserver.h"
#include "support/sessionrecorder.h"
#include "support/testcertificates.h"

#include <QSslError>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// The ending of the registration line the client sends; receivedUntil reads up to it, so the test
// knows the whole sign-in has arrived.
const QByteArray kUserLineTail = " 0 * :Velmora Messenger 1.0 (Orvane)\r\n";
const QString kRefused = u" *** Secure connection refused: "_qs;
const QString kTimedOut =
    u" *** The server did not complete the connection in time: attempt abandoned."_qs;
const QStringList kLocalHosts{u"localhost"_qs, u"127.0.0.1"_qs};
// An attempt's time limit in these tests: long enough for a handshake on a busy machine.
constexpr std::chrono::milliseconds kLimit = 2s;
// The limit while a broken handshake must be refused rather than time out: far above the few
// milliseconds a refusal takes, as a sanitizer build on a loaded machine can be slower than
// kLimit allows.
constexpr std::chrono::milliseconds kRefusalLimit = 10s;

// Returns the newest line shown; callers use it only after an attempt has ended and written its
// message.
QString lastLine(const ChatBuffer &view)
{
    return view.lineText(view.lineCount() - 1);
}

} // namespace

// Registering these enums lets QTest use them as data columns and fetch them with QFETCH.
Q_DECLARE_METATYPE(TestCertificates::Validity)
Q_DECLARE_METATYPE(TestCertificates::Issuer)

// Secure connections against a loopback TLS server whose certificates are made for the test.
class TestTls : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void signsInOverTls();
    void refusesCertificate_data();
    void refusesCertificate();
    void brokenHandshake_data();
    void brokenHandshake();
    void switchesBetweenSecureAndPlain();

private:
    void startSession(quint16 port, bool trustAuthority = true,
                      std::chrono::milliseconds timeout = kLimit);
    void expectEndedBeforeSignIn();

    // Created once in initTestCase and shared by every test; it supplies the authority and server
    // certificate files.
    std::unique_ptr<TestCertificates> m_certificates;
    SessionVariables m_vars;
    // Reset by assignment in init, so the address handed to each new session is the same object.
    RecordingPresenter m_presenter;
    std::unique_ptr<IrcSession> m_session;
};

void TestTls::initTestCase()
{
    m_certificates = std::make_unique<TestCertificates>();
    // Stops the run early when the authority could not be made, printing the generator's error.
    QVERIFY2(!m_certificates->authorityFile().isEmpty(), qPrintable(m_certificates->error()));
}

void TestTls::init()
{
    // QtTest calls init before every test function and every data row, so each one starts with
    // nick alice, one joined room and an empty call record.
    m_vars = SessionVariables();
    m_vars.setOwnNick(QStringLiteral("alice"));
    m_vars.joinRoom(QStringLiteral("#velmora"));
    m_presenter = RecordingPresenter();
    m_session = std::make_unique<IrcSession>(m_vars);
    m_session->setPresenter(&m_presenter);
}

void TestTls::startSession(quint16 port, bool trustAuthority, std::chrono::milliseconds timeout)
{
    // Without the test authority among the trusted certificates, the server's chain cannot be
    // verified; the untrusted-authority row relies on this.
    if (trustAuthority)
        m_session->connection().setExtraAuthorities(
            QSslCertificate::fromPath(m_certificates->authorityFile()));
    m_session->connection().setAttemptTimeout(timeout);
    m_session->setTls(true);
    m_session->setServer(QStringLiteral("127.0.0.1"), port);
    m_session->connectToServer();
}

// The attempt is over, shown in one line, with the menus as after any socket error.
void TestTls::expectEndedBeforeSignIn()
{
    QCOMPARE(m_presenter.calls, (QStringList{"commands 0 0", "commands 1 0", "moderator 0"}));
    QCOMPARE(m_presenter.userCount, u"Total Users = [0]"_qs);
    QVERIFY(m_session->connection().isClosed());
    QVERIFY(!m_session->isConnected());
    QVERIFY(!m_session->isEncrypted());
}

void TestTls::signsInOverTls()
{
    const auto pair = m_certificates->server(u"good"_qs, kLocalHosts);
    ScriptedServer server(pair.certificateFile, pair.keyFile);
    startSession(server.port());
    // The second and third buffer lines announce the attempt and say that the certificate is
    // checked first.
    QCOMPARE(m_session->roomBuffer().lineText(1),
             u"*** Attempting to connect Velmora Server At 127.0.0.1 "_qs +
                 QString::number(server.port()));
    QCOMPARE(m_session->roomBuffer().lineText(2),
             u"*** The connection is encrypted (TLS); the server's certificate is verified "
             u"first."_qs);
    QVERIFY(server.acceptClient());
    // The client writes nothing until the handshake and certificate check succeed, so receiving
    // CAP, NICK and USER shows that the secure link is up.
    QCOMPARE(server.receivedUntil(kUserLineTail),
             "CAP LS 302\nNICK alice\nUSER alice" + kUserLineTail);
    QVERIFY(m_session->isConnected());
    QVERIFY(m_session->isEncrypted());
    QCOMPARE(m_presenter.calls.last(), u"commands 0 1"_qs);
    // Past the attempt's time limit the established session stays.
    QTest::qWait(int(kLimit.count()) + 200);
    QVERIFY(m_session->isConnected());
    // Reply 376 ends the welcome, and the session answers by joining the room set in init.
    QCOMPARE(server.exchange(":srv 376 alice :End\r\n"), QByteArray("JOIN #velmora\n"));
}

void TestTls::refusesCertificate_data()
{
    QTest::addColumn<QStringList>("hosts");
    QTest::addColumn<TestCertificates::Validity>("validity");
    QTest::addColumn<TestCertificates::Issuer>("issuer");
    QTest::addColumn<bool>("trustAuthority");
    QTest::addColumn<QSslError::SslError>("reason");
    using V = TestCertificates::Validity;
    using I = TestCertificates::Issuer;
    // Each row names one flaw and the QSslError expected for it; all rows except the last trust
    // the test authority.
    QTest::newRow("names another host") << QStringList{u"irc.elsewhere.example"_qs} << V::Current
                                        << I::Authority << true << QSslError::HostNameMismatch;
    QTest::newRow("expired") << kLocalHosts << V::Expired << I::Authority << true
                             << QSslError::CertificateExpired;
    QTest::newRow("self-signed") << kLocalHosts << V::Current << I::Self << true
                                 << QSslError::SelfSignedCertificate;
    QTest::newRow("authority not trusted") << kLocalHosts << V::Current << I::Authority << false
                                           << QSslError::UnableToGetLocalIssuerCertificate;
}

void TestTls::refusesCertificate()
{
    QFETCH(QStringList, hosts);
    QFETCH(TestCertificates::Validity, validity);
    QFETCH(TestCertificates::Issuer, issuer);
    QFETCH(bool, trustAuthority);
    QFETCH(QSslError::SslError, reason);
    // The data tag names the certificate, so each row gets its own files.
    const auto pair = m_certificates->server(QTest::currentDataTag(), hosts, validity, issuer);
    QVERIFY2(!pair.certificateFile.isEmpty(), qPrintable(m_certificates->error()));
    ScriptedServer server(pair.certificateFile, pair.keyFile);
    startSession(server.port(), trustAuthority);
    QVERIFY(server.acceptClient());
    // Polls until the socket is closed, using QTRY's default wait of 5 seconds.
    QTRY_VERIFY(m_session->connection().isClosed());
    // Counted before waiting, so a second message from the attempt timer would show up as a larger
    // count.
    const int shown = m_session->roomBuffer().lineCount();
    const QString line = lastLine(m_session->roomBuffer());
    // The line must start with the refusal prefix and contain Qt's own description of the expected
    // error.
    QVERIFY2(line.startsWith(kRefused) && line.contains(QSslError(reason).errorString()),
             qPrintable(line));
    expectEndedBeforeSignIn();
    // Nothing reached the server, and the attempt's timer does not add a second line.
    QCOMPARE(server.receivedSettled(), QByteArray());
    QTest::qWait(int(kLimit.count()) + 200);
    QCOMPARE(m_session->roomBuffer().lineCount(), shown);
}

void TestTls::brokenHandshake_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("close");
    QTest::addColumn<QString>("line");
    QTest::newRow("plain text instead of TLS")
        << QByteArray(":srv NOTICE * :*** Looking up your hostname...\r\n") << false << kRefused;
    QTest::newRow("binary garbage")
        << QByteArray("\x16\x03\x01\x00\x05garbage-garbage", 20) << false << kRefused;
    QTest::newRow("closed mid-handshake") << QByteArray() << true << kRefused;
    QTest::newRow("silent") << QByteArray() << false << kTimedOut;
}

void TestTls::brokenHandshake()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, close);
    QFETCH(QString, line);
    ScriptedServer server; // speaks no TLS
    // Only the silent server waits for the limit; the others must be refused well before it.
    startSession(server.port(), true, line == kTimedOut ? 400ms : kRefusalLimit);
    QVERIFY(server.acceptClient());
    if (!answer.isEmpty())
        server.send(answer);
    if (close)
        server.closeClient();
    // "moderator 0" is the last of the three calls an ended attempt makes; the wait is 10 s plus 5
    // s so that the poll cannot give up before the attempt's own limit.
    QTRY_VERIFY_WITH_TIMEOUT(!m_presenter.calls.isEmpty() &&
                                 m_presenter.calls.last() == u"moderator 0"_qs,
                             int(kRefusalLimit.count()) + 5000);
    QVERIFY2(lastLine(m_session->roomBuffer()).startsWith(line),
             qPrintable(lastLine(m_session->roomBuffer())));
    expectEndedBeforeSignIn();
    // Registration must never reach a server whose handshake failed.
    QCOMPARE(server.receivedSettled().contains("NICK"), false);
}

// One session goes from a secure connection to a plain one and back, signing in each time,
// and reports each connection as what it is.
void TestTls::switchesBetweenSecureAndPlain()
{
    const auto pair = m_certificates->server(u"good"_qs, kLocalHosts);
    // Goes secure, then plain, then secure again with a new server each time, so the switch is
    // made in both directions.
    for (const bool tls : {true, false, true}) {
        ScriptedServer server =
            tls ? ScriptedServer(pair.certificateFile, pair.keyFile) : ScriptedServer();
        if (tls) {
            startSession(server.port());
        } else {
            // The plain path skips startSession: it turns TLS off and connects directly.
            m_session->setTls(false);
            m_session->setServer(QStringLiteral("127.0.0.1"), server.port());
            m_session->connectToServer();
        }
        QVERIFY(server.acceptClient());
        // Only the ending is checked here, since signsInOverTls already compares the full
        // registration.
        QVERIFY(server.receivedUntil(kUserLineTail).endsWith(kUserLineTail));
        QVERIFY(m_session->isConnected());
        QCOMPARE(m_session->isEncrypted(), tls);
        QCOMPARE(server.exchange(":srv 376 alice :End\r\n"), QByteArray("JOIN #velmora\n"));
    }
}

QTEST_GUILESS_MAIN(TestTls)
#include "tst_tls.moc"
