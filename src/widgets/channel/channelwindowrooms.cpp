// The room window's rooms: the tabs above the room view, switching the views to the room the
// session shows, and the keys that move between rooms.
#include "channelwindow.h"

#include "chat/chatview.h"
#include "irc/ircsession.h"
#include "platform/settingsstore.h"
#include "rememberedtoggle.h"
#include "roomtabs.h"

#include <QItemSelectionModel>
#include <QListView>
#include <QShortcut>

void ChannelWindow::buildRoomTabs()
{
    m_roomTabs = new RoomTabs(m_roomView->parentWidget());
    connect(m_roomTabs, &RoomTabs::roomChosen, &m_session, &IrcSession::showRoom);
    connect(m_roomTabs, &RoomTabs::leaveRequested, this,
            [this](int index) { m_session.requestPart(index); });

    auto addKey = [this](const QKeySequence &key, auto step) {
        auto *shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, step);
        m_roomKeys.push_back(shortcut);
    };
    auto showAt = [this](int index) {
        const int count = m_session.rooms().count();
        m_session.showRoom(((index % count) + count) % count);
    };
    addKey(QKeySequence(Qt::CTRL | Qt::Key_Tab),
           [this, showAt] { showAt(m_session.rooms().currentIndex() + 1); });
    addKey(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
           [this, showAt] { showAt(m_session.rooms().currentIndex() - 1); });
    addKey(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
           [this, showAt] { showAt(m_session.rooms().currentIndex() - 1); });
    for (int digit = 1; digit <= 9; ++digit) {
        addKey(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_0 + digit)), [this, digit] {
            if (digit <= m_session.rooms().count())
                m_session.showRoom(digit - 1);
        });
    }
    // The rooms of the last session are joined again after the sign-in's, when asked for.
    if (rememberToggle(m_menus.rejoinRooms, QStringLiteral("rejoinrooms"), false))
        m_session.addRoomsToJoin(rememberedRooms());
    connect(m_menus.rejoinRooms, &QAction::toggled, this, &ChannelWindow::rememberRooms);
    showShownRoom();
}

QStringList ChannelWindow::rememberedRooms()
{
    // Room names hold no blanks; a hand-edited value is cut to the list's bound.
    const QString stored = loadSetting(QStringLiteral("Store"), QStringLiteral("rooms")).toString();
    return stored.split(u' ', Qt::SkipEmptyParts).mid(0, RoomList::MaxRooms);
}

void ChannelWindow::rememberRooms()
{
    const bool remember = m_menus.rejoinRooms->isChecked();
    const QStringList rooms = remember ? m_session.joinedRooms() : QStringList();
    // Nothing is written while nothing was joined yet: the last session's list stays.
    if (remember && rooms.isEmpty())
        return;
    saveSetting(QStringLiteral("Store"), QStringLiteral("rooms"), rooms.join(u' '));
}

void ChannelWindow::showShownRoom()
{
    RoomList &rooms = m_session.rooms();
    // Only the shown room's lines are laid out and drawn: the views take its buffers. The
    // marker shows where the lines that came while the room was not shown begin.
    const bool switched = m_roomView->buffer() != &m_session.roomBuffer();
    const int unread = m_roomTabs->unreadLinesOf(m_session.room());
    m_roomView->setBuffer(&m_session.roomBuffer());
    if (switched && unread > 0)
        m_roomView->markUnreadFrom(std::max(0, m_session.roomBuffer().lineCount() - unread));
    m_topicView->setBuffer(&m_session.topicBuffer());
    if (m_memberList->model() != &m_session.members()) {
        QItemSelectionModel *oldSelection = m_memberList->selectionModel();
        m_memberList->setModel(&m_session.members());
        delete oldSelection;
    }
    m_roomTabs->follow(rooms);
    const bool several = rooms.count() > 1;
    m_roomTabs->setVisible(several && m_tabs->currentIndex() == 1);
    // With one room the keys stay free for the web tabs' own Ctrl+Tab.
    for (QShortcut *key : m_roomKeys)
        key->setEnabled(several);
    setWindowTitle(m_session.room().name() + u" - "_qs + caption());
    applyLayout();
    if (m_menus.rejoinRooms->isChecked())
        rememberRooms();
}

void ChannelWindow::roomMentioned(const Room &room)
{
    m_roomTabs->noteMention(room);
}

void ChannelWindow::placeRoomTabs()
{
    if (!m_roomTabs || m_roomTabs->isHidden())
        return;
    const QRect view = m_roomView->geometry();
    const int height = std::min(m_roomTabs->sizeHint().height(), view.height() / 2);
    m_roomTabs->setGeometry(view.x(), view.y(), view.width(), height);
    m_roomView->setGeometry(view.adjusted(0, height, 0, 0));
}
