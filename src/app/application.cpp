/*
 * Builds the running program from the parsed launch options and walks it through its windows. The
 * constructor gives the options to the session variables and IrcSession before any window exists.
 * start() then either opens the room window at once, when a nickname was given, or shows the
 * launcher. The launcher's sign-in request opens the login window, and that window's Connect opens
 * the room window. openLogs is a separate step for the caller, and exitProgram is the single end
 * that the launcher, the login window, the room window and the tray all connect to.
 */
#include "application.h"

#include "channel/channelwindow.h"
#include "dialogs/aboutdialog.h"
#include "session/linkpages.h"
#include "startup/launcherwindow.h"
#include "startup/loginwindow.h"

#include <QApplication>

// m_variables is declared before m_session, so it is already constructed when the session is built
// on it.
Application::Application(const LaunchOptions &options, QObject *parent)
    : QObject(parent), m_options(options), m_session(m_variables)
{
    // Only a --pages value changes the link base; without one, LinkPages keeps its own.
    if (!options.pagesBase.isEmpty())
        LinkPages::setBase(QUrl(options.pagesBase));
    // A direct sign-in sets the session variables here; otherwise the login window does.
    m_variables.signIn(options.nick, options.password,
                       options.room.isEmpty() ? NetworkDefaults::Room : options.room);
    // The port is already settled by parseCommandLine: either the one given, or the plain or TLS
    // default.
    m_session.setServer(options.host, options.port);
    m_session.setServerPassword(options.serverPassword);
    m_session.setServicesHost(options.servicesHost);
    m_session.setTls(options.tls);
    m_session.connection().setExtraAuthorities(options.extraAuthorities);
    connect(&m_tray, &TrayIcon::exitRequested, this, &Application::exitProgram);
}

Application::~Application()
{
    // The room window is destroyed before the connection is closed, while the session it was built
    // on still exists.
    m_channel.reset();
    m_session.closeConnection();
}

bool Application::openLogs(QString *error)
{
    // Without --log-dir no logs are kept, and that is not an error.
    if (m_options.logDir.isEmpty())
        return true;
    m_logs = std::make_unique<ConversationLogs>(m_options.logDir);
    // On failure m_logs stays set, but the session is never told to keep logs in it.
    if (!m_logs->openRoomLog(error))
        return false;
    m_session.keepLogsIn(*m_logs);
    return true;
}

void Application::start()
{
    QApplication::setWindowIcon(TrayIcon::defaultIcon());
    // A nickname from the command line skips the launcher and login windows, so m_launcher stays
    // null; showLauncherAbout checks for that.
    if (!m_options.nick.isEmpty()) {
        openChannel();
        return;
    }
    m_launcher = std::make_unique<LauncherWindow>(m_tray);
    connect(&m_tray, &TrayIcon::showLauncherRequested, m_launcher.get(), &QWidget::show);
    connect(m_launcher.get(), &LauncherWindow::exitRequested, this, &Application::exitProgram);
    connect(m_launcher.get(), &LauncherWindow::signInRequested, this, &Application::showLogin);
    connect(&m_tray, &TrayIcon::aboutRequested, this, &Application::showLauncherAbout);
    m_launcher->show();
}

void Application::showLogin()
{
    // Qt owns the login window: WA_DeleteOnClose deletes it when it closes, and the destroyed
    // connection below clears m_login, so loginWindow() does not hand out a deleted window.
    m_login = new LoginWindow(m_variables, startServer());
    m_login->setAttribute(Qt::WA_DeleteOnClose);
    m_login->setLauncher(m_launcher.get());
    if (!m_options.room.isEmpty())
        m_login->offerRoom(m_options.room);
    if (m_options.tls)
        m_login->offerSecureConnection();
    connect(m_login, &QObject::destroyed, this, [this] { m_login = nullptr; });
    connect(m_login, &LoginWindow::connectRequested, this, [this] {
        // TLS is applied first, because useTls may also move the port; the password comes next,
        // and the room window opens last.
        useTls(m_login->secureConnection());
        // Typed for the server the window names; a password from the environment stays.
        if (!m_login->serverPassword().isEmpty())
            m_session.setServerPassword(m_login->serverPassword());
        openChannel();
    });
    connect(m_login, &LoginWindow::cancelRequested, this, &Application::exitProgram);
    m_login->show();
}

void Application::showLauncherAbout()
{
    // Once the room window is up, its own tray menu answers.
    if (m_tray.phase() == TrayIcon::Phase::Launcher && m_launcher)
        AboutDialog::showOnce(m_launcherAbout, m_session.serverHost(), m_session.serverPort(),
                              m_session.isEncrypted(), m_launcher.get());
}

StartServer Application::startServer() const
{
    return StartServer{m_options.host, m_options.port, m_options.portIsDefault};
}

void Application::useTls(bool tls)
{
    m_session.setTls(tls);
    const ServerAddress server = startServer().address(tls);
    m_session.setServer(server.host, server.port);
}

void Application::openChannel()
{
    // Each call builds a new room window, and assigning it destroys any earlier one.
    m_channel = std::make_unique<ChannelWindow>(m_session, &m_tray);
    connect(m_channel.get(), &ChannelWindow::exitRequested, this, &Application::exitProgram);
    m_channel->show();
    m_tray.addChatTrayIcon();
    // The window and the tray icon exist before connecting, so the session's first events have
    // somewhere to go.
    m_session.connectToServer();
    emit channelWindowOpened();
}

void Application::exitProgram()
{
    // The goodbye goes out, but nothing waits for the server's answer.
    m_session.closeConnection();
    m_tray.removeTrayIcon();
    // exit(), not quit(): quit() asks every window to close, and the room window only hides.
    QCoreApplication::exit(0);
}
