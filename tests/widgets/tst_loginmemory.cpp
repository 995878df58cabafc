/*
 * Checks what the login window reads from and writes to the stored settings kept in a temporary
 * home: the saved name and password, the activity counter, the secure-connection choice and the
 * autostart entry. Each test seeds values with store(), builds a LoginWindow over a fresh
 * SessionVariables, and drives it with retype, click and key presses. It then reads the results
 * back through stored(), autostartCommand() and the session variables. initTestCase sets the home
 * up once and init restarts it before every test, so no test sees another's stores. Tests that
 * type or click first show the window active with showActive.
 */
#include "session/sessionvariables.h"
#include "startup/loginwindow.h"
#include "startuptesting.h"

using namespace startuptest;

// What the login window keeps between runs: the nickname and password when asked to, the
// activity counter, the choice of a secure connection, and the autostart entry.
class TestLoginMemory : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void storedValuesKeepToThemselves_data();
    void storedValuesKeepToThemselves();
    void counter_data();
    void counter();
    void remembered_data();
    void remembered();
    void typingANickForgetsTheSavedPassword();
    void secureConnectionIsRemembered_data();
    void secureConnectionIsRemembered();
    void guestKeepsTheStoredNameAndPassword_data();
    void guestKeepsTheStoredNameAndPassword();
    void loadAtStartup();
    void activationFindsAutostart_data();
    void activationFindsAutostart();

private:
    // The temporary home that every test shares. setUp runs on it once in initTestCase, and
    // startTest runs before each test in init.
    TemporaryHome m_home;
};

void TestLoginMemory::initTestCase()
{
    // If the home cannot be set up, Qt Test fails initTestCase and runs none of the test
    // functions.
    QVERIFY(m_home.setUp());
}

void TestLoginMemory::init()
{
    // Qt Test calls init before each data row as well as each function, so a row never inherits
    // the stores of the row before it.
    m_home.startTest();
}

void TestLoginMemory::storedValuesKeepToThemselves_data()
{
    QTest::addColumn<QVariant>("username");
    QTest::addColumn<QVariant>("password");
    QTest::addColumn<QString>("nickBox");
    QTest::addColumn<QString>("passwordBox");
    // A default QVariant stands for a key with nothing stored, and the box that would show it is
    // expected to stay empty.
    QTest::newRow("password, no username") << QVariant() << QVariant("pw") << ""
                                           << "pw";
    QTest::newRow("username, no password") << QVariant("alice") << QVariant() << "alice"
                                           << "";
    QTest::newRow("both") << QVariant("alice") << QVariant("pw") << "alice"
                          << "pw";
    // A stored integer must show as the text "42", so the window reads the value as text whatever
    // type it was stored with.
    QTest::newRow("a number as username") << QVariant(42) << QVariant() << "42"
                                          << "";
}

// No stored value shows up in another box, or in the counter.
void TestLoginMemory::storedValuesKeepToThemselves()
{
    QFETCH(QVariant, username);
    QFETCH(QVariant, password);
    QFETCH(QString, nickBox);
    QFETCH(QString, passwordBox);
    // Both keys are stored even when the variant is invalid, and QVERIFY stops the row if the
    // store fails.
    QVERIFY(store(QStringLiteral("username"), username));
    QVERIFY(store(QStringLiteral("password"), password));

    SessionVariables vars;
    // Building the window loads the stored values, so the boxes are read without showing it.
    LoginWindow login(vars);
    QCOMPARE(box(&login, "txtnick")->text(), nickBox);
    QCOMPARE(box(&login, "txtpwd")->text(), passwordBox);
    // No row here stores a number, so the load leaves the counter at 1.0, which is also what the
    // counter test's "missing" row expects.
    QCOMPARE(vars.activityCount(), 1.0);
}

void TestLoginMemory::counter_data()
{
    QTest::addColumn<QVariant>("number");
    QTest::addColumn<double>("loaded");
    QTest::addColumn<QString>("written");
    // The counter holds 7 before the load.
    QTest::newRow("missing") << QVariant() << 1.0 << "1";
    // Empty text counts as no stored number, so the counter loads as 1 and Connect writes "1".
    QTest::newRow("empty text") << QVariant("") << 1.0 << "1";
    // The stored "41" is read as a number and one is added: 41 + 1 = 42, and Connect writes "42"
    // back.
    QTest::newRow("text") << QVariant("41") << 42.0 << "42";
    QTest::newRow("32-bit number") << QVariant(41) << 42.0 << "42";
    // Fractions are kept rather than rounded: 2.5 + 1 = 3.5, written as "3.5".
    QTest::newRow("fraction") << QVariant("2.5") << 3.5 << "3.5";
    // The seven-digit result 1234566 + 1 is written out in full as "1234567", with no exponent
    // form.
    QTest::newRow("seven digits") << QVariant("1234566") << 1234567.0 << "1234567";
    // Crossing into seven digits, 999999 + 1 is written as "1000000".
    QTest::newRow("a million") << QVariant("999999") << 1000000.0 << "1000000";
    // A value that is not a number is ignored. The counter keeps the 7 it held before the load,
    // and Connect writes "7".
    QTest::newRow("not a number") << QVariant("abc") << 7.0 << "7";
    // "nan" is refused like other non-numbers, so the counter stays at 7.
    QTest::newRow("nan") << QVariant("nan") << 7.0 << "7";
}

// Each load counts one more than the last Connect stored; the next run's load sees it.
void TestLoginMemory::counter()
{
    QFETCH(QVariant, number);
    QFETCH(double, loaded);
    QFETCH(QString, written);
    QVERIFY(store(QStringLiteral("number"), number));

    SessionVariables vars;
    // The counter is set to 7 so that the rows whose stored value is refused can show that the
    // load left the earlier value alone.
    vars.setActivityCount(7);
    {
        LoginWindow login(vars);
        QCOMPARE(vars.activityCount(), loaded);
        QVERIFY(showActive(&login));
        retype(box(&login, "txtnick"), QStringLiteral("bob"));
        // Return in the nick box acts as Connect, and Connect writes the counter to "number".
        QTest::keyClick(box(&login, "txtnick"), Qt::Key_Return);
        QCOMPARE(stored(QStringLiteral("number")), written);
    }

    // The first window is gone once its block ends. A fresh SessionVariables and window load what
    // Connect wrote, so a written "42" must load as 43.
    SessionVariables nextRun;
    LoginWindow next(nextRun);
    QCOMPARE(nextRun.activityCount(), written.toDouble() + 1);
}

void TestLoginMemory::remembered_data()
{
    QTest::addColumn<bool>("guest");
    QTest::addColumn<bool>("remember");
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("password");
    QTest::newRow("remember, save") << false << true << true << "alice"
                                    << "secret";
    // With Remember Me unticked and Save Password ticked, the name is stored empty and only the
    // password is kept.
    QTest::newRow("remember only") << false << true << false << "alice"
                                   << "";
    QTest::newRow("save only") << false << false << true << ""
                               << "secret";
    QTest::newRow("neither") << false << false << false << ""
                             << "";
    // A guest leaves the old name stored and writes no password at all, so the key stays Missing
    // rather than empty.
    QTest::newRow("guest") << true << false << false << "olduser" << Missing;
}

void TestLoginMemory::remembered()
{
    QFETCH(bool, guest);
    QFETCH(bool, remember);
    QFETCH(bool, save);
    QFETCH(QString, username);
    QFETCH(QString, password);
    // A stored name is what makes Remember Me start ticked.
    QVERIFY(store(QStringLiteral("username"), QStringLiteral("olduser")));

    SessionVariables vars;
    LoginWindow login(vars);
    QVERIFY(showActive(&login));
    // A remembered name starts with "Remember Me" ticked.
    QVERIFY(check(&login, "remme")->isChecked());
    if (guest) {
        // This checkbox is "Enter as Guest". Ticking it puts a generated Guest name in the nick
        // box.
        click(&login, "autonick");
    } else {
        retype(box(&login, "txtnick"), QStringLiteral("alice"));
        retype(box(&login, "txtpwd"), QStringLiteral("secret"));
        // The box starts ticked, so one click unticks it.
        if (!remember)
            click(&login, "remme");
        if (save) {
            // Ticking Save Password writes the typed password at once, before Connect, as the next
            // line checks.
            click(&login, "rempwd");
            QCOMPARE(stored(QStringLiteral("password")), QStringLiteral("secret"));
        }
    }
    click(&login, "cmdok");

    // After Connect, the name is stored only when Remember Me stayed ticked, and the guest row
    // keeps "olduser".
    QCOMPARE(stored(QStringLiteral("username")), username);
    QCOMPARE(stored(QStringLiteral("password")), password);
    // Every row connects once with no number stored before, so the stored counter is "1".
    QCOMPARE(stored(QStringLiteral("number")), QStringLiteral("1"));
    // The session takes its nick from whatever the box holds at Connect: the Guest name or
    // "alice".
    QCOMPARE(vars.ownNick(), box(&login, "txtnick")->text());
    QCOMPARE(vars.ownNick().startsWith(QStringLiteral("Guest")), guest);
}

void TestLoginMemory::typingANickForgetsTheSavedPassword()
{
    // A stored name and password make the window open with Save Password ticked and the name
    // selected.
    QVERIFY(store(QStringLiteral("username"), QStringLiteral("alice")));
    QVERIFY(store(QStringLiteral("password"), QStringLiteral("pw")));

    SessionVariables vars;
    LoginWindow login(vars);
    QVERIFY(showActive(&login));
    QLineEdit *pwd = box(&login, "txtpwd");
    QVERIFY(check(&login, "rempwd")->isChecked());
    QVERIFY(box(&login, "txtnick")->hasFocus()); // the window starts in the nick box
    // The whole name is selected, so the first key typed replaces it.
    QCOMPARE(box(&login, "txtnick")->selectedText(), QStringLiteral("alice"));
    QCOMPARE(stored(QStringLiteral("password")), QStringLiteral("pw"));

    // Typing a single key in the nick box unticks Save Password and forgets the stored password
    // straight away, with no Connect.
    QTest::keyClick(box(&login, "txtnick"), Qt::Key_X);
    QVERIFY(!check(&login, "rempwd")->isChecked());
    QCOMPARE(stored(QStringLiteral("password")), QString());
    // The password box itself keeps "pw", so only the stored copy is dropped.
    QCOMPARE(pwd->text(), QStringLiteral("pw"));
}

void TestLoginMemory::guestKeepsTheStoredNameAndPassword_data()
{
    QTest::addColumn<QVariant>("username");
    QTest::addColumn<QVariant>("password");
    QTest::newRow("name and password") << QVariant("alice") << QVariant("pw");
    QTest::newRow("name only") << QVariant("alice") << QVariant();
    QTest::newRow("nothing") << QVariant() << QVariant();
}

// Ticking "Enter as Guest" empties the boxes for the guest but forgets nothing: unticking it
// brings the stored name and password back, and a guest's Connect leaves them stored.
void TestLoginMemory::guestKeepsTheStoredNameAndPassword()
{
    QFETCH(QVariant, username);
    QFETCH(QVariant, password);
    QVERIFY(store(QStringLiteral("username"), username));
    QVERIFY(store(QStringLiteral("password"), password));
    // Each variant is turned into text, and an invalid variant gives an empty string, so "nothing"
    // rows expect empty boxes.
    const QString name = username.toString();
    const QString pw = password.toString();
    // Each key is compared with its seeded value, or with Missing where nothing was seeded. This
    // catches a write to a key as well as its removal.
    const auto storeUnchanged = [&] {
        return stored(QStringLiteral("username")) == (username.isValid() ? name : Missing) &&
               stored(QStringLiteral("password")) == (password.isValid() ? pw : Missing);
    };

    SessionVariables vars;
    LoginWindow login(vars);
    QVERIFY(showActive(&login));
    QLineEdit *nickBox = box(&login, "txtnick");
    QLineEdit *pwdBox = box(&login, "txtpwd");
    QCheckBox *savePassword = check(&login, "rempwd");
    // Save Password starts ticked only when a non-empty password was stored.
    QCOMPARE(savePassword->isChecked(), !pw.isEmpty());

    // The first click ticks Guest. The nick box gets a Guest name and the password box is emptied.
    click(&login, "autonick");
    QVERIFY(nickBox->text().startsWith(QStringLiteral("Guest")));
    QCOMPARE(pwdBox->text(), QString());
    QVERIFY(storeUnchanged());

    // The second click unticks Guest and brings back the stored name and password.
    click(&login, "autonick");
    QCOMPARE(nickBox->text(), name);
    QCOMPARE(pwdBox->text(), pw);
    QCOMPARE(savePassword->isChecked(), !pw.isEmpty());
    // With no password stored, Save Password is both unticked and disabled.
    QCOMPARE(savePassword->isEnabled(), !pw.isEmpty());
    QVERIFY(storeUnchanged());

    // Guest is ticked again before Connect, so the session gets the Guest name and no password.
    click(&login, "autonick");
    click(&login, "cmdok");
    QVERIFY(vars.ownNick().startsWith(QStringLiteral("Guest")));
    QCOMPARE(vars.password(), QString());
    QVERIFY(storeUnchanged());
}

void TestLoginMemory::loadAtStartup()
{
    SessionVariables vars;
    LoginWindow login(vars);
    QVERIFY(showActive(&login));
    // With no entry, the box starts unticked and there is no autostart command.
    QVERIFY(!check(&login, "las")->isChecked());
    QCOMPARE(autostartCommand(), Missing);

    click(&login, "las");
    // Ticking the box writes an autostart entry holding this program's path.
    QCOMPARE(autostartCommand(), thisProgram());
    click(&login, "las");
    // Unticking leaves an entry marked SwitchedOff, which is a different result from Missing.
    QCOMPARE(autostartCommand(), SwitchedOff);
}

void TestLoginMemory::activationFindsAutostart_data()
{
    QTest::addColumn<QString>("entry"); // empty: none; "off": switched off
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("afterwards");
    QTest::newRow("no entry") << "" << false << Missing;
    QTest::newRow("switched off") << "off" << false << SwitchedOff;
    // A live entry for another path ticks the box, and the entry is rewritten with this program's
    // path.
    QTest::newRow("another path") << "/opt/old/velmora" << true << thisProgram();
}

// A live entry ticks the box, which writes the entry again with this program's path.
void TestLoginMemory::activationFindsAutostart()
{
    QFETCH(QString, entry);
    QFETCH(bool, ticked);
    QFETCH(QString, afterwards);
    // Each row sets up its entry first: "off" writes a disabled entry, any other non-empty text a
    // live one with that command, and empty text leaves no entry.
    if (entry == u"off")
        QVERIFY(disableAutostart());
    else if (!entry.isEmpty())
        QVERIFY(enableAutostart(entry));

    SessionVariables vars;
    LoginWindow login(vars);
    // The box is still unticked before the window is shown, so the entry is looked for on
    // activation rather than at construction.
    QVERIFY(!check(&login, "las")->isChecked());
    QVERIFY(showActive(&login));
    QCOMPARE(check(&login, "las")->isChecked(), ticked);
    QCOMPARE(autostartCommand(), afterwards);
}

void TestLoginMemory::secureConnectionIsRemembered_data()
{
    QTest::addColumn<QVariant>("storedBefore");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<bool>("shownChecked");
    QTest::addColumn<bool>("toggle");
    QTest::newRow("nothing stored") << QVariant() << false << false << false;
    QTest::newRow("turned on") << QVariant() << false << false << true;
    QTest::newRow("stored on") << QVariant("1") << false << true << false;
    QTest::newRow("stored on, turned off") << QVariant("1") << false << true << true;
    // The stored "0" is overridden when offerSecureConnection is called before showing, and the
    // box starts ticked.
    QTest::newRow("asked for at start") << QVariant("0") << true << true << false;
}

void TestLoginMemory::secureConnectionIsRemembered()
{
    QFETCH(QVariant, storedBefore);
    QFETCH(bool, offered);
    QFETCH(bool, shownChecked);
    QFETCH(bool, toggle);
    if (storedBefore.isValid())
        QVERIFY(store(QStringLiteral("tls"), storedBefore));
    SessionVariables vars;
    LoginWindow login(vars);
    // offerSecureConnection must be called before showActive for the box to start ticked.
    if (offered)
        login.offerSecureConnection();
    QVERIFY(showActive(&login));
    QCOMPARE(check(&login, "chktls")->text(), u"Secure connection (TLS)"_qs);
    QCOMPARE(check(&login, "chktls")->isChecked(), shownChecked);
    if (toggle)
        click(&login, "chktls");
    retype(box(&login, "txtnick"), QStringLiteral("alice"));
    click(&login, "cmdok");
    // The choice is the shown state flipped by the toggle. For example, stored on and turned off
    // gives true != true, which is false, and "0" is stored.
    const bool chosen = shownChecked != toggle;
    QCOMPARE(login.secureConnection(), chosen);
    QCOMPARE(stored(QStringLiteral("tls")), chosen ? u"1"_qs : u"0"_qs);
}

QTEST_MAIN(TestLoginMemory)
#include "tst_loginmemory.moc"
