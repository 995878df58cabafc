#include "platform/autostart.h"
#include "platform/settingsstore.h"

#include <QProcess>
#include <QtTest>

// The user's settings and the autostart entry in the Windows registry, each checked through
// reg.exe, which reads and writes the registry as any other program would. The test changes
// HKEY_CURRENT_USER, so it runs only where VELMORA_REGISTRY_TESTS=1 says the registry is a
// scratch one (a Wine prefix of the build's own).
class TestRegistry : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void storeWritesWhatRegSees_data();
    void storeWritesWhatRegSees();
    void storeReadsWhatRegWrote_data();
    void storeReadsWhatRegWrote();
    void autostartRunValue();
};

namespace {

const QString StoreKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Orvane\\Store");
const QString RunKey =
    QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");

QString reg(const QStringList &arguments, int *exitCode = nullptr)
{
    QProcess process;
    process.start(QStringLiteral("reg.exe"), arguments);
    if (!process.waitForFinished(60000))
        qFatal("reg.exe did not finish: %s", qPrintable(process.errorString()));
    if (exitCode)
        *exitCode = process.exitCode();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

struct RegValue
{
    bool found = false;
    QString type;
    QString data;
};

// One value as "reg query KEY /v NAME" lists it: "    NAME    TYPE    DATA".
RegValue query(const QString &key, const QString &name)
{
    int code = 0;
    const QString output = reg({QStringLiteral("query"), key, QStringLiteral("/v"), name}, &code);
    RegValue value;
    if (code != 0)
        return value;
    for (QString line : output.split(u'\n')) {
        line.remove(u'\r');
        const QString prefix = QStringLiteral("    ") + name + QStringLiteral("    ");
        if (!line.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const QString rest = line.mid(prefix.size());
        const qsizetype gap = rest.indexOf(QStringLiteral("    "));
        value.found = true;
        value.type = gap < 0 ? rest : rest.left(gap);
        value.data = gap < 0 ? QString() : rest.mid(gap + 4);
        break;
    }
    return value;
}

void deleteKey(const QString &key)
{
    reg({QStringLiteral("delete"), key, QStringLiteral("/f")});
}

} // namespace

void TestRegistry::initTestCase()
{
    if (qEnvironmentVariable("VELMORA_REGISTRY_TESTS") != u"1")
        QSKIP("changes HKEY_CURRENT_USER: set VELMORA_REGISTRY_TESTS=1 on a scratch registry");
    deleteKey(QStringLiteral("HKEY_CURRENT_USER\\Software\\Orvane"));
    // The user's own store, not a file named by the environment.
    QCOMPARE(SettingsStore().filePath(), QString());
    SettingsStore::setCurrent(SettingsStore());
}

void TestRegistry::cleanupTestCase()
{
    deleteKey(QStringLiteral("HKEY_CURRENT_USER\\Software\\Orvane"));
}

void TestRegistry::storeWritesWhatRegSees_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("data");
    QTest::newRow("text") << "username" << QVariant(QStringLiteral("alice")) << "REG_SZ"
                          << "alice";
    QTest::newRow("text with blanks")
        << "password" << QVariant(QStringLiteral("two words")) << "REG_SZ"
        << "two words";
    QTest::newRow("empty text") << "password" << QVariant(QString()) << "REG_SZ"
                                << "";
    QTest::newRow("number") << "number" << QVariant(42) << "REG_DWORD"
                            << "0x2a";
}

void TestRegistry::storeWritesWhatRegSees()
{
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QVERIFY(SettingsStore().write(QStringLiteral("Software\\Orvane\\Store"), name, value));
    const RegValue seen = query(StoreKey, name);
    QVERIFY(seen.found);
    QTEST(seen.type, "type");
    QTEST(seen.data, "data");
}

void TestRegistry::storeReadsWhatRegWrote_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("text") << "REG_SZ"
                          << "bob" << QVariant(QStringLiteral("bob"));
    QTest::newRow("number") << "REG_DWORD"
                            << "7" << QVariant(7);
    // Only texts and numbers are read; other types count as a failure.
    QTest::newRow("bytes") << "REG_BINARY"
                           << "0001" << QVariant();
}

void TestRegistry::storeReadsWhatRegWrote()
{
    QFETCH(QString, type);
    QFETCH(QString, data);
    int code = -1;
    reg({QStringLiteral("add"), StoreKey, QStringLiteral("/v"), QStringLiteral("fromreg"),
         QStringLiteral("/t"), type, QStringLiteral("/d"), data, QStringLiteral("/f")},
        &code);
    QCOMPARE(code, 0);
    QTEST(loadSetting(QStringLiteral("Store"), QStringLiteral("fromreg")), "expected");
}

void TestRegistry::autostartRunValue()
{
    reg({QStringLiteral("delete"), RunKey, QStringLiteral("/v"), QStringLiteral("orvchat"),
         QStringLiteral("/f")});
    QVERIFY(!query(RunKey, QStringLiteral("orvchat")).found);

    const QString program = QStringLiteral("C:/Program Files/Velmora Messenger/velmora.exe");
    QVERIFY(enableAutostart(program));
    RegValue run = query(RunKey, QStringLiteral("orvchat"));
    QVERIFY(run.found);
    QCOMPARE(run.type, QStringLiteral("REG_SZ"));
    // Quoted, so the blanks in the path cannot split it into a program and arguments.
    QCOMPARE(run.data, QStringLiteral("\"C:\\Program Files\\Velmora Messenger\\velmora.exe\""));
    QString command;
    readAutostart(command);
    QCOMPARE(command, QStringLiteral("C:\\Program Files\\Velmora Messenger\\velmora.exe"));

    // Switched off, the value is removed; again, there is nothing to remove.
    QVERIFY(disableAutostart());
    QVERIFY(!query(RunKey, QStringLiteral("orvchat")).found);
    command = QStringLiteral("untouched");
    readAutostart(command);
    QCOMPARE(command, QStringLiteral("untouched"));
    QVERIFY(disableAutostart());

    // An empty text, as older versions left it switched off, reads as off.
    reg({QStringLiteral("add"), RunKey, QStringLiteral("/v"), QStringLiteral("orvchat"),
         QStringLiteral("/t"), QStringLiteral("REG_SZ"), QStringLiteral("/d"), QString(),
         QStringLiteral("/f")});
    readAutostart(command);
    QCOMPARE(command, QString());
    QVERIFY(disableAutostart());
    QVERIFY(!query(RunKey, QStringLiteral("orvchat")).found);
}

QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"
