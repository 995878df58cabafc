/*
 * Drives the whole Application against a scripted IRC server and, for startup checks, runs the
 * built program as a child process. Each test builds its Application from parsed command-line
 * options and starts it. It then either works the launcher and login window through their widgets'
 * object names or goes straight to the room window, and checks what the server reads. Settings go
 * to a temporary store set in initTestCase, replaced per row where a password must start fresh.
 * Tests that end the event loop read exec()'s return as the program's exit code.
 */
#include "application.h"
#include "channel/channelwindow.h"
#include "dialogs/aboutdialog.h"
#include "linkrefusal.h"
#include "platform/settingsstore.h"
#include "rootsandbox.h"
#include "startup/launcherwindow.h"
#include "startup/loginwindow.h"
#include "support/scriptedserver.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>

// The running program's wiring between the tray icon and the windows it stands for.
class TestApplication : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void launcherTrayOpensTheAboutBox();
    void ircAddressJoinsItsRoom_data();
    void ircAddressJoinsItsRoom();
    void exitSaysGoodbyeAndEndsAtOnce();
    void aRoomLogThatIsNotAFileStopsTheStart_data();
    void aRoomLogThatIsNotAFileStopsTheStart();
    void savedPasswordGoesOnlyToItsServer_data();
    void savedPasswordGoesOnlyToItsServer();
    void helpAndVersionNeedNoDisplay_data();
    void helpAndVersionNeedNoDisplay();
    void linkStartIsTold_data();
    void linkStartIsTold();
    void aRefusedLinkSaysWhy();
    void webEngineSandboxIsOffOnlyForRoot_data();
    void webEngineSandboxIsOffOnlyForRoot();

private:
    // Holds every settings file the tests write, and is removed with the test object.
    QTemporaryDir m_settingsDir;
};

void TestApplication::initTestCase()
{
    // Points settings at a temporary file before any test, so no test reads or writes the user's
    // own settings.
    SettingsStore::setCurrent(
        SettingsStore(m_settingsDir.filePath(QStringLiteral("settings.json"))));
}

void TestApplication::launcherTrayOpensTheAboutBox()
{
    LaunchOptions options;
    options.host = QStringLiteral("irc.example.net");
    options.port = 6690;
    Application application(options);
    application.start();
    QVERIFY(application.launcher() && application.launcher()->isVisible());
    QCOMPARE(application.tray().phase(), TrayIcon::Phase::Launcher);

    QAction *about = application.tray().launcherMenu()->findChild<QAction *>(u"about"_qs);
    QVERIFY(about);
    // A second trigger checks that the about box is not opened twice: exactly one must exist.
    about->trigger();
    about->trigger();
    // Boxes are looked for among the launcher's children, so the about box must be parented there.
    const QList<AboutDialog *> boxes = application.launcher()->findChildren<AboutDialog *>();
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes.first()->isVisible());
    // It names the server the program is set to connect to.
    bool namesTheServer = false;
    for (const QLabel *label : boxes.first()->findChildren<QLabel *>())
        namesTheServer |= label->text().contains(u"irc.example.net , Port : - 6690"_qs);
    QVERIFY(namesTheServer);
}

void TestApplication::ircAddressJoinsItsRoom_data()
{
    QTest::addColumn<QString>("room");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("roomList");
    const QStringList twoRooms{"#velmora", "#fun_club"};
    // A room not in the list, written without #, is expected to be appended to it with # added.
    QTest::newRow("login window, a room of its own")
        << "dev" << QStringList() << QStringList{"#velmora", "#fun_club", "#dev"};
    // %23 is the escaped #, so the address names the listed #fun_club and the list stays as it
    // was.
    QTest::newRow("login window, a listed room") << "%23fun_club" << QStringList() << twoRooms;
    // The room is matched without regard to case, so no second entry appears.
    QTest::newRow("login window, a listed room in capitals")
        << "FUN_CLUB" << QStringList() << twoRooms;
    // With --nick the program signs in without the login window, so no list is checked.
    QTest::newRow("direct sign-in") << "dev" << QStringList{"--nick", "bob"} << QStringList();
}

// The room of an irc:// address is the one joined after the server's greeting, whether the
// user signs in through the login window, where it is offered selected, or directly.
void TestApplication::ircAddressJoinsItsRoom()
{
    QFETCH(QString, room);
    QFETCH(QStringList, options);
    QFETCH(QStringList, roomList);
    ScriptedServer server;
    QVERIFY(server.isListening());
    const QString address = u"irc://127.0.0.1:%1/%2"_qs.arg(server.port()).arg(room);
    const LaunchOptions launch = parseCommandLine(options << address, QProcessEnvironment());
    QCOMPARE(launch.action, LaunchOptions::Action::Run);
    Application application(launch);
    application.start();

    // Direct sign-in joins the room the command line gave.
    QString joined = launch.room;
    if (!roomList.isEmpty()) {
        // Emitting the launcher's signal opens the login window, as a click on sign-in would.
        emit application.launcher()->signInRequested();
        LoginWindow *login = application.loginWindow();
        QVERIFY(login);
        auto *rooms = login->findChild<QComboBox *>(u"echa"_qs);
        QStringList entries;
        for (int i = 0; i < rooms->count(); ++i)
            entries << rooms->itemText(i);
        QCOMPARE(entries, roomList);
        joined = rooms->currentText();
        // The box may show the list's spelling of the room, so only the letters are compared.
        QCOMPARE(joined.toLower(), launch.room.toLower());
        login->findChild<QLineEdit *>(u"txtnick"_qs)->setText(u"bob"_qs);
        QTest::mouseClick(login->findChild<QWidget *>(u"cmdok"_qs), Qt::LeftButton);
    }
    QVERIFY(application.channelWindow());
    QVERIFY(server.acceptClient());
    // 376 ends the greeting, and the join must follow it.
    server.send(":srv 376 bob :End of MOTD\r\n");
    const QByteArray join = "JOIN " + joined.toUtf8() + "\n";
    // The JOIN of the chosen room must arrive; if it does not, the expected line is printed.
    QVERIFY2(server.receivedUntil(join).contains(join), join.constData());
}

// Exit from the room window: the server reads the goodbye, not a lost connection, and the
// program ends without waiting for the server to answer it.
void TestApplication::exitSaysGoodbyeAndEndsAtOnce()
{
    ScriptedServer server;
    const QString address = u"irc://127.0.0.1:%1/velmora"_qs.arg(server.port());
    Application application(
        parseCommandLine({u"--nick"_qs, u"bob"_qs, address}, QProcessEnvironment()));
    application.start();
    QVERIFY(application.channelWindow());
    QVERIFY(server.acceptClient());
    QVERIFY(server.receivedUntil("\r\n").endsWith("\r\n")); // registered
    QCOMPARE(server.exchange(":srv 001 bob :Welcome\r\n"), QByteArray());

    QElapsedTimer ending;
    // The exit runs from inside the event loop, so the exec below is the loop that must end.
    QTimer::singleShot(0, application.channelWindow(), [&] {
        application.channelWindow()->menus().exit->trigger();
        // Queued again so that the question box, opened without blocking, exists before it is
        // looked up.
        QTimer::singleShot(0, [&] {
            auto *box = application.channelWindow()->findChild<QMessageBox *>(u"exitquestion"_qs);
            QVERIFY(box);
            // Timing starts at the Yes click, so only the ending itself is held to the one second.
            ending.start();
            box->button(QMessageBox::Yes)->click();
        });
    });
    // exec() returns when the program ends, and clears the "quit now" flag for later waits.
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(ending.isValid());
    QCOMPARE_LT(ending.elapsed(), 1000);
    const QByteArray quit = "QUIT :\x03"
                            "4Using Velmora Messenger Ver - 1.0\n";
    // Read after exec has returned, so the goodbye was written before the program ended.
    QVERIFY(server.receivedUntil(quit).endsWith(quit));
    QTRY_VERIFY(server.clientClosed());
}

void TestApplication::aRoomLogThatIsNotAFileStopsTheStart_data()
{
    QTest::addColumn<bool>("fifo");
    // Opening a FIFO for writing would wait for a reader for ever.
    QTest::newRow("fifo") << true;
    QTest::newRow("directory") << false;
}

void TestApplication::aRoomLogThatIsNotAFileStopsTheStart()
{
    QFETCH(bool, fifo);
    QTemporaryDir home;
    const QString roomLog = home.filePath(u"logs/room.log"_qs);
    // For the directory row, room.log itself is made a directory; for the FIFO row only its parent
    // is made.
    QVERIFY(QDir().mkpath(fifo ? home.filePath(u"logs"_qs) : roomLog));
    if (fifo)
        QCOMPARE(::mkfifo(QFile::encodeName(roomLog).constData(), 0600), 0);

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // HOME and XDG_CONFIG_HOME point into the temporary directory, so the child program uses no
    // real settings.
    environment.insert(u"HOME"_qs, home.path());
    environment.insert(u"XDG_CONFIG_HOME"_qs, home.path());
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VELMORA_PROGRAM),
                  {u"--server"_qs, u"127.0.0.1:1"_qs, u"--nick"_qs, u"bob"_qs, u"--log-dir"_qs,
                   home.filePath(u"logs"_qs)});
    // Ten seconds bound the wait. A program still running, as one blocked opening the FIFO would
    // be, is killed and the test fails.
    const bool finished = program.waitForFinished(10000);
    if (!finished)
        program.kill();
    QVERIFY(finished);
    QCOMPARE(program.exitCode(), 2);
    const QString said = QString::fromLocal8Bit(program.readAllStandardError());
    QVERIFY2(said.contains(roomLog) && said.contains(u"not a regular file"_qs), qPrintable(said));
}

void TestApplication::savedPasswordGoesOnlyToItsServer_data()
{
    QTest::addColumn<QStringList>("arguments"); // PORT stands for the scripted server's port
    QTest::addColumn<bool>("savedForIt");       // the password was saved for that server
    QTest::addColumn<QString>("typed");         // VELMORA_PASSWORD
    QTest::addColumn<QString>("sent");          // the password sent, or nothing

    // A link's server gets the saved password only when the password was saved for that very
    // server.
    const QStringList link{u"irc://127.0.0.1:PORT/evilroom"_qs};
    const QStringList server{u"--server"_qs, u"127.0.0.1:PORT"_qs};
    QTest::newRow("a link, saved for the network's server")
        << link << false << QString() << QString();
    QTest::newRow("--server, saved for the network's server")
        << server << false << QString() << QString();
    QTest::newRow("a link, saved for its server") << link << true << QString() << u"secret"_qs;
    // With --nick the start signs in directly and never shows the login window.
    QTest::newRow("direct sign-in, saved for the network's server")
        << (server + QStringList{u"--nick"_qs, u"bob"_qs}) << false << QString() << QString();
    // A password in VELMORA_PASSWORD is sent even to a server it was not saved for.
    QTest::newRow("direct sign-in with a password given")
        << (server + QStringList{u"--nick"_qs, u"bob"_qs}) << false << u"given"_qs << u"given"_qs;
}

// The password saved in the login window reaches only the server it was saved for, by SASL or
// to NickServ; a password given on start is the user's own choice and is sent.
void TestApplication::savedPasswordGoesOnlyToItsServer()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, savedForIt);
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    ScriptedServer server;
    QVERIFY(server.isListening());
    const QString port = QString::number(server.port());
    arguments.replaceInStrings(u"PORT"_qs, port);
    // A store of the row's own: a kept server cannot be taken out of one.
    static int round = 0;
    SettingsStore::setCurrent(
        SettingsStore(m_settingsDir.filePath(u"password-%1.json"_qs.arg(++round))));
    saveSetting(u"Store"_qs, u"username"_qs, u"bob"_qs);
    saveSetting(u"Store"_qs, u"password"_qs, u"secret"_qs);
    if (savedForIt)
        saveSetting(u"Store"_qs, u"passwordserver"_qs, u"127.0.0.1:"_qs + port);

    QProcessEnvironment environment;
    if (!typed.isEmpty())
        environment.insert(u"VELMORA_PASSWORD"_qs, typed);
    const LaunchOptions launch = parseCommandLine(arguments, environment);
    QCOMPARE(launch.action, LaunchOptions::Action::Run);
    Application application(launch);
    application.start();
    // Without --nick there is no room window yet. The login window must show the password only
    // when it was saved for this server.
    if (!application.channelWindow()) {
        emit application.launcher()->signInRequested();
        LoginWindow *login = application.loginWindow();
        QVERIFY(login);
        QCOMPARE(login->findChild<QLineEdit *>(u"txtpwd"_qs)->text(),
                 savedForIt ? u"secret"_qs : QString());
        // Connect is pressed with the boxes as they were loaded, so whatever filled them is what
        // is sent.
        QTest::mouseClick(login->findChild<QWidget *>(u"cmdok"_qs), Qt::LeftButton);
    }
    QVERIFY(application.channelWindow());
    QVERIFY(server.acceptClient());
    QVERIFY(server.receivedUntil("USER").contains("NICK bob"));
    // The notice asks for identification. The PING after it lets the test know the client has had
    // its turn to answer.
    server.send(":NickServ!s@services NOTICE bob :This nickname is registered and protected. "
                "If it is your nick, type /msg NickServ IDENTIFY password. Otherwise, "
                "please choose a different nick.\r\nPING :check\r\n");
    const QByteArray received = server.receivedUntil("PONG :check\n");
    QVERIFY(received.contains("PONG :check\n"));
    // The saved password may appear only when it is the one this row expects.
    QVERIFY2(!received.contains("secret") || sent == u"secret"_qs, received.constData());
    if (!sent.isEmpty())
        QVERIFY(received.contains("nickserv identify " + sent.toUtf8() + "\n"));
    else
        QVERIFY(!received.contains("identify"));
}

void TestApplication::helpAndVersionNeedNoDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("said");
    // Each row looks for one piece of the expected output, not the whole text.
    QTest::newRow("--help") << QStringList{u"--help"_qs} << u"--server <HOST[:PORT]>"_qs;
    QTest::newRow("-h") << QStringList{u"-h"_qs} << u"--version"_qs;
    QTest::newRow("--version") << QStringList{u"--version"_qs} << u"Velmora Messenger "_qs;
    // --help still wins when it comes after an address.
    QTest::newRow("--help after an address")
        << QStringList{u"irc://localhost:6699/x"_qs, u"--help"_qs} << u"--tls"_qs;
}

// Without any display (no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM) the program still answers
// --help and --version, and ends with code 0.
void TestApplication::helpAndVersionNeedNoDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, said);
    QTemporaryDir home;
    // The environment is empty but for HOME, so no display variable reaches the child.
    QProcessEnvironment bare;
    bare.insert(u"HOME"_qs, home.path());
    QProcess program;
    program.setProcessEnvironment(bare);
    program.start(QStringLiteral(VELMORA_PROGRAM), arguments);
    const bool finished = program.waitForFinished(10000);
    if (!finished)
        program.kill();
    QVERIFY(finished);
    const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
    // Standard error is shown when the exit is not a clean 0.
    QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0,
             qPrintable(QString::fromLocal8Bit(program.readAllStandardError())));
    QVERIFY2(out.contains(said), qPrintable(out));
}

void TestApplication::linkStartIsTold_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("link");
    // Only a lone irc or ircs address counts as a link start, whatever the scheme's case. Options
    // beside it, or another scheme, do not count.
    QTest::newRow("a link") << QStringList{u"irc://localhost:0/x"_qs} << true;
    QTest::newRow("a TLS link in capitals") << QStringList{u"IRCS://h/x"_qs} << true;
    QTest::newRow("nothing") << QStringList() << false;
    QTest::newRow("options") << QStringList{u"--server"_qs, u"h:0"_qs} << false;
    QTest::newRow("a link and options")
        << QStringList{u"irc://h:0/x"_qs, u"--nick"_qs, u"bob"_qs} << false;
    QTest::newRow("something else") << QStringList{u"http://h/"_qs} << false;
}

// Started for a link, the program has no terminal to tell why it refuses: a box does.
void TestApplication::linkStartIsTold()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, link);
    QCOMPARE(startedForLink(arguments), link);
}

void TestApplication::aRefusedLinkSaysWhy()
{
    const QString address = u"irc://localhost:0/x"_qs;
    const LaunchOptions options = parseCommandLine({address}, QProcessEnvironment());
    // Port 0 makes the parse fail, with a message for the box.
    QCOMPARE(options.action, LaunchOptions::Action::Fail);
    QMessageBox *box = showLinkRefusal(options.message);
    // The box is shown without entering the loop; the exec below waits on it.
    QVERIFY(box->isVisible());
    QCOMPARE(box->objectName(), u"linkrefused"_qs);
    QCOMPARE(box->text(), u"This link cannot be opened: bad port in irc://localhost:0/x."_qs);
    // Closing it ends the program with code 2.
    QTimer::singleShot(0, box->button(QMessageBox::Ok), &QAbstractButton::click);
    QCOMPARE(QCoreApplication::exec(), 2);
}

void TestApplication::webEngineSandboxIsOffOnlyForRoot_data()
{
    QTest::addColumn<uint>("user");
    QTest::addColumn<QByteArray>("sandboxOff");
    // Only user 0 sets the variable, to 1. Other users leave it unset, which is compared against a
    // null array.
    QTest::newRow("root") << 0u << QByteArray("1");
    QTest::newRow("another user") << 1000u << QByteArray();
}

// The web engine ends a program run as root whose sandbox is on; as root it is turned off.
void TestApplication::webEngineSandboxIsOffOnlyForRoot()
{
    QFETCH(uint, user);
    QFETCH(QByteArray, sandboxOff);
    const QByteArray before = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    // The variable is cleared first, so the result shows only what the call set.
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    turnOffWebEngineSandboxForRoot(user);
    const QByteArray after = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    // The variable is put back before the compare, so a failing row still leaves the environment
    // as it found it.
    if (before.isNull())
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    else
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", before);
    QCOMPARE(after, sandboxOff);
}

// Runs the slots in the order they are declared, each _data row as a run of its own.
QTEST_MAIN(TestApplication)
#include "tst_application.moc"
