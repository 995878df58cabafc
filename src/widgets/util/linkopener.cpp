/*
 * Sends each clicked address to the outcome linkTarget chooses: the browser, a join in this
 * session, a new instance of the program, a question before such an instance, or a refusal box,
 * while None does nothing. The two launch functions start as the desktop's URL opener and a
 * detached copy of this executable. They can be replaced after construction.
 */
#include "linkopener.h"

#include "irc/ircsession.h"
#include "irc/linktarget.h"
#include "util/messageboxes.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>

namespace {
const QString Title = QStringLiteral("Velmora Messenger");
}

LinkOpener::LinkOpener(IrcSession &session, QWidget *window)
    : openInBrowser([](const QUrl &url) { QDesktopServices::openUrl(url); }),
      startInstance([](const QString &address) {
          QProcess::startDetached(QCoreApplication::applicationFilePath(), {address});
      }),
      m_session(session), m_window(window)
{}

void LinkOpener::open(const QString &address)
{
    // The session's own server and current room decide whether an address is joined here or
    // elsewhere.
    const LinkTarget target = linkTarget(address, {m_session.serverHost(), m_session.serverPort()},
                                         m_session.variables().room());
    switch (target.action) {
    case LinkTarget::Action::OpenInBrowser:
        openInBrowser(target.url);
        break;
    case LinkTarget::Action::JoinRoom:
        m_session.requestJoin(target.room);
        break;
    case LinkTarget::Action::StartInstance:
        // The new instance gets the address, in escaped form, as its one argument.
        startInstance(target.url.toString(QUrl::FullyEncoded));
        break;
    case LinkTarget::Action::ConnectElsewhere:
        // The box may outlive this opener: it keeps its own copy of how to start.
        messageboxes::askYesNo(
            m_window, QStringLiteral("linkquestion"), Title,
            QStringLiteral("Open a connection to %1?").arg(serverText(target.server)),
            [start = startInstance, argument = target.url.toString(QUrl::FullyEncoded)] {
                start(argument);
            });
        break;
    case LinkTarget::Action::Refuse:
        messageboxes::inform(m_window, QMessageBox::Warning, Title,
                             QStringLiteral("This link cannot be opened: %1.").arg(target.reason),
                             QStringLiteral("linkrefused"));
        break;
    case LinkTarget::Action::None:
        break;
    }
}
