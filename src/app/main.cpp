#include "application.h"
#include "commandline.h"
#include "linkrefusal.h"
#include "rootsandbox.h"
#include "terminationsignals.h"
#include "util/fontsubstitutes.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <optional>
#include <utility>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {
int printAndExit(const QString &text, FILE *stream, int code)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    return code;
}

// --help and --version are answered before the windows' application object exists, which
// needs a display; their exit code, or nothing for every other command line. A command line
// that fails here is read again once Qt has taken its own options (-platform and the like) out.
std::optional<int> answerWithoutDisplay(int &argc, char *argv[])
{
    const QCoreApplication reader(argc, argv);
    const LaunchOptions options =
        parseCommandLine(QCoreApplication::arguments().mid(1), QProcessEnvironment());
    if (options.action == LaunchOptions::Action::ShowHelp ||
        options.action == LaunchOptions::Action::ShowVersion)
        return printAndExit(options.message, stdout, 0);
    return std::nullopt;
}

// --check-start: once the event loop has shown the first window, names every shown window
// (a start-up check of an installed program) and ends; code 1 when no window came up.
void reportShownWindowsOnceStarted()
{
    QTimer::singleShot(0, [] {
        QStringList shown;
        for (const QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible())
                shown << window->objectName();
        shown.sort();
        for (const QString &name : std::as_const(shown))
            std::printf("%s\n", qPrintable(name));
        std::fflush(stdout);
        QCoreApplication::exit(shown.isEmpty() ? 1 : 0);
    });
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("Velmora Messenger"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    if (const std::optional<int> code = answerWithoutDisplay(argc, argv))
        return *code;
#ifdef Q_OS_UNIX
    turnOffWebEngineSandboxForRoot(geteuid());
#endif
    // The web engine of the link pages shares its drawing contexts with the windows.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    substituteMissingFonts();
    // The program ends through its Exit commands only: the room window hides when closed.
    QApplication::setQuitOnLastWindowClosed(false);
    // A termination signal ends the program as its Exit commands do; should one be handled
    // before the program runs, it only ends the event loop.
    Application *running = nullptr;
    endOnTerminationSignals(&app, [&running] {
        if (running)
            running->exitProgram();
        else
            QCoreApplication::exit(0);
    });

    const QStringList arguments = QApplication::arguments().mid(1);
    const LaunchOptions options =
        parseCommandLine(arguments, QProcessEnvironment::systemEnvironment());
    removePasswordFromEnvironment();
    switch (options.action) {
    case LaunchOptions::Action::ShowHelp:
    case LaunchOptions::Action::ShowVersion:
        return printAndExit(options.message, stdout, 0);
    case LaunchOptions::Action::Fail:
        printAndExit(QStringLiteral("velmora: %1\nTry 'velmora --help'.\n").arg(options.message),
                     stderr, 2);
        if (!startedForLink(arguments))
            return 2;
        showLinkRefusal(options.message);
        return QApplication::exec();
    case LaunchOptions::Action::Run:
        break;
    }

    Application application(options);
    running = &application;
    QString error;
    if (!application.openLogs(&error))
        return printAndExit(QStringLiteral("velmora: %1\n").arg(error), stderr, 2);
    application.start();
    if (options.checkStart)
        reportShownWindowsOnceStarted();
    return QApplication::exec();
}
