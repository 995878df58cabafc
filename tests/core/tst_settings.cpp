/*
 * Tests the settings store, saved passwords and autostart, all inside a temporary directory.
 * initTestCase points HOME, XDG_CONFIG_HOME and the settings-file environment variable into that
 * directory. init then gives every test function and data row a new file, storeN/settings.json,
 * and makes it the current store, so loadSetting and saveSetting read and write only that file.
 * The tests cover reading JSON values by type, save and load round trips, file permissions,
 * damaged files being moved aside, binding a password to its server, and writing and reading
 * autostart entries, which live in the Windows Run value or in a desktop entry elsewhere.
 */
#include "platform/autostart.h"
#include "platform/savedpassword.h"
#include "platform/settingsstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// loadSetting and saveSetting with this section reach the values that SettingsStore keeps under
// KeyPath.
const QString Section = QStringLiteral("Store");
// Both separators name the same group: a value written under a slash path at 563 is read back
// under a backslash path at 570.
const QString KeyPath = QStringLiteral("Software\\Orvane\\Store");

// A failed QVERIFY here returns only from this helper; the failure is still recorded, but the
// calling test carries on.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// A missing or unreadable file gives an empty array.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void loadFromFile_data();
    void loadFromFile();
    void saveThenLoad_data();
    void saveThenLoad();
    void typedValues();
    void savingKeepsOtherValues();
    void fileIsPrivateToItsOwner();
    void damagedFileIsSetAside();
    void passwordBelongsToItsServer_data();
    void passwordBelongsToItsServer();
    void savedPasswordIsBoundToItsServer_data();
    void savedPasswordIsBoundToItsServer();

    void autostartOnOff();
    void autostartPaths_data();
    void autostartPaths();
#ifndef Q_OS_WIN
    void autostartEntriesOfOtherTools_data();
    void autostartEntriesOfOtherTools();
#endif

private:
    // This lies under the XDG_CONFIG_HOME set in initTestCase, so it is inside the temporary
    // directory.
    QString autostartEntry() const
    {
        return m_dir.filePath("config/autostart/orvchat.desktop");
    }

    QTemporaryDir m_dir;
    QString m_file;
    // Increased by init, so every test and row gets a folder of its own and never sees files left
    // by an earlier one.
    int m_round = 0;
};

void TestSettings::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Nothing here may touch the real user's settings or autostart folder.
    qputenv("HOME", m_dir.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toLocal8Bit());
    const QString fromEnvironment = m_dir.filePath("environment.json");
    qputenv("VELMORA_SETTINGS_FILE", fromEnvironment.toLocal8Bit());
    // current() takes its path from the environment variable, while a default-constructed store,
    // checked below, ignores it and uses the config folder.
    QCOMPARE(SettingsStore::current().filePath(), fromEnvironment);
#ifndef Q_OS_WIN
    QCOMPARE(SettingsStore().filePath(), m_dir.filePath("config/Orvane/velmora-settings.json"));
#endif
}

void TestSettings::init()
{
    // The storeN folder does not exist yet; tests that write the file by hand create it first,
    // while saveSetting works without that step.
    m_file = m_dir.filePath(QStringLiteral("store%1/settings.json").arg(++m_round));
    SettingsStore::setCurrent(SettingsStore(m_file));
}

void TestSettings::loadFromFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QVariant>("expected");

    // An invalid QVariant has its own type id, so comparing type ids tells "nothing read" apart
    // from an empty string or a zero.
    const QVariant untouched; // nothing read: invalid, unlike any stored value
    // Wraps the given members in the group object the Store section reads from.
    auto store = [](const QByteArray &values) {
        return R"({"Software/Orvane/Store": {)" + values + "}}";
    };
    QTest::newRow("text") << store(R"("username": "alice")") << QVariant(QStringLiteral("alice"));
    QTest::newRow("empty text") << store(R"("username": "")") << QVariant(QString(""));
    QTest::newRow("number") << store(R"("username": 42)") << QVariant(42);
    // The lowest 32-bit int is still accepted; 4294967296 below, which is 2^32, is outside int and
    // is not read.
    QTest::newRow("negative number")
        << store(R"("username": -2147483648)") << QVariant(int(-2147483648LL));
    QTest::newRow("missing value") << store(R"("password": "x")") << untouched;
    QTest::newRow("missing key") << QByteArray(R"({"Software/Orvane/Other": {"username": "x"}})")
                                 << untouched;
    QTest::newRow("no file") << QByteArray() << untouched;
    // Binary values, fractions, booleans and null are not returned as a value of any type.
    QTest::newRow("raw bytes") << store(R"("username": {"binary": "AAE="})") << untouched;
    QTest::newRow("beyond 32 bits") << store(R"("username": 4294967296)") << untouched;
    QTest::newRow("fraction") << store(R"("username": 1.5)") << untouched;
    QTest::newRow("true") << store(R"("username": true)") << untouched;
    QTest::newRow("null") << store(R"("username": null)") << untouched;
    QTest::newRow("damaged file") << QByteArray("username=alice") << untouched;
}

void TestSettings::loadFromFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QVariant, expected);
    // An empty content means no file is written at all.
    if (!content.isEmpty()) {
        QVERIFY(QDir().mkpath(QFileInfo(m_file).absolutePath()));
        writeFile(m_file, content);
    }
    const QVariant slot = loadSetting(Section, QStringLiteral("username"));
    // The type is compared first, so a number stored where text is expected cannot pass by
    // converting equal.
    QCOMPARE(slot.typeId(), expected.typeId());
    QCOMPARE(slot, expected);
}

void TestSettings::saveThenLoad_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("nickname") << QStringLiteral("alice");
    QTest::newRow("empty") << QString("");
    QTest::newRow("counter") << QStringLiteral("17");
    QTest::newRow("quotes, backslashes, lines")
        << QStringLiteral("a\"b\\c\nd\te = f; [g]\\Software/Orvane");
    QTest::newRow("non-ASCII") << QStringLiteral("N\u00e9mo \u6c34 \U0001F600");
}

void TestSettings::saveThenLoad()
{
    QFETCH(QString, value);
    saveSetting(Section, QStringLiteral("password"), value);
    const QVariant slot = loadSetting(Section, QStringLiteral("password"));
    QCOMPARE(slot.typeId(), int(QMetaType::QString));
    QCOMPARE(slot.toString(), value);
    // An empty value comes back as an empty string, not a null one.
    QVERIFY(!slot.toString().isNull());
}

void TestSettings::typedValues()
{
    const SettingsStore store(m_file);
    // An int is written and read back as Int; a byte array is written but never read back; a
    // fraction is refused at write time.
    QVERIFY(store.write(KeyPath, QStringLiteral("number"), 2024));
    QVERIFY(store.write(KeyPath, QStringLiteral("blob"), QByteArray("\x00\x01", 2)));
    QVERIFY(!store.write(KeyPath, QStringLiteral("fraction"), 2.5));

    const QVariant number = loadSetting(Section, QStringLiteral("number"));
    QCOMPARE(number.typeId(), int(QMetaType::Int));
    QCOMPARE(number.toInt(), 2024);

    QVERIFY(!store.read(KeyPath, QStringLiteral("blob")).isValid());
    QVERIFY(!store.read(KeyPath, QStringLiteral("fraction")).isValid());
}

void TestSettings::savingKeepsOtherValues()
{
    const SettingsStore store(m_file);
    // A value in another group must survive every later saveSetting on this file.
    QVERIFY(store.write(QStringLiteral("Software/Orvane/Other"), QStringLiteral("kept"), 7));
    saveSetting(Section, QStringLiteral("username"), QStringLiteral("alice"));
    saveSetting(Section, QStringLiteral("password"), QStringLiteral("secret"));
    saveSetting(Section, QStringLiteral("username"), QStringLiteral("bob"));

    QCOMPARE(loadSetting(Section, QStringLiteral("username")), QVariant(QStringLiteral("bob")));
    QCOMPARE(loadSetting(Section, QStringLiteral("password")), QVariant(QStringLiteral("secret")));
    QCOMPARE(store.read(QStringLiteral("Software\\Orvane\\Other"), QStringLiteral("kept")),
             QVariant(7));

    // Removing one value keeps the others; a value or a file that is not there is removed too.
    QVERIFY(store.remove(QStringLiteral("Software/Orvane/Store"), QStringLiteral("password")));
    QVERIFY(!loadSetting(Section, QStringLiteral("password")).isValid());
    QCOMPARE(loadSetting(Section, QStringLiteral("username")), QVariant(QStringLiteral("bob")));
    QVERIFY(store.remove(QStringLiteral("Software/Orvane/Store"), QStringLiteral("password")));
    QVERIFY(store.remove(QStringLiteral("Software/Orvane/None"), QStringLiteral("x")));
    const SettingsStore absent(m_file + QStringLiteral(".absent"));
    QVERIFY(absent.remove(QStringLiteral("Software/Orvane/Store"), QStringLiteral("x")));
    QVERIFY(!QFile::exists(absent.filePath()));
}

void TestSettings::fileIsPrivateToItsOwner()
{
#ifdef Q_OS_WIN
    QSKIP("Windows keeps the user's files private by their folder's access list");
#else
    // These bits must all be clear, while the owner must keep read and write.
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    auto check = [&] {
        const QFileDevice::Permissions mode = QFileInfo(m_file).permissions();
        return (mode & others) == 0 && (mode & owner) == owner;
    };

    saveSetting(Section, QStringLiteral("password"), QStringLiteral("secret"));
    QVERIFY(check());
    saveSetting(Section, QStringLiteral("password"), QStringLiteral("another"));
    QVERIFY(check());

    // A file left readable by others is made private on its next rewrite.
    QVERIFY(QFile::setPermissions(m_file, owner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    saveSetting(Section, QStringLiteral("number"), QStringLiteral("3"));
    QVERIFY(check());
    // The narrowing rewrite kept the values already stored.
    QCOMPARE(loadSetting(Section, QStringLiteral("password")), QVariant(QStringLiteral("another")));
#endif
}

void TestSettings::damagedFileIsSetAside()
{
    QVERIFY(QDir().mkpath(QFileInfo(m_file).absolutePath()));
    const QString aside = m_file + ".damaged";
    // An older aside file, readable by others, must be replaced by the newer damaged file.
    writeFile(aside, "an older damaged file");
    QFile::setPermissions(aside, QFileDevice::ReadOwner | QFileDevice::ReadOther);
    writeFile(m_file, "password=\"not a settings file\"");
    QFile::setPermissions(m_file, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // Saving over a file that cannot be read moves it aside and writes a fresh file holding just
    // the new value.
    saveSetting(Section, QStringLiteral("username"), QStringLiteral("alice"));

    QCOMPARE(loadSetting(Section, QStringLiteral("username")), QVariant(QStringLiteral("alice")));
    // Only the latest damaged file is kept, and only its owner may read it.
    QCOMPARE(readFile(aside), QByteArray("password=\"not a settings file\""));
#ifdef Q_OS_UNIX
    // On Unix, Qt reports the User bits alongside the Owner bits for the file's owner, so the
    // expected mask has both and no group or other bits.
    QCOMPARE(QFile::permissions(aside), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ReadUser | QFileDevice::WriteUser);
#endif
}

void TestSettings::autostartOnOff()
{
    // Removes any entry left over, so the test starts with no autostart at all.
    QFile::remove(autostartEntry());
    const QString program = QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
    QString command = QStringLiteral("untouched");
    // With nothing registered, readAutostart leaves its argument untouched.
    readAutostart(command);
    QCOMPARE(command, QStringLiteral("untouched"));

    QVERIFY(enableAutostart());
    readAutostart(command);
    QCOMPARE(command, program);

    QVERIFY(disableAutostart());
    command = QStringLiteral("untouched");
    readAutostart(command);
#ifdef Q_OS_WIN
    QCOMPARE(command, QStringLiteral("untouched")); // the Run value is gone
#else
    QCOMPARE(command, QString());
    const QByteArray entry = readFile(autostartEntry());
    QVERIFY(entry.startsWith("[Desktop Entry]\n"));
    QVERIFY(entry.contains("\nHidden=true\n"));
    QVERIFY(entry.contains("\nX-GNOME-Autostart-enabled=false\n"));
#endif

    // Enabling again must rewrite the hidden entry so it is no longer hidden.
    QVERIFY(enableAutostart());
    command = QStringLiteral("untouched");
    readAutostart(command);
    QCOMPARE(command, program);
#ifndef Q_OS_WIN
    QVERIFY(!readFile(autostartEntry()).contains("Hidden=true"));
#endif
}

void TestSettings::autostartPaths_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QByteArray>("execLine"); // as the desktop entry holds it
#ifdef Q_OS_WIN
    // On Windows the exec line is empty, and autostartPaths then checks only the command that is
    // read back.
    QTest::newRow("blanks") << QStringLiteral("C:/Program Files/Velmora/velmora.exe")
                            << QByteArray();
    QTest::newRow("drive root") << QStringLiteral("D:/velmora.exe") << QByteArray();
#else
    QTest::newRow("plain") << QStringLiteral("/usr/bin/velmora")
                           << QByteArray(R"(Exec="/usr/bin/velmora")");
    QTest::newRow("blanks") << QStringLiteral("/opt/My Apps/velmora")
                            << QByteArray(R"(Exec="/opt/My Apps/velmora")");
    // Inside the quoted Exec value, $, ` and " get a backslash, and that backslash is doubled
    // again by the key file's own escaping.
    QTest::newRow("shell characters") << QStringLiteral("/opt/a$b`c\"d;e/velmora")
                                      << QByteArray(R"(Exec="/opt/a\\$b\\`c\\"d;e/velmora")");
    QTest::newRow("backslash") << QStringLiteral("/opt/back\\slash/velmora")
                               << QByteArray(R"(Exec="/opt/back\\\\slash/velmora")");
    // % is doubled because, in a desktop entry, a single % starts a field code.
    QTest::newRow("percent") << QStringLiteral("/opt/100%u/velmora")
                             << QByteArray(R"(Exec="/opt/100%%u/velmora")");
    // A line break, tab or carriage return is written as the two-character escapes \n, \t and \r,
    // so the entry stays on one line.
    QTest::newRow("line break") << QStringLiteral("/opt/two\nlines/velmora")
                                << QByteArray(R"(Exec="/opt/two\nlines/velmora")");
    QTest::newRow("tab and return")
        << QStringLiteral("/opt/a\tb\rc/velmora") << QByteArray(R"(Exec="/opt/a\tb\rc/velmora")");
#endif
}

void TestSettings::autostartPaths()
{
    QFETCH(QString, program);
    QFETCH(QByteArray, execLine);
    QVERIFY(enableAutostart(program));
    QString command;
    readAutostart(command);
    // The program reads back exactly as given, in native separators, whatever characters it holds.
    QCOMPARE(command, QDir::toNativeSeparators(program));
    if (!execLine.isEmpty())
        QVERIFY2(readFile(autostartEntry()).split('\n').contains(execLine),
                 readFile(autostartEntry()).constData());
}

#ifndef Q_OS_WIN
void TestSettings::autostartEntriesOfOtherTools_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QString>("expected");
    const QString untouched = QStringLiteral("untouched");
    // Spaces around '=', arguments and the %U field code are dropped, leaving only the program
    // path.
    QTest::newRow("unquoted with arguments")
        << QByteArray("[Desktop Entry]\nType=Application\nExec = /usr/bin/velmora --tray %U\n")
        << QStringLiteral("/usr/bin/velmora");
    // An entry switched off or hidden reads as an empty command; one with no Exec in its main
    // group leaves the argument untouched.
    QTest::newRow("switched off by a settings tool")
        << QByteArray("[Desktop Entry]\nExec=/usr/bin/velmora\nX-GNOME-Autostart-enabled=false\n")
        << QString();
    QTest::newRow("hidden without Exec")
        << QByteArray("[Desktop Entry]\nHidden=true\n") << QString();
    QTest::newRow("no Exec") << QByteArray("[Desktop Entry]\nType=Application\n") << untouched;
    QTest::newRow("Exec of an action only")
        << QByteArray("[Desktop Entry]\nType=Application\n[Desktop Action x]\nExec=/bin/x\n")
        << untouched;
    // An unterminated quote cannot be parsed, so the argument is left as it was.
    QTest::newRow("unterminated quote")
        << QByteArray("[Desktop Entry]\nExec=\"/usr/bin/velmora\n") << untouched;
}

void TestSettings::autostartEntriesOfOtherTools()
{
    QFETCH(QByteArray, entry);
    QFETCH(QString, expected);
    QVERIFY(QDir().mkpath(QFileInfo(autostartEntry()).absolutePath()));
    writeFile(autostartEntry(), entry);
    QString command = QStringLiteral("untouched");
    readAutostart(command);
    QCOMPARE(command, expected);
}
#endif

void TestSettings::passwordBelongsToItsServer_data()
{
    QTest::addColumn<QByteArray>("values");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("password");

    // Without a passwordserver, the password is handed out only for the network's host, on 6667 or
    // 6697, with the host compared regardless of case.
    const QByteArray old = R"("password": "pw")";
    QTest::newRow("no server kept: the network's") << old << "irc.velmora.chat" << 6667 << "pw";
    QTest::newRow("no server kept: the network's TLS port")
        << old << "irc.velmora.chat" << 6697 << "pw";
    QTest::newRow("no server kept: the network's, in capitals")
        << old << "IRC.Velmora.Chat" << 6667 << "pw";
    QTest::newRow("no server kept: another host") << old << "localhost" << 6699 << "";
    QTest::newRow("no server kept: the network's host, another port")
        << old << "irc.velmora.chat" << 6699 << "";
    // Once a server is kept, only that exact host and port get the password.
    const QByteArray elsewhere = R"("password": "pw", "passwordserver": "localhost:6699")";
    QTest::newRow("kept: its own server") << elsewhere << "localhost" << 6699 << "pw";
    QTest::newRow("kept: the network's") << elsewhere << "irc.velmora.chat" << 6667 << "";
    QTest::newRow("kept: its host, another port") << elsewhere << "localhost" << 6697 << "";
    // An IPv6 address is kept in brackets, so the port can be split off after the last ']'.
    QTest::newRow("kept: IPv6") << QByteArray(R"("password": "pw", "passwordserver": "[::1]:7000")")
                                << "::1" << 7000 << "pw";
    // A kept server with no port, or one stored as a number, cannot be read, so no password is
    // handed out at all.
    QTest::newRow("kept, unreadable")
        << QByteArray(R"("password": "pw", "passwordserver": "irc.velmora.chat")")
        << "irc.velmora.chat" << 6667 << "";
    QTest::newRow("kept as a number") << QByteArray(R"("password": "pw", "passwordserver": 6667)")
                                      << "irc.velmora.chat" << 6667 << "";
}

// A password is handed out only for the server it was saved for; a file from before the server
// was kept beside it holds the network's own.
void TestSettings::passwordBelongsToItsServer()
{
    QFETCH(QByteArray, values);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, password);
    QVERIFY(QDir().mkpath(QFileInfo(m_file).absolutePath()));
    writeFile(m_file, R"({"Software/Orvane/Store": {)" + values + "}}");
    QCOMPARE(savedPasswordFor({host, quint16(port)}), password);
}

void TestSettings::savedPasswordIsBoundToItsServer_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("kept");
    QTest::newRow("another server") << "localhost" << 6699 << "localhost:6699";
    QTest::newRow("IPv6") << "::1" << 7000 << "[::1]:7000";
    QTest::newRow("the network's over TLS")
        << "irc.velmora.chat" << 6697 << "irc.velmora.chat:6697";
}

// Saving binds the password to the server; only that server's window can forget it, and the
// password saved before for another server is gone.
void TestSettings::savedPasswordIsBoundToItsServer()
{
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, kept);
    const ServerAddress server{host, quint16(port)};
    const ServerAddress other{QStringLiteral("other.example"), 6667};
    // A password saved with no server stands for the network's own, and binding a new one must
    // replace it.
    saveSetting(Section, QStringLiteral("password"), QStringLiteral("old"));

    // This also writes passwordserver as host:port, with an IPv6 host in brackets.
    savePasswordFor(server, QStringLiteral("pw"));
    QCOMPARE(loadSetting(Section, QStringLiteral("passwordserver")).toString(), kept);
    QCOMPARE(savedPasswordFor(server), QStringLiteral("pw"));
    QCOMPARE(savedPasswordFor(other), QString());

    // Forgetting another server's password leaves this one untouched; forgetting this server's own
    // clears it, so it reads back empty.
    forgetSavedPasswordOf(other);
    QCOMPARE(savedPasswordFor(server), QStringLiteral("pw"));
    forgetSavedPasswordOf(server);
    QCOMPARE(loadSetting(Section, QStringLiteral("password")).toString(), QString());

    // Saving for another server moves the binding, so the first server now gets nothing.
    savePasswordFor(other, QStringLiteral("next"));
    QCOMPARE(savedPasswordFor(other), QStringLiteral("next"));
    QCOMPARE(savedPasswordFor(server), QString());
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
