/*
 * Connects one IrcSession to a local QTcpServer once for the whole test case and keeps that single
 * connection. Each test writes malformed or random bytes from the server side and then calls
 * expectStillAlive. expectStillAlive sends a PING with a fresh token and waits for the matching
 * PONG. Because the connection is shared, any damage left by an earlier row also shows up in the
 * rows after it.
 */
#include "irc/ircsession.h"
#include "session/sessionvariables.h"

#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

// Whatever a server sends, the session neither crashes nor stops: after each batch of bad
// lines it still answers a PING on the same connection.
class TestBadInput : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void malformedLines_data();
    void malformedLines();
    void randomBytes();

private:
    void expectStillAlive(const QByteArray &token);

    QTcpServer m_server;
    // The accepted server-side socket. The tests write the server's bytes through it.
    QTcpSocket *m_peer = nullptr;
    SessionVariables m_vars;
    std::unique_ptr<IrcSession> m_session;
};

void TestBadInput::initTestCase()
{
    QVERIFY(m_server.listen(QHostAddress::LocalHost));
    m_vars.setOwnNick(QStringLiteral("alice"));
    m_vars.joinRoom(QStringLiteral("#velmora"));
    m_session = std::make_unique<IrcSession>(m_vars);
    m_session->setServer(QStringLiteral("127.0.0.1"), m_server.serverPort());
    m_session->connectToServer();
    QVERIFY(m_server.waitForNewConnection(5000));
    m_peer = m_server.nextPendingConnection();
}

void TestBadInput::cleanupTestCase()
{
    m_session.reset();
}

// The session must answer the PING with a PONG carrying the same token within 20 seconds, and the
// connection must still be open. The data tag is used as the token, so an earlier row's PONG
// cannot satisfy a later check.
void TestBadInput::expectStillAlive(const QByteArray &token)
{
    m_peer->write("PING :" + token + "\r\n");
    QByteArray received;
    QDeadlineTimer deadline(20000);
    // Events are processed in 20 ms slices so the session's socket can read and reply. The match
    // ends at "\n", so a reply ending in "\r\n" also counts.
    while (!received.contains("PONG :" + token + "\n") && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        received += m_peer->readAll();
        // Whatever the session answered to the bad lines stays on the wire; only the PONG
        // matters here.
    }
    QVERIFY2(received.contains("PONG :" + token + "\n"), received.right(200).constData());
    QVERIFY(!m_session->connection().isClosed());
}

void TestBadInput::malformedLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // 50000 repetitions of " +o" make a single MODE line of about 150000 bytes.
    QByteArray manyParams = "MODE #velmora";
    for (int i = 0; i < 50000; ++i)
        manyParams += " +o";
    QTest::newRow("empty prefix") << QByteArray(": PING\r\n:  \r\n");
    QTest::newRow("lone colon") << QByteArray(":\r\n:\n::\r\n");
    QTest::newRow("prefix only") << QByteArray(":nick!user@host\r\n");
    QTest::newRow("bang and at only") << QByteArray(":!@ PRIVMSG :x\r\n");
    QTest::newRow("thousands of parameters") << manyParams + "\r\n";
    // Passing the length as sizeof minus one keeps the embedded NUL and drops only the terminator.
    // Building the QByteArray from the pointer alone would stop at the NUL.
    static const char controls[] = ":a!b@c PRIVMSG #v :x\0y\x01\x02\x03\x1f\x16\x0f\x7f\r\n";
    QTest::newRow("NUL and controls") << QByteArray(controls, sizeof controls - 1);
    QTest::newRow("invalid UTF-8") << QByteArray(":a\xff\xfe PRIVMSG #v :\xc0\xaf\xed\xa0\x80\r\n");
    // 1 << 20 is 1048576 bytes with no line break until the final CRLF.
    QTest::newRow("1 MiB line") << QByteArray(1 << 20, 'z') + "\r\n";
    QTest::newRow("1 MiB of parameters") << ":srv 372 alice " + QByteArray(1 << 20, ' ') + "\r\n";
    QTest::newRow("colour codes only") << QByteArray(":srv 372 a :\x03\x03,\x03"
                                                     "99,99,\x03\r\n");
    QTest::newRow("numerics missing parameters")
        << QByteArray(":srv 376\r\n:srv 422\r\n:srv 001\r\nPING\r\n:srv PING\r\n");
}

void TestBadInput::malformedLines()
{
    QFETCH(QByteArray, bytes);
    m_peer->write(bytes);
    expectStillAlive(QTest::currentDataTag());
}

void TestBadInput::randomBytes()
{
    // A fixed seed makes every run send the same 20 batches of 4096 bytes.
    QRandomGenerator random(20261210);
    for (int round = 0; round < 20; ++round) {
        QByteArray junk(4096, Qt::Uninitialized);
        for (char &c : junk)
            c = char(random.bounded(256));
        // Some of each batch looks like lines so the parser sees real shapes.
        junk.replace(char(0x80), '\n').replace(char(0x81), ':').replace(char(0x82), ' ');
        m_peer->write(junk);
        // Ending each batch with CRLF closes any partial line it left open, so the PING that
        // follows starts on a line of its own.
        m_peer->write("\r\n");
    }
    expectStillAlive("random");
}

QTEST_GUILESS_MAIN(TestBadInput)
#include "tst_badinput.moc"
