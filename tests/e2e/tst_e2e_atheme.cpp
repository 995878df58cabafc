/*
 * Starts one IRC network with Atheme services for all rows, skipping the whole case when the
 * daemon is missing. Each row registers its own nick with the password formed as the nick plus
 * "-secret", then signs in with the row's password. The room log is waited on for Atheme's answer,
 * and the presenter calls that must and must not follow are checked before the session disconnects
 * and the connection is seen closed.
 */
#include "support/ircnetwork.h"
#include "support/recordedsession.h"

#include <QtTest>

// NickServ identification with Atheme's services, whose words differ from Anope's: the login
// password answers Atheme's prompt once, and a wrong one asks the user again.
class TestEndToEndAtheme : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void identification_data();
    void identification();

private:
    IrcNetwork m_network;
};

void TestEndToEndAtheme::initTestCase()
{
    // Only the services field is set; the remaining options keep their defaults.
    const IrcNetwork::Options options{.services = IrcNetwork::Services::Atheme};
    // missingDaemon returns an empty string when everything needed is installed; otherwise its
    // text becomes the skip reason.
    if (const QString missing = IrcNetwork::missingDaemon(options); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    QVERIFY2(m_network.start(options), qPrintable(m_network.lastError()));
}

void TestEndToEndAtheme::identification_data()
{
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("answer");       // what Atheme says in the room view
    QTest::addColumn<QStringList>("mustCall"); // window calls that follow it
    QTest::addColumn<QString>("mustNotCall");
    // dana's row password equals the registered dana-secret, so identification succeeds.
    QTest::newRow("right password")
        << u"dana"_qs << u"dana-secret"_qs << u"You are now identified for"_qs
        << QStringList{u"channel"_qs} << u"password"_qs;
    // erin is registered as erin-secret, so not-this is refused and the user is asked again.
    QTest::newRow("wrong password") << u"erin"_qs << u"not-this"_qs << u"Invalid password for"_qs
                                    << QStringList{u"await 1"_qs, u"password"_qs} << u"channel"_qs;
}

void TestEndToEndAtheme::identification()
{
    QFETCH(QString, nick);
    QFETCH(QString, password);
    QFETCH(QString, answer);
    QFETCH(QStringList, mustCall);
    QFETCH(QString, mustNotCall);
    // The registered password is derived from the nick, so the row's password decides the outcome.
    QVERIFY(m_network.registerNick(nick, nick.toUtf8() + "-secret"));

    SessionVariables variables{nick, password, u"#velmora"_qs};
    RecordedSession recorded(variables, m_network.host(), m_network.port());
    IrcSession &session = recorded.session;
    const RecordingPresenter &presenter = recorded.presenter;
    const RecordingLog &roomLog = recorded.roomLog;
    session.connectToServer();

    // Waits up to 20 s, since the answer depends on the live services replying.
    QVERIFY(roomLog.waitForLineWith(answer, 20000));
    QVERIFY(variables.password().isEmpty()); // sent once, then forgotten
    for (const QString &call : mustCall)
        QTRY_VERIFY(presenter.calls.contains(call));
    // Checked only after the awaited calls arrive, so the call that must not happen had its chance
    // to appear.
    QVERIFY(!presenter.calls.contains(mustNotCall));

    session.disconnectFromServer();
    // The server closes the connection after QUIT; QTRY_VERIFY waits for that close.
    QTRY_VERIFY(session.connection().isClosed());
}

QTEST_GUILESS_MAIN(TestEndToEndAtheme)
#include "tst_e2e_atheme.moc"
