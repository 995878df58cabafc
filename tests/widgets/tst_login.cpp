/*
 * Drives the launcher and login windows on their own and checks their signals, what they write
 * into SessionVariables and what they store. initTestCase sets up a TemporaryHome and routes http
 * and https links to a UrlCatcher instead of the desktop browser. init starts each test afresh in
 * that home and forgets earlier links, and cleanupTestCase removes the handlers. Each test builds
 * its own TrayIcon, LauncherWindow or LoginWindow on the stack and shows it active. It then acts
 * through the startuptest helpers (click, retype, box, named, check) and reads the results from
 * QSignalSpy counts, widget state and stored values.
 */
#include "controls/trayicon.h"
#include "controls/xpbutton.h"
#include "session/sessionvariables.h"
#include "startup/launcherwindow.h"
#include "startup/loginwindow.h"
#include "startuptesting.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QWindow>

using namespace startuptest;

// Stands in for the desktop's browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Every link opened, in order; cleared in init so each test sees only its own.
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this by its name, "open", with the URL. It must therefore stay a slot
    // taking a const QUrl reference.
    void open(const QUrl &url) { urls << url; }
};

// The launcher and the login window on the way into the room: signing in, refusals, the room,
// guests, activation and leaving. What the login window remembers is in tst_loginmemory.
class TestLogin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void launcherSignIn();
    void launcherExit_data();
    void launcherExit();
    void launcherCredit();
    void keyboardOnly();
    void placement_data();
    void placement();
    void refusals_data();
    void refusals();
    void connectSetsSession_data();
    void connectSetsSession();
    void roomIsPickedFromTheList();
    void guestNicknames();
    void reactivation_data();
    void reactivation();
    void closingEndsTheProgram_data();
    void closingEndsTheProgram();

private:
    // Set up once for the test case and started again for each test in init.
    TemporaryHome m_home;
    UrlCatcher m_browser;
};

void TestLogin::initTestCase()
{
    // A failure here stops the whole test case, since every test stores and reads through this
    // home.
    QVERIFY(m_home.setUp());
    // Both schemes are caught, so no link the launcher opens reaches a real browser.
    for (const QString &scheme : {QStringLiteral("http"), QStringLiteral("https")})
        QDesktopServices::setUrlHandler(scheme, &m_browser, "open");
}

void TestLogin::init()
{
    m_home.startTest();
    m_browser.urls.clear();
}

void TestLogin::cleanupTestCase()
{
    // The handlers hold a pointer to m_browser, so they are removed before the test object goes
    // away.
    for (const QString &scheme : {QStringLiteral("http"), QStringLiteral("https")})
        QDesktopServices::unsetUrlHandler(scheme);
}

void TestLogin::launcherSignIn()
{
    TrayIcon tray;
    LauncherWindow launcher(tray);
    QSignalSpy signIn(&launcher, &LauncherWindow::signInRequested);
    QSignalSpy exit(&launcher, &LauncherWindow::exitRequested);
    QVERIFY(showActive(&launcher));
    QCOMPARE(tray.phase(), TrayIcon::Phase::Launcher);
    QCOMPARE(named<QLabel>(&launcher, "lbl")->text(), QStringLiteral("Click Me To\nSign In"));

    // Clicking the sign-in label hides the launcher, takes the tray out of its launcher phase and
    // emits exactly one signInRequested, with no exit.
    click(&launcher, "lbl");
    QVERIFY(!launcher.isVisible());
    QCOMPARE(tray.phase(), TrayIcon::Phase::None);
    QCOMPARE(signIn.count(), 1);
    QCOMPARE(exit.count(), 0);
}

void TestLogin::launcherExit_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Exit label") << "Label4";
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("closed by the window system") << "close";
}

void TestLogin::launcherExit()
{
    QFETCH(QString, how);

    TrayIcon tray;
    LauncherWindow launcher(tray);
    QSignalSpy signIn(&launcher, &LauncherWindow::signInRequested);
    QSignalSpy exit(&launcher, &LauncherWindow::exitRequested);
    QVERIFY(showActive(&launcher));

    // All three ways out must leave the tray with no phase and emit exitRequested once, never
    // signInRequested.
    if (how == u"Esc")
        QTest::keyClick(&launcher, Qt::Key_Escape);
    else if (how == u"close")
        launcher.close();
    else
        click(&launcher, "Label4");
    QCOMPARE(tray.phase(), TrayIcon::Phase::None);
    QCOMPARE(exit.count(), 1);
    QCOMPARE(signIn.count(), 0);
}

// Into the room without the mouse: Enter on the launcher, the login window's boxes in the order
// they read, Enter to connect.
void TestLogin::keyboardOnly()
{
    TrayIcon tray;
    LauncherWindow launcher(tray);
    QSignalSpy signIn(&launcher, &LauncherWindow::signInRequested);
    QVERIFY(showActive(&launcher));
    // Enter on the launcher does the same as clicking its sign-in label.
    QTest::keyClick(&launcher, Qt::Key_Return);
    QCOMPARE(signIn.count(), 1);
    QVERIFY(!launcher.isVisible());

    QVERIFY(store(QStringLiteral("password"), QStringLiteral("pw")));
    SessionVariables vars;
    LoginWindow login(vars);
    QSignalSpy connectRequested(&login, &LoginWindow::connectRequested);
    QVERIFY(showActive(&login));
    QCOMPARE(QApplication::focusWidget(), box(&login, "txtnick"));
    // Ten stops and then back round to the nickname box, so the walk also checks the wrap from
    // cancel to txtnick.
    const QStringList order = {"txtpwd", "echa",   "autonick", "remme",
                               "rempwd", "las",    "chktls",   "cmdserverpassword",
                               "cmdok",  "cancel", "txtnick"};
    for (const QString &name : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), name);
    }
    // Opened, the server password box takes the button's place in the order.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    // Three Backtabs from txtnick step back over cancel and cmdok to the server password button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget()->objectName(), u"cmdserverpassword"_qs);
    // Space presses the button. The box it opens takes focus and sits in the button's place, so
    // Tab next reaches cmdok.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(QApplication::focusWidget()->objectName(), u"txtserverpassword"_qs);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), u"cmdok"_qs);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Two Tabs from cmdok, through cancel, wrap to the nickname box, where Enter then connects.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), box(&login, "txtnick"));
    QTest::keyClicks(QApplication::focusWidget(), u"carol"_qs);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(connectRequested.count(), 1);
    QCOMPARE(vars.ownNick(), u"carol"_qs);
}

void TestLogin::launcherCredit()
{
    TrayIcon tray;
    LauncherWindow launcher(tray);
    QVERIFY(showActive(&launcher));
    auto *credit = named<QLabel>(&launcher, "Label1");
    const auto colour = [credit] { return credit->palette().color(QPalette::WindowText); };

    QEvent enter(QEvent::Enter);
    // The events are sent directly rather than by moving the mouse. Hovering turns the credit
    // orange, and leaving turns it white.
    QApplication::sendEvent(credit, &enter);
    QCOMPARE(colour(), QColor(255, 128, 0));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(credit, &leave);
    QCOMPARE(colour(), QColor(Qt::white));

    // A drag that starts on the credit line moves the window and opens nothing.
    const QPoint middle = credit->rect().center();
    QTest::mousePress(credit, Qt::LeftButton, {}, middle);
    // Moving further than the drag distance makes the press a drag, so its release opens no link
    // even though it ends where it started.
    QTest::mouseMove(credit, middle + QPoint(QApplication::startDragDistance() + 5, 0));
    QTest::mouseRelease(credit, Qt::LeftButton, {}, middle);
    QVERIFY(m_browser.urls.isEmpty());

    QTest::mouseClick(credit, Qt::LeftButton);
    // A plain click opens the site exactly once, and the launcher stays in its phase.
    QCOMPARE(m_browser.urls, QList<QUrl>{LauncherWindow::siteUrl()});
    QCOMPARE(tray.phase(), TrayIcon::Phase::Launcher);
}

void TestLogin::placement_data()
{
    QTest::addColumn<QPoint>("launcherAt");
    QTest::addColumn<bool>("clamped");
    QTest::newRow("middle of the screen") << QPoint(300, 300) << false;
    // A launcher near the corner would put the login window above and left of the screen, so it is
    // clamped.
    QTest::newRow("top-left corner") << QPoint(5, 5) << true;
}

void TestLogin::placement()
{
    QFETCH(QPoint, launcherAt);
    QFETCH(bool, clamped);

    TrayIcon tray;
    LauncherWindow launcher(tray);
    launcher.move(launcherAt);
    SessionVariables vars;
    LoginWindow login(vars);
    login.setLauncher(&launcher);

    const QScreen *screen = launcher.screen();
    // 300 and 800 twips, at 1440 per inch, in pixels at the screen's logical DPI. At 96 dpi that
    // is 20 and 53 (800*96/1440 = 53.3, rounded), so the login window is expected 20 left of and
    // 53 above the launcher.
    const QPoint twipsAway(qRound(300 * screen->logicalDotsPerInchX() / 1440),
                           qRound(800 * screen->logicalDotsPerInchY() / 1440));
    QVERIFY(twipsAway.x() > 0 && twipsAway.y() > 0);
    const QPoint expected =
        clamped ? screen->availableGeometry().topLeft() : launcherAt - twipsAway;
    // Guards the test's own premise: the expected place keeps the whole login window on the
    // available screen.
    QVERIFY(screen->availableGeometry().contains(QRect(expected, login.size())));
    QCOMPARE(login.pos(), expected);
}

void TestLogin::refusals_data()
{
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QString>("message"); // empty: accepted
    const QString spaces = QStringLiteral("Nickname shouldn't contain spaces.");
    // An empty message marks an accepted nick. Only spaces are refused; a tab inside the nick
    // passes.
    QTest::newRow("empty") << ""
                           << "Please enter the nick first.";
    QTest::newRow("a single blank") << " " << spaces;
    QTest::newRow("blank inside") << "bo b" << spaces;
    QTest::newRow("trailing blank") << "bob " << spaces;
    QTest::newRow("tab") << "bo\tb"
                         << "";
    QTest::newRow("plain") << "bob"
                           << "";
}

void TestLogin::refusals()
{
    QFETCH(QString, nick);
    QFETCH(QString, message);

    SessionVariables vars;
    LoginWindow login(vars);
    QSignalSpy connected(&login, &LoginWindow::connectRequested);
    QVERIFY(showActive(&login));
    retype(box(&login, "txtnick"), nick);
    // Confirms the box kept the nick exactly, blanks and tab included, before it is judged.
    QCOMPARE(box(&login, "txtnick")->text(), nick);
    retype(box(&login, "txtpwd"), QStringLiteral("pw"));
    QTest::mouseClick(named<XPButton>(&login, "cmdok"), Qt::LeftButton);
    // The room is handed over with an accepted nick only.
    QCOMPARE(vars.room(), message.isEmpty() ? QStringLiteral("#velmora") : QString());

    if (message.isEmpty()) {
        QVERIFY(!shownMessage(&login));
        QCOMPARE(connected.count(), 1);
        QCOMPARE(vars.ownNick(), nick);
        return;
    }
    QMessageBox *shown = shownMessage(&login);
    QVERIFY(shown);
    QCOMPARE(shown->text(), message);
    QCOMPARE(shown->windowTitle(), QStringLiteral("Nick Error"));
    QCOMPARE(shown->icon(), QMessageBox::Information);
    QCOMPARE(shown->standardButtons(), QMessageBox::Ok);
    QCOMPARE(connected.count(), 0);
    // A refused attempt writes nothing under "number" and leaves the session's nick empty.
    QCOMPARE(stored(QStringLiteral("number")), Missing);
    QCOMPARE(vars.ownNick(), QString());

    // Back from its own message, the window does not save the password nobody asked it to.
    QTRY_COMPARE(QApplication::activeWindow(), shown);
    QTest::mouseClick(shown->button(QMessageBox::Ok), Qt::LeftButton);
    login.activateWindow(); // as the window system hands activation back
    QTRY_COMPARE(QApplication::activeWindow(), &login);
    QVERIFY(login.isVisible());
    // Returning from its own message box must not count as coming back from another window of the
    // program, which, as reactivation shows, ticks rempwd and stores the typed password.
    QVERIFY(!check(&login, "rempwd")->isChecked());
    QCOMPARE(stored(QStringLiteral("password")), Missing);
}

void TestLogin::connectSetsSession_data()
{
    QTest::addColumn<QString>("how");
    // All three ways must connect once, hide the window and fill the session with the nick,
    // password and default room.
    QTest::newRow("Connect button") << "cmdok";
    QTest::newRow("Enter in the nickname box") << "txtnick";
    QTest::newRow("Enter in the password box") << "txtpwd";
}

void TestLogin::connectSetsSession()
{
    QFETCH(QString, how);

    SessionVariables vars;
    LoginWindow login(vars);
    QSignalSpy connected(&login, &LoginWindow::connectRequested);
    QSignalSpy cancelled(&login, &LoginWindow::cancelRequested);
    QVERIFY(showActive(&login));
    retype(box(&login, "txtnick"), QStringLiteral("bob"));
    retype(box(&login, "txtpwd"), QStringLiteral("hunter2"));
    // The password box masks its text, one asterisk for each of the seven characters.
    QCOMPARE(box(&login, "txtpwd")->displayText(), QStringLiteral("*******"));

    if (how == u"cmdok")
        click(&login, "cmdok");
    else
        QTest::keyClick(box(&login, qPrintable(how)), Qt::Key_Return);
    QCOMPARE(connected.count(), 1);
    QCOMPARE(cancelled.count(), 0);
    QVERIFY(!login.isVisible());
    QCOMPARE(vars.ownNick(), QStringLiteral("bob"));
    QCOMPARE(vars.password(), QStringLiteral("hunter2"));
    QCOMPARE(vars.room(), QStringLiteral("#velmora"));
}

void TestLogin::roomIsPickedFromTheList()
{
    SessionVariables vars;
    LoginWindow login(vars);
    QVERIFY(showActive(&login));
    auto *rooms = named<QComboBox>(&login, "echa");
    QStringList entries;
    for (int i = 0; i < rooms->count(); ++i)
        entries << rooms->itemText(i);
    // The list holds exactly these two rooms, the first chosen by default.
    QCOMPARE(entries, (QStringList{"#velmora", "#fun_club"}));

    QTest::keyClicks(rooms, QStringLiteral("#fun"));
    // Typed text leaves the chosen room unchanged; only Down moves to the next entry.
    QCOMPARE(rooms->currentText(), QStringLiteral("#velmora"));
    QTest::keyClick(rooms, Qt::Key_Down);
    QCOMPARE(rooms->currentText(), QStringLiteral("#fun_club"));

    retype(box(&login, "txtnick"), QStringLiteral("bob"));
    click(&login, "cmdok");
    // Connecting with only a nick still hands over the room picked from the list.
    QCOMPARE(vars.room(), QStringLiteral("#fun_club"));
}

void TestLogin::guestNicknames()
{
    SessionVariables vars;
    LoginWindow login(vars);
    QVERIFY(showActive(&login));
    QLineEdit *nick = box(&login, "txtnick");
    QLineEdit *pwd = box(&login, "txtpwd");
    // "Guest" followed by 0 or a number of up to four digits without a leading zero, so Guest0 to
    // Guest9999.
    const QRegularExpression form(QStringLiteral("^Guest(0|[1-9][0-9]{0,3})$"));
    constexpr int Ticks = 300;
    QSet<QString> drawn;

    for (int i = 0; i < Ticks; ++i) {
        retype(pwd, QStringLiteral("pw"));
        // The first click draws a guest nick, clears the password and disables the nick, password
        // and both remember boxes.
        click(&login, "autonick");
        QVERIFY2(form.match(nick->text()).hasMatch(), qPrintable(nick->text()));
        drawn.insert(nick->text());
        QCOMPARE(pwd->text(), QString());
        for (const char *name : {"txtnick", "txtpwd", "rempwd", "remme"})
            QVERIFY2(!named<QWidget>(&login, name)->isEnabled(), name);

        // The second click clears the nick and enables the nick, password and remme boxes again.
        // rempwd stays disabled because the password box is now empty.
        click(&login, "autonick");
        QCOMPARE(nick->text(), QString());
        QVERIFY(nick->isEnabled() && pwd->isEnabled() && check(&login, "remme")->isEnabled());
        QVERIFY(!check(&login, "rempwd")->isEnabled());
    }
    // Some draws may repeat, but each tick draws anew.
    QVERIFY2(drawn.size() > Ticks * 4 / 5, qPrintable(QString::number(drawn.size())));

    retype(pwd, QStringLiteral("pw"));
    // Typing a password is what enables rempwd again.
    QVERIFY(check(&login, "rempwd")->isEnabled());
}

void TestLogin::reactivation_data()
{
    QTest::addColumn<bool>("fromProgram");
    QTest::newRow("from another window of the program") << true;
    QTest::newRow("from another program") << false;
}

// The activation sequence runs again only when the user comes back from another window of the
// program; a switch to another program and back must not save a typed password.
void TestLogin::reactivation()
{
    QFETCH(bool, fromProgram);

    SessionVariables vars;
    LoginWindow login(vars);
    QVERIFY(showActive(&login));
    retype(box(&login, "txtpwd"), QStringLiteral("pw"));
    // Typing a password alone does not tick rempwd.
    QVERIFY(!check(&login, "rempwd")->isChecked());

    // A bare window of the platform is no window of the program's: while it is active the
    // program has none, as when the user works in another program.
    QWidget other;
    QWindow foreign;
    if (fromProgram) {
        QVERIFY(showActive(&other));
    } else {
        foreign.show();
        foreign.requestActivate();
    }
    // Retried because activation changes arrive through the event loop.
    QTRY_VERIFY(!login.isActiveWindow());
    // With only the bare platform window active, the program has no active window at all.
    QCOMPARE(QApplication::activeWindow(), fromProgram ? &other : nullptr);
    login.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &login);

    // Only a return from another window of the program ticks rempwd and stores the typed "pw".
    QCOMPARE(check(&login, "rempwd")->isChecked(), fromProgram);
    QCOMPARE(stored(QStringLiteral("password")), fromProgram ? QStringLiteral("pw") : Missing);
}

void TestLogin::closingEndsTheProgram_data()
{
    QTest::addColumn<bool>("cancelButton");
    QTest::newRow("Cancel") << true;
    QTest::newRow("closed by its caption") << false;
}

void TestLogin::closingEndsTheProgram()
{
    QFETCH(bool, cancelButton);

    SessionVariables vars;
    LoginWindow login(vars);
    QSignalSpy connected(&login, &LoginWindow::connectRequested);
    QSignalSpy cancelled(&login, &LoginWindow::cancelRequested);
    QVERIFY(showActive(&login));
    retype(box(&login, "txtnick"), QStringLiteral("bob"));
    if (cancelButton)
        QTest::mouseClick(named<XPButton>(&login, "cancel"), Qt::LeftButton);
    else
        login.close();
    // Both ways of closing emit one cancelRequested and no connect, and nothing is stored under
    // "number".
    QCOMPARE(cancelled.count(), 1);
    QCOMPARE(connected.count(), 0);
    QCOMPARE(stored(QStringLiteral("number")), Missing);
}

// Builds main around a QApplication, which the windows, key events and URL handlers need.
QTEST_MAIN(TestLogin)
#include "tst_login.moc"
