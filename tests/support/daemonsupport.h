#pragma once

#include <QHash>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>

class QTemporaryDir;

// What the test fixtures that run real daemons (IrcNetwork, ZncBouncer) have in common: a
// temporary directory per start, free loopback ports, configuration files made from the
// templates in tests/support/ircd/, and daemons run in the foreground as children that end
// with the test.
namespace DaemonSupport {

// Who a daemon runs as when the test runs as root. Unprivileged is for daemons that refuse
// root or change to another user by themselves: started as nobody straight away, they keep
// the parent-death signal, which any change of user would clear.
enum class RunAs
{
    Caller,
    CallerWithoutRootGroup,
    Unprivileged
};

QString templateDirectory();
// The environment variable's value, or fallback when it is unset or empty.
QString envOr(const char *name, const QString &fallback);

// A fresh directory under $TMPDIR named prefix-XXXXXX, kept after the test when
// VELMORA_KEEP_TEST_NETWORK=1; null with *error set when it cannot be made.
std::unique_ptr<QTemporaryDir> makeWorkDirectory(const QString &prefix, QString *error);
// Gives the directory and everything in it to nobody when running as root, so a daemon
// started with RunAs::Unprivileged can use it; root keeps its access regardless.
bool handOverDirectory(const QString &path, RunAs runAs, QString *error);

// Distinct ports that nothing listens on right now. Another process may still take one before
// the daemon binds it, so callers look for the daemon's own complaint and try again.
bool pickFreePorts(std::initializer_list<quint16 *> ports);

// Copies a template from templateDirectory() to target, replacing each @NAME@ token with its
// value. A token left over means the template and the code disagree: that fails with *error
// set rather than leaving it to the daemon.
bool writeFromTemplate(const QString &templateName, const QString &target,
                       const QHash<QString, QString> &values, QString *error);

QString readFile(const QString &path);
// The end of a log, enough to see why a daemon gave up.
QString tail(const QString &text, qsizetype maxChars = 6000);
// The tails of those files under dir that exist and are not empty, each under a heading.
QString fileTails(const QString &dir, const QStringList &files);

// Starts program in the foreground with its stdout and stderr going to outputFile (a file,
// not a pipe, so a test that does not run the event loop for a while cannot block it), set to
// get SIGTERM when the test process dies.
bool startDaemon(QProcess &process, const QString &program, const QStringList &arguments,
                 const QString &workingDirectory, const QString &outputFile, RunAs runAs,
                 int timeoutMs);
enum class Readiness
{
    Listening,
    PortTaken,
    Exited,
    TimedOut
};
// Waits until the daemon's output shows readyText and a connection to port on 127.0.0.1
// succeeds, or until its output shows portTakenText (another program got a port first), it
// exits, or timeoutMs pass.
Readiness waitUntilListening(QProcess &process, const QString &outputFile, QLatin1String readyText,
                             QLatin1String portTakenText, quint16 port, int timeoutMs);

// SIGTERM, then SIGKILL after 5 s.
void endProcess(QProcess &process);

// Lets the event loop run for a while, so sockets and processes keep being served.
void pause(int ms);

} // namespace DaemonSupport
