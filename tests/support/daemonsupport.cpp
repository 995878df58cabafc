/*
 * Helpers for tests that run an IRC daemon in a temporary directory: they make the work directory,
 * fill config templates, pick free local ports, start the daemon with its output in a file, wait
 * until it listens and stop it. The usual order is makeWorkDirectory, pickFreePorts,
 * writeFromTemplate, handOverDirectory, startDaemon, waitUntilListening, and endProcess at the
 * end. handOverDirectory changes the owner of only what already exists, so it comes after the
 * files are written. The output file written by startDaemon is what waitUntilListening polls and
 * what fileTails reads back for error messages.
 */
#include "daemonsupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <grp.h>
#include <unistd.h>
#include <vector>
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

#ifndef VELMORA_TEST_SUPPORT_DIR
// An empty value makes templateDirectory fall back to this source file's own directory.
#define VELMORA_TEST_SUPPORT_DIR ""
#endif

namespace DaemonSupport {

namespace {

// The same ids lower the child's rights and own the work directory, so the daemon can use its
// files.
const uid_t kNobody = 65534;
const gid_t kNogroup = 65534;

// Runs in the forked child before exec. Anope sleeps three seconds at start-up when both its
// user and group are root; running it with group nogroup skips that while root's user id keeps
// its access to the temporary directory. Then the daemon is set to get SIGTERM if the test
// process dies without stopping it, so a crashed test leaves nothing running; this has to come
// after any change of user or group, which clears it.
void prepareChild(RunAs runAs)
{
    // Only root can change ids; for any other caller only the death signal below is set.
    if (::getuid() == 0) {
        if (runAs == RunAs::Unprivileged) {
            // Supplementary groups and the group are dropped while still root, because after
            // setuid they can no longer be changed; only a failed setuid stops the child, with
            // exit code 126.
            [[maybe_unused]] int ignored = ::setgroups(0, nullptr);
            ignored = ::setgid(kNogroup);
            if (::setuid(kNobody) != 0)
                ::_exit(126); // never run a daemon as root that was meant not to be
        } else if (runAs == RunAs::CallerWithoutRootGroup && ::getgid() == 0) {
            // Only the group changes; the user id stays root.
            [[maybe_unused]] const int ignored = ::setgid(kNogroup);
        }
    }
#ifdef Q_OS_LINUX
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
#endif
}

} // namespace

QString templateDirectory()
{
    QString dir = QStringLiteral(VELMORA_TEST_SUPPORT_DIR);
    if (dir.isEmpty())
        dir = QFileInfo(QStringLiteral(__FILE__)).absolutePath();
    return dir + QStringLiteral("/ircd");
}

QString envOr(const char *name, const QString &fallback)
{
    const QString value = qEnvironmentVariable(name);
    // An unset variable and one set to the empty string both give the fallback.
    return value.isEmpty() ? fallback : value;
}

std::unique_ptr<QTemporaryDir> makeWorkDirectory(const QString &prefix, QString *error)
{
    auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + u'/' + prefix +
                                               QStringLiteral("-XXXXXX"));
    if (!dir->isValid()) {
        *error = QStringLiteral("cannot create a temporary directory: %1").arg(dir->errorString());
        return nullptr;
    }
    // Any non-zero integer keeps the directory; a value that is not a number reads as 0.
    if (qEnvironmentVariableIntValue("VELMORA_KEEP_TEST_NETWORK") != 0)
        dir->setAutoRemove(false);
    return dir;
}

bool handOverDirectory(const QString &path, RunAs runAs, QString *error)
{
    // Only root can give files to another user, and the other modes keep the caller's user, so
    // nothing is needed.
    if (runAs != RunAs::Unprivileged || ::geteuid() != 0)
        return true;
    QStringList paths{path};
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    // Stops at the first failure, leaving the entries before it already changed.
    for (const QString &entry : paths) {
        if (::chown(QFile::encodeName(entry).constData(), kNobody, kNogroup) != 0) {
            *error = QStringLiteral("cannot give %1 to nobody").arg(entry);
            return false;
        }
    }
    return true;
}

bool pickFreePorts(std::initializer_list<quint16 *> ports)
{
    std::vector<std::unique_ptr<QTcpServer>> held; // kept listening until all are picked
    for (quint16 *port : ports) {
        auto server = std::make_unique<QTcpServer>();
        // Port 0 lets the system choose. Holding each server open stops two entries from getting
        // the same port; all of them close on return.
        if (!server->listen(QHostAddress::LocalHost, 0))
            return false;
        *port = server->serverPort();
        held.push_back(std::move(server));
    }
    return true;
}

bool writeFromTemplate(const QString &templateName, const QString &target,
                       const QHash<QString, QString> &values, QString *error)
{
    static const QRegularExpression token(QStringLiteral("@([A-Z_]+)@"));
    const QString source = templateDirectory() + u'/' + templateName;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read template %1").arg(source);
        return false;
    }
    QString text = QString::fromUtf8(in.readAll());
    // For example, values holding only "HOST" against a template using @HOST@ and @PORT@ leave
    // "@PORT@" behind, which the check below reports.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        text.replace(u'@' + it.key() + u'@', it.value());
    const QRegularExpressionMatch leftover = token.match(text);
    if (leftover.hasMatch()) {
        *error =
            QStringLiteral("template %1 uses unknown token %2").arg(source, leftover.captured(0));
        return false;
    }
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0) {
        *error = QStringLiteral("cannot write %1").arg(target);
        return false;
    }
    return true;
}

QString readFile(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives the same empty string as an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString tail(const QString &text, qsizetype maxChars)
{
    if (text.size() <= maxChars)
        return text;
    // For example, ten characters with maxChars 4 give "[...]" followed by the last four.
    return QStringLiteral("[...]") + text.right(maxChars);
}

QString fileTails(const QString &dir, const QStringList &files)
{
    const QDir base(dir);
    QString text;
    for (const QString &file : files) {
        const QString content = readFile(base.filePath(file));
        if (!content.isEmpty())
            text += QStringLiteral("\n--- %1 ---\n%2").arg(file, tail(content));
    }
    return text;
}

bool startDaemon(QProcess &process, const QString &program, const QStringList &arguments,
                 const QString &workingDirectory, const QString &outputFile, RunAs runAs,
                 int timeoutMs)
{
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingDirectory);
    // Both streams go to outputFile, which waitUntilListening reads for the ready and port-taken
    // texts.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(outputFile);
    // Qt runs the modifier in the child after fork and before exec.
    process.setChildProcessModifier([runAs] { prepareChild(runAs); });
    process.start();
    // Started, not listening: readiness is left to waitUntilListening.
    return process.waitForStarted(timeoutMs);
}

Readiness waitUntilListening(QProcess &process, const QString &outputFile, QLatin1String readyText,
                             QLatin1String portTakenText, quint16 port, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    bool ready = false;
    while (!deadline.hasExpired()) {
        // The whole file is read again on each pass; the port-taken check comes first, so it wins
        // even after the ready text has appeared.
        const QString output = readFile(outputFile);
        if (output.contains(portTakenText))
            return Readiness::PortTaken;
        if (!ready)
            ready = output.contains(readyText);
        if (ready) {
            // The ready text alone is not trusted; a connection to the port, given up to 500 ms,
            // confirms it.
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, port);
            if (probe.waitForConnected(500)) {
                probe.abort();
                return Readiness::Listening;
            }
        }
        // Doubles as the poll interval and notices a daemon that gave up.
        if (process.state() == QProcess::NotRunning || process.waitForFinished(25))
            return Readiness::Exited;
    }
    // A pass that starts just before the deadline can still run for one probe and one poll past
    // it.
    return Readiness::TimedOut;
}

void endProcess(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    // A graceful stop gets five seconds before kill, and kill gets two more.
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(2000);
    }
}

void pause(int ms)
{
    // A local event loop, unlike a sleep, keeps delivering timers and socket signals during the
    // pause.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace DaemonSupport
