/*
 * Turns the room window's menu actions and double clicks in the member list into IRC lines,
 * dialogs and session calls. The constructor connects each action to one member function. Commands
 * that act on a member read the selected entry through selectedEntry, and commands that need extra
 * text ask for it in an input box and do their work in its callback. Every line goes out through
 * send, which stops at the first line the session refuses. The object is a child of the window it
 * serves.
 */
#include "roomcommands.h"

#include "channelwindow.h"
#include "dialogs/blockednickswindow.h"
#include "irc/commands.h"
#include "irc/composition.h"
#include "irc/ircsession.h"
#include "private/conversationwindow.h"
#include "private/conversationwindows.h"
#include "session/ranksigns.h"
#include "util/messageboxes.h"

#include <QAction>
#include <QListView>

#include <algorithm>

RoomCommands::RoomCommands(IrcSession &session, ChannelWindow &window)
    : QObject(&window), m_session(session), m_window(window),
      m_memberList(qobject_cast<QListView *>(window.element(QStringLiteral("lstnicks"))))
{
    const ChannelMenus &menus = window.menus();
    auto on = [this](QAction *action, auto &&command) {
        connect(action, &QAction::triggered, this, command);
    };
    on(menus.privateChat, [this] { openPrivateChat(true); });
    on(menus.block, [this] { blockMember(); });
    on(menus.blockedNicks, [this] { showBlockedNicks(); });
    on(menus.refresh, [this] { refresh(); });
    on(menus.clear, [this] { clearChat(); });
    on(menus.forgotPassword, [this] { forgotPassword(); });
    on(menus.whois, [this] { whois(); });
    on(menus.awayReason, [this] { askAwayReason(); });
    // Away actions are numbered from 1, so away[0] calls setAway(1).
    for (size_t i = 0; i < menus.away.size(); ++i)
        on(menus.away[i], [this, index = int(i) + 1] { setAway(index); });
    for (const commands::Moderation task : ChannelMenus::ModeratorTasks)
        on(menus.moderation(task), [this, task] { moderate(task); });
    // m_memberList is null when there is no "lstnicks" element or it is not a QListView, and every
    // use here checks for that. A double click on an empty selection does nothing silently,
    // whereas the menu item reports that no user is selected.
    if (m_memberList)
        connect(m_memberList, &QListView::doubleClicked, this, [this] { openPrivateChat(false); });
}

QString RoomCommands::selectedEntry() const
{
    if (!m_memberList || !m_memberList->selectionModel())
        return QString();
    // Several rows may be selected, and the topmost wins: with rows 5 and 2 selected, row 2 is
    // used.
    QModelIndexList rows = m_memberList->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return QString();
    const QModelIndex first = *std::min_element(
        rows.cbegin(), rows.cend(),
        [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    // This is the model's display text, the entry as the server sent it with any rank sign, not
    // the text the delegate draws.
    return first.data().toString();
}

QString RoomCommands::room() const
{
    return m_session.variables().room();
}

void RoomCommands::send(const QStringList &lines)
{
    // The first refusal has said why; the lines after it would only repeat it.
    for (const QString &line : lines) {
        if (!m_session.sendOrRefuse(line))
            return;
    }
}

void RoomCommands::inform(const QString &name, const QString &title, const QString &text)
{
    messageboxes::inform(&m_window, QMessageBox::Information, title, text, name);
}

void RoomCommands::ask(const QString &name, const QString &title, const QString &prompt,
                       std::function<void(const QString &)> onAnswer)
{
    // An empty answer never reaches onAnswer, so an input box left empty sends nothing.
    messageboxes::askText(&m_window, name, title, prompt,
                          [onAnswer = std::move(onAnswer)](const QString &text) {
                              if (!text.isEmpty())
                                  onAnswer(text);
                          });
}

void RoomCommands::openPrivateChat(bool fromMenu)
{
    const QString entry = selectedEntry();
    if (entry.isEmpty()) {
        if (fromMenu)
            inform(QStringLiteral("selectuser"), SelectUserErrorTitle, SelectUserError);
        return;
    }
    // The entry without its rank sign is the nick used for the conversation slot and caption.
    const QString nick = ranksigns::withoutSign(entry).toString();
    if (nick.isEmpty())
        return; // a bare rank sign names nobody to talk to

    ConversationTable &table = m_session.conversations();
    // Every slot held by someone else: the first window is reused.
    const int slot = std::max(0, table.claimFirstSlotFor(nick).slot);
    table.setCaption(slot, nick);
    m_session.presenter().openConversationWindow(slot, nick);
    minimizeConversationWindow(slot);
    // The conversation waits minimized; the user goes on typing in the room.
    if (m_window.isVisible())
        m_window.activateWindow();
}

void RoomCommands::minimizeConversationWindow(int slot)
{
    // The minimized flag is ORed into the current state, so other flags such as maximized survive
    // and restoring the window returns to them.
    if (ConversationWindow *window = m_window.conversations().existing(slot))
        window->setWindowState(window->windowState() | Qt::WindowMinimized);
}

void RoomCommands::blockMember()
{
    const QString entry = selectedEntry();
    if (entry.isEmpty()) {
        inform(QStringLiteral("selectuser"), SelectUserErrorTitle, SelectUserError);
        return;
    }
    // The entry is passed as it is listed, rank sign included.
    m_session.blockedNicks().addMember(entry);
}

void RoomCommands::showBlockedNicks()
{
    // The window is created on first use and then reused; raise and activateWindow bring it to the
    // front if it is already open.
    if (!m_blockedNicks)
        m_blockedNicks =
            new BlockedNicksWindow(m_session.blockedNicks(), m_session.members(), &m_window);
    m_blockedNicks->show();
    m_blockedNicks->raise();
    m_blockedNicks->activateWindow();
}

void RoomCommands::whois()
{
    const QString entry = selectedEntry();
    if (entry.isEmpty()) {
        inform(QStringLiteral("selectnick"), SelectUserErrorTitle,
               QStringLiteral("Please select a Nick"));
        return;
    }
    send({commands::whois(entry)});
}

void RoomCommands::moderate(commands::Moderation task)
{
    using commands::Moderation;
    const QString entry = selectedEntry();
    if (entry.isEmpty()) {
        inform(QStringLiteral("selectuser"), SelectUserErrorTitle, SelectUserError);
        return;
    }
    // The member is taken now: the list may change while an input box is open.
    switch (task) {
    case Moderation::Kick:
    case Moderation::Voice:
    case Moderation::Devoice:
        send({commands::moderate(task, room(), entry)});
        break;
    // The entry is captured in the lambda before the box opens, so the kick targets the member who
    // was selected when the command was chosen.
    case Moderation::KickWithReason:
        ask(QStringLiteral("kickreason"), QStringLiteral("kick reason"),
            QStringLiteral("Enter the Reason"), [this, entry](const QString &reason) {
                send({commands::moderate(Moderation::KickWithReason, room(), entry, reason)});
            });
        break;
    // A selection is still required, but ban and unban act on the nick typed into the box, not on
    // the selected entry.
    case Moderation::Ban:
    case Moderation::Unban: {
        const bool ban = task == Moderation::Ban;
        ask(ban ? QStringLiteral("baninput") : QStringLiteral("unbaninput"),
            ban ? QStringLiteral("Ban") : QStringLiteral("Unban"),
            ban ? QStringLiteral("Enter the Nickname to ban")
                : QStringLiteral("Enter the Nickname to unban"),
            [this, task](const QString &typed) {
                send({commands::moderate(task, room(), typed)});
            });
        break;
    }
    }
}

void RoomCommands::setAway(int index)
{
    send({commands::away(index)});
}

void RoomCommands::askAwayReason()
{
    ask(QStringLiteral("awayreason"), QStringLiteral("Insert a Reason !"),
        QStringLiteral("Enter your Reason:"),
        [this](const QString &reason) { send({commands::awayWithReason(reason)}); });
}

void RoomCommands::refresh()
{
    // startRefresh is called before the NAMES and TOPIC lines go out, and so before their replies
    // arrive. If the session refuses NAMES, TOPIC is not sent either.
    m_session.startRefresh();
    send({commands::names(room()), commands::topic(room())});
}

void RoomCommands::clearChat()
{
    // Only the buffer the session currently holds, the shown room's, is emptied; nothing is sent
    // to the server.
    m_session.roomBuffer().clear();
}

void RoomCommands::forgotPassword()
{
    inform(QStringLiteral("forgotpassword"), QStringLiteral("Forgot Password"),
           QStringLiteral("If you have forgotten the password please contact the room operators "
                          "having (~,@,&) signs."));
}
