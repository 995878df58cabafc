#include "irc/ircsession.h"
#include "session/sessionvariables.h"
#include "support/ircclient.h"
#include "support/ircnetwork.h"
#include "support/sessionrecorder.h"
#include "support/wiretap.h"

#include <QtTest>

// Signing in with SASL against a real InspIRCd whose "sasl" capability the services answer,
// Anope's or Atheme's: a registered nick is identified before it joins, and the password never
// goes to NickServ; a wrong password falls back to NickServ, which says it is wrong. The
// session's bytes pass through a tap so the test sees exactly what reached the server.
class TestEndToEndSasl : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void signsInIdentifiedWithoutNickServ_data();
    void signsInIdentifiedWithoutNickServ();
    void wrongPasswordFallsBackToNickServ_data();
    void wrongPasswordFallsBackToNickServ();

private:
    // Each row names its services; their network is started on first use and kept for the
    // rows after it. False when it does not start.
    bool useNetwork(IrcNetwork::Services services);
    void startSession(const QString &nick, const QString &password);
    bool roomShows(const QString &text, int timeoutMs = 20000);
    QByteArray wire() const { return m_tap->clientSent(); }

    IrcNetwork m_anope;
    IrcNetwork m_atheme;
    IrcNetwork *m_network = nullptr;
    SessionVariables m_vars;
    RecordingPresenter m_presenter;
    RecordingLog m_roomLog;
    std::unique_ptr<WireTap> m_tap;
    std::unique_ptr<IrcSession> m_session;
};

namespace {

IrcNetwork::Options saslOptions(IrcNetwork::Services services)
{
    return {.services = services, .withSasl = true};
}

} // namespace

bool TestEndToEndSasl::useNetwork(IrcNetwork::Services services)
{
    m_network = services == IrcNetwork::Services::Atheme ? &m_atheme : &m_anope;
    return m_network->isRunning() || m_network->start(saslOptions(services));
}

void TestEndToEndSasl::cleanup()
{
    if (m_session) {
        m_session->disconnectFromServer();
        // The server has the goodbye once it closes the connection.
        QTRY_VERIFY(m_session->connection().isClosed());
    }
    m_session.reset();
    m_tap.reset();
    m_presenter = RecordingPresenter();
    m_roomLog.lines.clear();
}

void TestEndToEndSasl::startSession(const QString &nick, const QString &password)
{
    m_tap = std::make_unique<WireTap>(m_network->host(), m_network->port());
    m_vars = SessionVariables{nick, password, QStringLiteral("#velmora"), 0};
    m_session = std::make_unique<IrcSession>(m_vars);
    m_session->setPresenter(&m_presenter);
    m_session->roomBuffer().setLog(&m_roomLog);
    m_session->setServer(m_network->host(), m_tap->port());
    m_session->connectToServer();
}

bool TestEndToEndSasl::roomShows(const QString &text, int timeoutMs)
{
    return m_roomLog.waitForLineWith(text, timeoutMs);
}

void TestEndToEndSasl::signsInIdentifiedWithoutNickServ_data()
{
    QTest::addColumn<IrcNetwork::Services>("services");
    QTest::newRow("Anope") << IrcNetwork::Services::Anope;
    QTest::newRow("Atheme") << IrcNetwork::Services::Atheme;
}

void TestEndToEndSasl::signsInIdentifiedWithoutNickServ()
{
    QFETCH(IrcNetwork::Services, services);
    if (const QString missing = IrcNetwork::missingDaemon(saslOptions(services));
        !missing.isEmpty())
        QSKIP(qPrintable(missing));
    QVERIFY2(useNetwork(services), qPrintable(m_network->lastError()));
    QVERIFY(m_network->registerNick(QStringLiteral("sasha"), "sasha-secret"));
    startSession(QStringLiteral("sasha"), QStringLiteral("sasha-secret"));
    QVERIFY(roomShows(QStringLiteral("You are now logged in as sasha")));
    QVERIFY(roomShows(QStringLiteral("SASL authentication successful")));
    QVERIFY(roomShows(u"have joined \x02#velmora"_qs));
    QVERIFY(m_vars.password().isEmpty());

    // The server counts the session as signed in to the nick's account.
    IrcClient watcher;
    QVERIFY(watcher.connectAndRegister(m_network->host(), m_network->port(), u"watcher"_qs));
    watcher.send("WHOIS sasha");
    QVERIFY(watcher.waitForLine(QRegularExpression(u"^:\\S+ 330 watcher sasha sasha :"_qs)));

    const QByteArray sent = wire();
    QVERIFY2(sent.startsWith("CAP LS 302\nNICK sasha\n"), sent.constData());
    // SASL is asked for with whatever else the server offers that the program uses.
    QVERIFY2(QRegularExpression(u"\nCAP REQ :[^\n]*\\bsasl\\b[^\n]*\nAUTHENTICATE PLAIN\n"_qs)
                 .match(QString::fromUtf8(sent))
                 .hasMatch(),
             sent.constData());
    QVERIFY2(sent.contains("\nCAP END\n"), sent.constData());
    QVERIFY2(!sent.toLower().contains("nickserv"), sent.constData());
    QVERIFY2(!sent.contains("sasha-secret"), sent.constData()); // only inside the credentials
    QVERIFY(!m_presenter.calls.contains(u"password"_qs));
    QVERIFY(!m_presenter.calls.contains(u"await 1"_qs));
}

void TestEndToEndSasl::wrongPasswordFallsBackToNickServ_data()
{
    QTest::addColumn<IrcNetwork::Services>("services");
    QTest::addColumn<QString>("refusal"); // NickServ's answer to the wrong password
    QTest::newRow("Anope") << IrcNetwork::Services::Anope << u"Password incorrect."_qs;
    QTest::newRow("Atheme") << IrcNetwork::Services::Atheme << u"Invalid password for"_qs;
}

void TestEndToEndSasl::wrongPasswordFallsBackToNickServ()
{
    QFETCH(IrcNetwork::Services, services);
    QFETCH(QString, refusal);
    if (const QString missing = IrcNetwork::missingDaemon(saslOptions(services));
        !missing.isEmpty())
        QSKIP(qPrintable(missing));
    QVERIFY2(useNetwork(services), qPrintable(m_network->lastError()));
    QVERIFY(m_network->registerNick(QStringLiteral("sandy"), "sandy-secret"));
    startSession(QStringLiteral("sandy"), QStringLiteral("not-it"));
    QVERIFY(roomShows(QStringLiteral("SASL authentication failed")));
    QVERIFY(roomShows(refusal));
    QTRY_VERIFY(m_presenter.calls.contains(u"password"_qs));
    QVERIFY(m_presenter.calls.contains(u"await 1"_qs));
    QVERIFY(m_vars.password().isEmpty()); // sent to NickServ once, then forgotten

    const QByteArray sent = wire();
    QVERIFY2(sent.contains("AUTHENTICATE PLAIN\n"), sent.constData());
    const qsizetype capEnd = sent.indexOf("\nCAP END\n");
    const qsizetype identify = sent.indexOf("\nnickserv identify not-it\n");
    QVERIFY2(capEnd > 0 && identify > capEnd, sent.constData());
    QCOMPARE(sent.count("nickserv identify"), 1);
}

QTEST_GUILESS_MAIN(TestEndToEndSasl)
#include "tst_e2e_sasl.moc"
