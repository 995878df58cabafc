#include "session/sessionvariables.h"
#include "startup/loginwindow.h"
#include "startuptesting.h"

#include <QLabel>
#include <QLineEdit>

using namespace startuptest;

// The saved password belongs to the server it was saved for: a start for another server shows
// that server and neither fills in, sends nor forgets the saved password; Connect leaves the
// stored values the user did not change as they were.
class TestLoginServer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_home.setUp()); }
    void init() { m_home.startTest(); }

    void savedLoginStaysWithItsServer_data();
    void savedLoginStaysWithItsServer();
    void passwordSavedForAnotherServerStaysThere();
    void comingBackSavesNoPasswordForAnotherServer();
    void serverPasswordStaysWithItsServer();

private:
    TemporaryHome m_home;
};

namespace {

QLabel *serverLine(QWidget *login)
{
    return login->findChild<QLabel *>(u"lblserver"_qs);
}

} // namespace

void TestLoginServer::savedLoginStaysWithItsServer_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port"); // 0: the port follows the choice of TLS
    QTest::addColumn<bool>("tls");
    QTest::addColumn<QString>("password"); // in the box and sent
    QTest::addColumn<QString>("line");     // the server shown, or nothing

    QTest::newRow("the network's") << "irc.velmora.chat" << 0 << false << "pw" << QString();
    QTest::newRow("the network's over TLS") << "irc.velmora.chat" << 0 << true << "pw" << QString();
    QTest::newRow("the network's in capitals")
        << "IRC.VELMORA.CHAT" << 6667 << false << "pw" << QString();
    QTest::newRow("a link's server") << "localhost" << 6699 << false << ""
                                     << "Server: localhost:6699, not encrypted";
    QTest::newRow("the network's host, another port")
        << "irc.velmora.chat" << 6699 << false << ""
        << "Server: irc.velmora.chat:6699, not encrypted";
    QTest::newRow("another server over TLS") << "irc.example.net" << 0 << true << ""
                                             << "Server: irc.example.net:6697, TLS";
    QTest::newRow("an IPv6 server") << "::1" << 7000 << false << ""
                                    << "Server: [::1]:7000, not encrypted";
}

void TestLoginServer::savedLoginStaysWithItsServer()
{
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(bool, tls);
    QFETCH(QString, password);
    QFETCH(QString, line);
    QVERIFY(store(u"username"_qs, u"alice"_qs));
    QVERIFY(store(u"password"_qs, u"pw"_qs));
    QVERIFY(store(u"tls"_qs, u"0"_qs));

    SessionVariables vars;
    const StartServer server{host, port ? quint16(port) : quint16(6667), port == 0};
    LoginWindow login(vars, server);
    if (tls)
        login.offerSecureConnection();
    QVERIFY(showActive(&login));
    QCOMPARE(box(&login, "txtnick")->text(), u"alice"_qs);
    QVERIFY(check(&login, "remme")->isChecked());
    QCOMPARE(box(&login, "txtpwd")->text(), password);
    QCOMPARE(check(&login, "rempwd")->isChecked(), !password.isEmpty());
    QLabel *shown = serverLine(&login);
    QCOMPARE(shown && shown->isVisible() ? shown->text() : QString(), line);
    if (shown) {
        // Above the boxes, where it is read before the password.
        QVERIFY(shown->geometry().bottom() < box(&login, "txtpwd")->geometry().top());
        click(&login, "chktls");
        QCOMPARE(shown->text().endsWith(u", TLS"_qs), !tls);
    }

    click(&login, "cmdok");
    QCOMPARE(vars.ownNick(), u"alice"_qs);
    QCOMPARE(vars.password(), password);
    QCOMPARE(stored(u"username"_qs), u"alice"_qs);
    QCOMPARE(stored(u"password"_qs), u"pw"_qs);
    // The choice of TLS stored is the network's own server's.
    QCOMPARE(stored(u"tls"_qs), line.isEmpty() && tls ? u"1"_qs : u"0"_qs);
}

// A password typed and saved for another server is that server's: the network's window does
// not fill it in, and it is filled in again for its own server.
void TestLoginServer::passwordSavedForAnotherServerStaysThere()
{
    QVERIFY(store(u"password"_qs, u"pw"_qs));
    const StartServer elsewhere{u"localhost"_qs, 6699, false};
    {
        SessionVariables vars;
        LoginWindow login(vars, elsewhere);
        QVERIFY(showActive(&login));
        retype(box(&login, "txtnick"), u"bob"_qs);
        retype(box(&login, "txtpwd"), u"typed"_qs);
        // Typing forgets only this server's password, and there is none.
        QCOMPARE(stored(u"password"_qs), u"pw"_qs);
        click(&login, "rempwd");
        QCOMPARE(stored(u"password"_qs), u"typed"_qs);
        QCOMPARE(stored(u"passwordserver"_qs), u"localhost:6699"_qs);
        click(&login, "cmdok");
        QCOMPARE(vars.password(), u"typed"_qs);
    }
    SessionVariables vars;
    LoginWindow network(vars);
    QCOMPARE(box(&network, "txtpwd")->text(), QString());
    LoginWindow again(vars, elsewhere);
    QCOMPARE(box(&again, "txtpwd")->text(), u"typed"_qs);
}

// Coming back to the window ticks "Save Password" for the network's own server when a password
// is in the box; for another server a typed password is saved only when the user ticks it.
void TestLoginServer::comingBackSavesNoPasswordForAnotherServer()
{
    QVERIFY(store(u"password"_qs, u"pw"_qs));
    SessionVariables vars;
    LoginWindow login(vars, StartServer{u"localhost"_qs, 6699, false});
    QVERIFY(showActive(&login));
    retype(box(&login, "txtpwd"), u"typed"_qs);
    QWidget other;
    QVERIFY(showActive(&other));
    login.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &login);
    QVERIFY(box(&login, "txtpwd")->hasFocus());
    QVERIFY(!check(&login, "rempwd")->isChecked());
    QCOMPARE(stored(u"password"_qs), u"pw"_qs);
    QCOMPARE(stored(u"passwordserver"_qs), Missing);
}

// A bouncer's own password: hidden until asked for, saved with "Save Password" for the server
// it was typed for, and filled in again only for that server (another port is another server).
void TestLoginServer::serverPasswordStaysWithItsServer()
{
    const StartServer bouncer{u"localhost"_qs, 6699, false};
    {
        SessionVariables vars;
        LoginWindow login(vars, bouncer);
        QVERIFY(showActive(&login));
        QLineEdit *serverBox = box(&login, "txtserverpassword");
        QVERIFY(!serverBox->isVisible());
        click(&login, "cmdserverpassword");
        QVERIFY(serverBox->isVisible());
        QVERIFY(serverBox->hasFocus());
        QCOMPARE(serverBox->echoMode(), QLineEdit::Password);
        retype(box(&login, "txtnick"), u"bob"_qs);
        QTest::keyClicks(serverBox, u"me/net:s3cret"_qs);
        click(&login, "rempwd");
        click(&login, "cmdok");
        QCOMPARE(login.serverPassword(), u"me/net:s3cret"_qs);
        QCOMPARE(stored(u"serverpassword"_qs), u"me/net:s3cret"_qs);
        QCOMPARE(stored(u"serverpasswordserver"_qs), u"localhost:6699"_qs);
        // Never taken for the nickname's password.
        QCOMPARE(vars.password(), QString());
    }
    const auto shownFor = [](const StartServer &server) {
        SessionVariables vars;
        LoginWindow login(vars, server);
        if (!showActive(&login))
            return u"not shown"_qs;
        QLineEdit *serverBox = box(&login, "txtserverpassword");
        return serverBox->isVisible() ? serverBox->text() : u"hidden"_qs;
    };
    QCOMPARE(shownFor(bouncer), u"me/net:s3cret"_qs);
    QCOMPARE(shownFor(StartServer{}), u"hidden"_qs);
    QCOMPARE(shownFor(StartServer{u"localhost"_qs, 6698, false}), u"hidden"_qs);

    // Connecting without "Save Password" forgets it.
    SessionVariables vars;
    LoginWindow login(vars, bouncer);
    QVERIFY(showActive(&login));
    retype(box(&login, "txtnick"), u"bob"_qs);
    QVERIFY(!check(&login, "rempwd")->isChecked());
    click(&login, "cmdok");
    QCOMPARE(login.serverPassword(), u"me/net:s3cret"_qs);
    QCOMPARE(stored(u"serverpassword"_qs), QString());
}

QTEST_MAIN(TestLoginServer)
#include "tst_loginserver.moc"
