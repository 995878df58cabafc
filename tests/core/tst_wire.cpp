/*
 * Exercises an IrcSession against a local ScriptedServer at the byte level: what goes out during
 * registration and chat, how PING and the end of the greeting are answered, what is shown in the
 * room buffer, and how each way a connection can end resets the session. init builds a fresh set
 * of variables, presenter, server and session for every test, and cleanup tears them down, so no
 * state carries between rows. Most tests start from connectSession, which completes sign-in and
 * empties the server's capture. Presenter effects are read back as strings in
 * RecordingPresenter::calls, and room text through roomLines.
 */
#include "irc/ircsession.h"
#include "irc/roomcomposer.h"
#include "irc/sessionpresenter.h"
#include "session/sessionvariables.h"
#include "support/scriptedserver.h"
#include "support/sessionrecorder.h"
#include "text/appendformatted.h"
#include "text/roomformatting.h"

#include <QtTest>

namespace {

// Tail of the USER line; the last thing registration sends, so tests wait for it to know sign-in
// has gone out.
const QByteArray kUserLineTail = " 0 * :Velmora Messenger 1.0 (Orvane)\r\n";

} // namespace

class TestWire : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void registration();
    void serverPasswordComesFirst_data();
    void serverPasswordComesFirst();
    void sendDataGuards();
    void sendDataWhileClosedIsSilent();
    void keepAliveAndJoin_data();
    void keepAliveAndJoin();
    void defaultDisplay();
    void activityCounter();
    void socketErrorResetsTheSession();
    void serverClose_data();
    void serverClose();
    void typingWhileNotConnected_data();
    void typingWhileNotConnected();
    void reconnectRegistersAgain();
    void disconnectSaysGoodbye();
    void endingTheProgramSaysGoodbye_data();
    void endingTheProgramSaysGoodbye();
    void connectionFailures_data();
    void connectionFailures();
    void serverThatStopsReading();
    void silentServer_data();
    void silentServer();

private:
    void connectSession();

    SessionVariables m_vars;
    RecordingPresenter m_presenter;
    std::unique_ptr<ScriptedServer> m_server;
    std::unique_ptr<IrcSession> m_session;
};

// Runs before every test function and every data row, so each starts with an unconnected session
// aimed at a newly listening server on its own port.
void TestWire::init()
{
    m_vars = SessionVariables();
    m_vars.setOwnNick(QStringLiteral("alice"));
    m_vars.joinRoom(QStringLiteral("#velmora"));
    // The presenter is replaced by value before the session takes its address, so the pointer
    // given to setPresenter refers to this fresh object.
    m_presenter = RecordingPresenter();
    m_presenter.calls.clear();
    m_server = std::make_unique<ScriptedServer>();
    m_session = std::make_unique<IrcSession>(m_vars);
    m_session->setPresenter(&m_presenter);
    m_session->setServer(QStringLiteral("127.0.0.1"), m_server->port());
}

// The session is destroyed first, while the server it may be connected to still exists.
void TestWire::cleanup()
{
    m_session.reset();
    m_server.reset();
}

// Brings the session through registration and then empties the server's capture, so callers
// compare only bytes sent after sign-in.
void TestWire::connectSession()
{
    m_session->connectToServer();
    QVERIFY(m_server->acceptClient());
    QVERIFY(m_server->receivedUntil(kUserLineTail).endsWith(kUserLineTail));
    m_server->clearReceived();
}

void TestWire::registration()
{
    m_session->connectToServer();
    // The "commands 0 0" call is made synchronously inside connectToServer, before any client is
    // accepted.
    QCOMPARE(m_presenter.calls, QStringList{"commands 0 0"});
    QCOMPARE(roomLines(m_session->roomBuffer()),
             (QStringList{u" * Velmora Messenger Beta \u00ae "_qs,
                          u"*** Attempting to connect Velmora Server At 127.0.0.1 "_qs +
                              QString::number(m_server->port()),
                          u"*** Sending login information... Please Wait"_qs}));
    QVERIFY(m_server->acceptClient());
    const QByteArray bytes = m_server->receivedUntil(kUserLineTail);
    // The server is asked what it can do, then registration: NICK ends in LF alone, USER in
    // CR LF; the user field is made from the nick.
    QCOMPARE(bytes, "CAP LS 302\nNICK alice\nUSER alice" + kUserLineTail);
    // QTRY_COMPARE spins the event loop until "commands 0 1" arrives, which happens only after the
    // registration lines were written.
    QTRY_COMPARE(m_presenter.calls.last(), u"commands 0 1"_qs);
}

void TestWire::serverPasswordComesFirst_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("serverChanged"); // set for this server, then another server named
    QTest::addColumn<QByteArray>("first");
    // PASS always carries its value as a trailing parameter after a colon, even when it has no
    // blank.
    QTest::newRow("a bouncer's login")
        << u"me/net:s3cret"_qs << false << QByteArray("PASS :me/net:s3cret\n");
    QTest::newRow("with a blank") << u"two words"_qs << false << QByteArray("PASS :two words\n");
    // An empty password sends no PASS line at all.
    QTest::newRow("none") << QString() << false << QByteArray();
    QTest::newRow("given for another server") << u"s3cret"_qs << true << QByteArray();
}

void TestWire::serverPasswordComesFirst()
{
    QFETCH(QString, password);
    QFETCH(bool, serverChanged);
    QFETCH(QByteArray, first);
    if (serverChanged)
        m_session->setServer(QStringLiteral("127.0.0.2"), m_server->port());
    m_session->setServerPassword(password);
    if (serverChanged)
        m_session->setServer(QStringLiteral("127.0.0.1"), m_server->port());
    m_session->connectToServer();
    QVERIFY(m_server->acceptClient());
    QCOMPARE(m_server->receivedUntil(kUserLineTail),
             first + "CAP LS 302\nNICK alice\nUSER alice" + kUserLineTail);
}

// Each line is cut at its first CR, LF or NUL, so nothing after a line break can go out as a
// second command.
void TestWire::sendDataGuards()
{
    connectSession();
    m_session->sendOrDrop(u"PRIVMSG #velmora :one\r\nQUIT :smuggled"_qs);
    // The explicit length 26 keeps the embedded NUL and the QUIT after it in the string; without
    // it the literal would end at the NUL. 8 for "PRIVMSG ", 9 for "#velmora ", 4 for ":two", 1
    // for the NUL, 4 for "QUIT".
    m_session->sendOrDrop(QStringView(u"PRIVMSG #velmora :two\0QUIT", 26).toString());
    m_session->sendOrDrop(u"PRIVMSG #velmora :three\nQUIT"_qs);
    // Non-ASCII text goes out as UTF-8: the é becomes the two bytes C3 A9.
    m_session->sendOrDrop(u"PRIVMSG #velmora :caf\u00e9"_qs);
    QCOMPARE(m_server->receivedSettled(), QByteArray("PRIVMSG #velmora :one\n"
                                                     "PRIVMSG #velmora :two\n"
                                                     "PRIVMSG #velmora :three\n"
                                                     "PRIVMSG #velmora :caf\xc3\xa9\n"));
}

// Sending with no connection neither shows a line nor opens a connection; acceptClient waits 300
// ms and must find no client.
void TestWire::sendDataWhileClosedIsSilent()
{
    m_session->sendOrDrop(u"PRIVMSG #velmora :nobody hears"_qs);
    QCOMPARE(m_session->roomBuffer().lineCount(), 0);
    QVERIFY(!m_server->acceptClient(300));
}

void TestWire::keepAliveAndJoin_data()
{
    QTest::addColumn<QByteArray>("serverSays");
    QTest::addColumn<QByteArray>("clientAnswers");
    // A trailing parameter is echoed whole, blanks included.
    QTest::newRow("PING trailing")
        << QByteArray("PING :abc def\r\n") << QByteArray("PONG :abc def\n");
    // Without a colon only the first middle parameter is returned.
    QTest::newRow("PING first word only")
        << QByteArray("PING abc def\r\n") << QByteArray("PONG :abc\n");
    // The command word is matched without regard to case, and the prefix is ignored.
    QTest::newRow("PING in any case") << QByteArray(":srv pInG :x\r\n") << QByteArray("PONG :x\n");
    // 376 ends the message of the day and 422 says there is none; either one triggers the join of
    // the room set in init.
    QTest::newRow("end of greeting")
        << QByteArray(":srv 376 alice :End of MOTD\r\n") << QByteArray("JOIN #velmora\n");
    QTest::newRow("no greeting") << QByteArray(":srv 422 alice :MOTD File is missing\r\n")
                                 << QByteArray("JOIN #velmora\n");
    // Both numerics arriving produce two JOINs; there is no flag that suppresses the second.
    QTest::newRow("both join twice")
        << QByteArray(":srv 376 alice :End\r\n:srv 422 alice :none\r\n")
        << QByteArray("JOIN #velmora\nJOIN #velmora\n");
}

void TestWire::keepAliveAndJoin()
{
    QFETCH(QByteArray, serverSays);
    QFETCH(QByteArray, clientAnswers);
    connectSession();
    const int before = m_session->roomBuffer().lineCount();
    m_server->send(serverSays);
    // receivedUntil waits for the expected reply; receivedSettled then confirms nothing else
    // followed it.
    QCOMPARE(m_server->receivedUntil(clientAnswers), clientAnswers);
    QCOMPARE(m_server->receivedSettled(), clientAnswers);
    // What the server said while signing in stays in view.
    QCOMPARE(m_session->roomBuffer().lineCount(), before);
}

// The buffer is cleared after sign-in so line indexes below count only the five server lines sent
// here.
void TestWire::defaultDisplay()
{
    connectSession();
    m_session->roomBuffer().clear();
    m_server->send(":srv 001 alice :Welcome to the \x02Velmora\x02 network\r\n"
                   ":srv 005 alice CHANTYPES=# :are supported\r\n"
                   ":srv KICKSOMETHING alice :hidden\r\n"
                   ":bob!b@h FOO alice :\x01PING 1\x01\r\n"
                   ":srv 372 alice :- line one\r\n");
    // Five lines arrive but only three are shown: the unknown KICKSOMETHING command and the CTCP
    // request inside FOO produce nothing.
    QTRY_COMPARE(m_session->roomBuffer().lineCount(), 3);
    // Prefix and target nick are dropped, a leading blank is added, the colon of the trailing
    // parameter disappears and the bold control bytes are removed from the text.
    QCOMPARE(roomLines(m_session->roomBuffer()),
             (QStringList{u" Welcome to the Velmora network"_qs, u" CHANTYPES=# are supported"_qs,
                          u" - line one"_qs}));
    const auto runs = m_session->roomBuffer().lineRuns(0);
    // The first run of a server line uses palette entry 10.
    QCOMPARE(runs.front().colour, paletteColour(10));
    // The text between the two 0x02 bytes becomes the second run, styled bold.
    QCOMPARE(runs[1].styles, quint8(ChatBuffer::Bold));
}

void TestWire::activityCounter()
{
    connectSession();
    const double before = m_vars.activityCount();
    m_server->send("A\r\nB\r\n");
    // Two received lines are expected to raise the count by three in total; QTRY_COMPARE waits
    // until the counter reaches it.
    QTRY_COMPARE(m_vars.activityCount(), before + 3);
}

void TestWire::socketErrorResetsTheSession()
{
    // A member and a topic line are planted so the test can see that a failed connection clears
    // both.
    m_session->members().add(QStringLiteral("@ann"));
    appendFormatted(m_session->topicBuffer(), u"old topic");
    // With the listening socket closed, the connect attempt is refused and errorOccurred reaches
    // the session.
    m_server->closeListening(); // the connection is refused
    m_session->connectToServer();
    QTRY_COMPARE(m_session->roomBuffer().lineText(m_session->roomBuffer().lineCount() - 1),
                 u" ERROR : Connection refused."_qs);
    const auto runs = m_session->roomBuffer().lineRuns(m_session->roomBuffer().lineCount() - 1);
    // Error lines use palette entry 4, the same entry checked for the other failure lines in these
    // tests.
    QCOMPARE(runs.front().colour, paletteColour(4));
    QVERIFY(m_presenter.calls.contains(u"commands 1 0"_qs));
    // "moderator 0" must be the last presenter call, after the command set is switched back.
    QCOMPARE(m_presenter.calls.last(), u"moderator 0"_qs);
    QCOMPARE(m_presenter.userCount, u"Total Users = [0]"_qs);
    QCOMPARE(m_session->members().count(), 0);
    QCOMPARE(m_session->topicBuffer().lineCount(), 0);
    QVERIFY(m_session->connection().isClosed());
}

void TestWire::serverClose_data()
{
    QTest::addColumn<QString>("end");
    // True when the server ends a connection the session still considers live; false when the
    // session had already ended it itself.
    QTest::addColumn<bool>("unasked");
    QTest::addColumn<QString>("before");
    QTest::newRow("closed") << "close" << true << QString();
    QTest::newRow("reset by peer") << "reset" << true << QString();
    QTest::newRow("closed after Disconnect") << "close" << false << "disconnect";
    QTest::newRow("reset after Disconnect") << "reset" << false << "disconnect";
    QTest::newRow("closed after ERROR") << "close" << false << "error";
    // The server neither closes nor resets; the session must close on its own once its goodbye
    // wait expires.
    QTest::newRow("kept open after Disconnect") << "kept" << false << "disconnect";
    // Windows reports a reset met while writing the goodbye as a failed write.
    QTest::newRow("write failed after Disconnect") << "write failed" << false << "disconnect";
    QTest::newRow("write failed after ERROR") << "write failed" << false << "error";
}

void TestWire::serverClose()
{
    QFETCH(QString, end);
    QFETCH(QString, before);
    QFETCH(bool, unasked);
    connectSession();
    if (before == u"disconnect")
        m_session->disconnectFromServer();
    else if (before == u"error")
        m_server->exchange("ERROR :Closing link: (alice@h) [Ping timeout]\r\n");
    // Planted after the goodbye so an ended session can be checked to leave them untouched.
    m_session->members().add(QStringLiteral("@ann"));
    appendFormatted(m_session->topicBuffer(), u"topic");
    const QStringList shown = roomLines(m_session->roomBuffer());
    // Cleared so only presenter calls caused by the server's end are compared below.
    m_presenter.calls.clear();
    QVERIFY(m_session->isConnected() == unasked);

    if (end == u"reset")
        m_server->resetClient();
    else if (end == u"close")
        m_server->closeClient();
    else if (end == u"write failed")
        emit m_session->connection().socket().errorOccurred(QAbstractSocket::NetworkError);
    // A server that keeps the connection after the goodbye has it closed for it.
    QTRY_VERIFY_WITH_TIMEOUT(m_session->connection().isClosed(),
                             int(IrcSession::GoodbyeTimeout.count()) + 2000);
    QVERIFY(!m_session->isConnected());
    // Whatever way the connection ended, the keep-alive timer must be stopped too.
    QVERIFY(!m_session->keepAlive().isActive());
    if (!unasked) { // the session ended already: nothing more is shown or reset
        QCOMPARE(roomLines(m_session->roomBuffer()), shown);
        QCOMPARE(m_presenter.calls, QStringList());
        return;
    }
    // Exactly one line is added for an unasked close, and the member list and topic are cleared as
    // for a socket error.
    QCOMPARE(roomLines(m_session->roomBuffer()),
             shown + QStringList{u" *** The server closed the connection."_qs});
    QCOMPARE(m_presenter.calls, (QStringList{"commands 1 0", "moderator 0"}));
    QCOMPARE(m_presenter.userCount, u"Total Users = [0]"_qs);
    QCOMPARE(m_session->members().count(), 0);
    QCOMPARE(m_session->topicBuffer().lineCount(), 0);
}

void TestWire::typingWhileNotConnected_data()
{
    QTest::addColumn<QString>("state");
    // The empty state means connectToServer is never called.
    QTest::newRow("never connected") << "";
    QTest::newRow("connecting") << "connecting";
    QTest::newRow("after Disconnect") << "disconnect";
    QTest::newRow("after ERROR") << "error";
    QTest::newRow("after the server closed") << "closed";
}

void TestWire::typingWhileNotConnected()
{
    QFETCH(QString, state);
    if (state == u"connecting") {
        m_session->connectToServer();
    } else if (!state.isEmpty()) {
        connectSession();
        if (state == u"disconnect")
            m_session->disconnectFromServer();
        else if (state == u"error")
            m_server->exchange("ERROR :Closing link: (alice@h) [Ping timeout]\r\n");
        else
            m_server->closeClient();
        // The session must report disconnected before the composer is tried; the socket may still
        // be open for the disconnect and error rows.
        QTRY_VERIFY(!m_session->isConnected());
        // Drains whatever the goodbye or ERROR exchange left in flight, so the later check sees
        // only bytes caused by the composer.
        m_server->receivedSettled();
        m_server->clearReceived();
    }
    RoomFormatting formatting;
    RoomComposer composer(*m_session, formatting);
    ChatBuffer privateView;
    const QStringList roomBefore = roomLines(m_session->roomBuffer());

    // Each attempt is refused with one line where it was made; nothing is echoed.
    QVERIFY(!composer.sendRoomMessage(u"hello"_qs));
    QVERIFY(!composer.sendPrivateMessage(privateView, u"bob"_qs, u"psst"_qs));
    QVERIFY(!composer.sendAct(u"waves"_qs));
    // sendSayAction reports refusal by returning an empty string rather than false.
    QCOMPARE(composer.sendSayAction(0, u"bob"_qs), QString());
    const QString notSent = u" *** Not sent: you are not connected to the server."_qs;
    QCOMPARE(roomLines(m_session->roomBuffer()), roomBefore + QStringList(3, notSent));
    // The private message's refusal goes to the private view it was sent from, not to the room.
    QCOMPARE(roomLines(privateView), QStringList{notSent});
    // The first refusal line sits at index roomBefore.size(), right after what was shown before.
    QCOMPARE(m_session->roomBuffer().lineRuns(roomBefore.size()).front().colour, paletteColour(4));
    // For these two rows the socket is still open, so an empty capture proves the composer wrote
    // nothing.
    if (state == u"disconnect" || state == u"error")
        QCOMPARE(m_server->receivedSettled(), QByteArray()); // the socket is open: nothing went out
    // Messages refused while connecting are not queued to go out once the connection is made.
    if (state == u"connecting") { // nothing waits to go out once the connection is made
        QVERIFY(m_server->acceptClient());
        QTRY_COMPARE(m_presenter.calls.last(), u"commands 0 1"_qs);
        QVERIFY(!m_server->receivedSettled().contains("PRIVMSG"));
    }
}

void TestWire::reconnectRegistersAgain()
{
    connectSession();
    // reconnect must register with the nick held in the variables now, not the one used at first
    // sign-in.
    m_vars.setOwnNick(QStringLiteral("alice2")); // as after a confirmed nick change
    m_session->reconnect();
    QCOMPARE(roomLines(m_session->roomBuffer()).last(),
             u" Connecting To The Server At 127.0.0.1 Please Wait"_qs);
    // The command set is switched off again while the new connection is being made.
    QCOMPARE(m_presenter.calls.last(), u"commands 0 0"_qs);
    QVERIFY(m_server->acceptClient());
    QVERIFY(m_server->receivedUntil(kUserLineTail).startsWith("CAP LS 302\nNICK alice2\nUSER "));
    QTRY_COMPARE(m_presenter.calls.last(), u"commands 0 1"_qs);
}

void TestWire::disconnectSaysGoodbye()
{
    connectSession();
    m_session->members().add(QStringLiteral("bob"));
    m_session->disconnectFromServer();
    // The string literal is split after \x03 so the following 4 is not read as part of the
    // hexadecimal escape.
    QCOMPARE(m_server->receivedUntil("\n"), QByteArray("QUIT :\x03"
                                                       "4Using Velmora Messenger Ver - 1.0\n"));
    // Compared from "commands 1 0" onward because earlier calls from sign-in are still in the
    // list.
    QCOMPARE(m_presenter.calls.mid(m_presenter.calls.indexOf(u"commands 1 0"_qs)),
             (QStringList{"commands 1 0", "moderator 0", "await 0"}));
    QCOMPARE(m_presenter.userCount, u"Total Users = [0]"_qs);
    // After QUIT the session waits for the server to close; it does not close the socket itself.
    QVERIFY(!m_session->connection().isClosed()); // the server closes it
}

void TestWire::endingTheProgramSaysGoodbye_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<bool>("serverReads");
    QTest::newRow("signed in") << true << true;
    QTest::newRow("signed in, the server reads nothing") << true << false;
    QTest::newRow("still connecting") << false << true;
}

// The program ends: the goodbye goes out first when there is a session, and the connection is
// closed at once, without waiting for the server.
void TestWire::endingTheProgramSaysGoodbye()
{
    QFETCH(bool, signedIn);
    QFETCH(bool, serverReads);
    // A signed-in session is expected to send QUIT; one still connecting has not registered and
    // must not.
    if (signedIn) {
        connectSession();
    } else {
        m_session->connectToServer();
        QVERIFY(m_server->acceptClient());
    }
    // With the server not reading, the QUIT may sit unsent; closeConnection must still return at
    // once.
    if (!serverReads)
        m_server->stopReading();
    QElapsedTimer ending;
    ending.start();
    m_session->closeConnection();
    // 100 ms bounds the call, well below any goodbye wait, so it cannot be waiting for the server.
    QCOMPARE_LT(ending.elapsed(), 100);
    QVERIFY(!m_session->isConnected());
    QVERIFY(m_session->connection().isClosed());
    if (!signedIn) {
        QVERIFY(!m_server->receivedSettled().contains("QUIT"));
        return;
    }
    if (serverReads) {
        // Split after \x03 for the same reason as in disconnectSaysGoodbye.
        const QByteArray quit = "QUIT :\x03"
                                "4Using Velmora Messenger Ver - 1.0\n";
        QCOMPARE(m_server->receivedUntil(quit), quit);
        // The server sees an orderly close only after the QUIT bytes reached it.
        QTRY_VERIFY(m_server->clientClosed()); // closed in order, after the goodbye
    }
}

void TestWire::connectionFailures_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("shown");
    QTest::newRow("host not found")
        << int(QAbstractSocket::HostNotFoundError) << u"Host not found"_qs
        << u"Valid name, no data record of requested type."_qs;
    QTest::newRow("refused") << int(QAbstractSocket::ConnectionRefusedError)
                             << u"Connection refused"_qs << u"Connection refused."_qs;
    QTest::newRow("timed out") << int(QAbstractSocket::SocketTimeoutError)
                               << u"Socket operation timed out"_qs << u"Connection timed out."_qs;
    QTest::newRow("network") << int(QAbstractSocket::NetworkError) << u"Network unreachable"_qs
                             << u"Network unreachable: Network unreachable"_qs;
    // Errors without their own text pass Qt's reason through unchanged.
    QTest::newRow("anything else in Qt's words")
        << int(QAbstractSocket::SocketResourceError) << u"Too many open files"_qs
        << u"Too many open files"_qs;
    // An empty reason falls back to a fixed text.
    QTest::newRow("without words")
        << int(QAbstractSocket::UnknownSocketError) << QString() << u"Connection failed."_qs;
}

// Only a host that cannot be found keeps the long-standing text; everything else says what
// happened.
void TestWire::connectionFailures()
{
    QFETCH(int, error);
    QFETCH(QString, reason);
    QFETCH(QString, shown);
    // connectionFailure is static, so these rows need no session or server.
    QCOMPARE(IrcSession::connectionFailure(QAbstractSocket::SocketError(error), reason), shown);
}

void TestWire::serverThatStopsReading()
{
    connectSession();
    ServerConnection &connection = m_session->connection();
    // Sampled after each received line is handled, that is right after its PONG was queued.
    qint64 peak = 0;
    QObject::connect(&connection, &ServerConnection::lineReceived, this,
                     [&] { peak = std::max(peak, connection.socket().bytesToWrite()); });
    // The client's replies now pile up in its own write queue because the server no longer drains
    // the socket.
    m_server->stopReading();
    // Each PING is 60008 bytes, so each PONG reply is 60007 bytes: "PONG :", the 60000 payload
    // bytes and LF.
    const QByteArray ping = "PING :" + QByteArray(60000, 'x') + "\r\n";
    // Room lines between the PINGs show that nothing after the closing line is handled.
    const QByteArray batch = (ping + ":bob!b@h PRIVMSG #velmora :still here\r\n").repeated(16);
    QDeadlineTimer deadline(8000);
    // Keeps feeding batches and pumping events until the session closes the connection or 8 s
    // pass.
    while (!connection.isClosed() && !deadline.hasExpired()) {
        m_server->send(batch);
        QCoreApplication::processEvents();
    }
    QVERIFY(connection.isClosed());
    // The queue filled up to the cap and never beyond it.
    QCOMPARE_GT(peak, ServerConnection::MaxQueuedBytes - ping.size());
    QCOMPARE_LE(peak, ServerConnection::MaxQueuedBytes);
    const ChatBuffer &room = m_session->roomBuffer();
    // The last room line must be the closing message, so none of the PRIVMSG lines sent after the
    // closing point were handled.
    QCOMPARE(room.lineText(room.lineCount() - 1),
             u" *** The server stopped reading what this program sends: connection closed."_qs);
    QCOMPARE(room.lineRuns(room.lineCount() - 1).front().colour, paletteColour(4));
    QVERIFY(!m_session->isConnected());
    QCOMPARE(m_presenter.calls.mid(m_presenter.calls.size() - 2),
             (QStringList{"commands 1 0", "moderator 0"}));

    // Connecting again starts clean: nothing of the last chunk of the closed connection is left.
    m_session->reconnect();
    QVERIFY(m_server->acceptClient());
    QVERIFY(m_server->receivedUntil(kUserLineTail).endsWith(kUserLineTail));
    // If leftover bytes of the old connection were still buffered, this line would not be the last
    // one shown.
    m_server->exchange(":srv 001 alice :Welcome back\r\n");
    QCOMPARE(room.lineText(room.lineCount() - 1), u" Welcome back"_qs);
}

void TestWire::silentServer_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("no answer") << QByteArray();
    QTest::newRow("answered") << QByteArray(":srv PONG srv :127.0.0.1\r\n");
}

void TestWire::silentServer()
{
    QFETCH(QByteArray, answer);
    using namespace std::chrono_literals;
    // Interval values are kept short so the test runs quickly; idle is the silence before a PING,
    // answerTime the wait for any reply to it.
    const auto idle = 150ms;
    const auto answerTime = 90ms;
    m_session->keepAlive().setIntervals(idle, answerTime);
    connectSession();
    QElapsedTimer silence;
    m_server->send(":srv 001 alice :Welcome\r\n");
    silence.start();
    const QByteArray ping = "PING :127.0.0.1\n";
    QCOMPARE(m_server->receivedUntil(ping), ping);
    // The PING must not come earlier than the idle interval after the last received line.
    QCOMPARE_GE(silence.elapsed(), idle.count());
    silence.restart();
    const QStringList shown = roomLines(m_session->roomBuffer());
    m_presenter.calls.clear();

    if (answer.isEmpty()) {
        QTRY_VERIFY(!m_session->isConnected());
        // Less a little for the time the PING took to arrive.
        QCOMPARE_GE(silence.elapsed(), (answerTime - 20ms).count());
        const QStringList lost{u" *** No answer from the server: the connection is lost."_qs};
        QCOMPARE(roomLines(m_session->roomBuffer()), shown + lost);
        QCOMPARE(m_session->roomBuffer().lineRuns(shown.size()).front().colour, paletteColour(4));
        // A lost connection gives the same presenter calls as a server close.
        QCOMPARE(m_presenter.calls, (QStringList{"commands 1 0", "moderator 0"}));
        QVERIFY(m_session->connection().isClosed());
        return;
    }
    // Answered, the watch goes on: the next PING comes after another silence, well past the
    // answer interval, and the answer itself shows nothing.
    m_server->clearReceived();
    // Any received line counts as an answer; the PONG itself is not shown.
    m_server->send(answer);
    // The next PING arriving proves the keep-alive was rearmed rather than stopped.
    QCOMPARE(m_server->receivedUntil(ping), ping);
    QVERIFY(m_session->isConnected());
    QCOMPARE(roomLines(m_session->roomBuffer()), shown);
    QCOMPARE(m_presenter.calls, QStringList());
}

QTEST_GUILESS_MAIN(TestWire)
#include "tst_wire.moc"
