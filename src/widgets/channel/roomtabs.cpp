#include "roomtabs.h"

#include "session/roomlist.h"

#include <QSignalBlocker>

RoomTabs::RoomTabs(QWidget *parent) : QTabBar(parent)
{
    setObjectName(QStringLiteral("roomtabs"));
    setAccessibleName(QStringLiteral("Rooms"));
    setTabsClosable(true);
    setMovable(false);
    setExpanding(false);
    setElideMode(Qt::ElideRight);
    setUsesScrollButtons(true);
    setDocumentMode(true);
    // Ctrl+Tab and Alt+digit switch rooms from anywhere in the window; the bar itself need not
    // take the focus away from the input box.
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QTabBar::currentChanged, this, &RoomTabs::roomChosen);
    connect(this, &QTabBar::tabCloseRequested, this, &RoomTabs::leaveRequested);
    m_countsDue.setSingleShot(true);
    m_countsDue.setInterval(1000);
    connect(&m_countsDue, &QTimer::timeout, this, &RoomTabs::showAllCounts);
}

void RoomTabs::follow(RoomList &rooms)
{
    m_rooms = &rooms;
    for (const QMetaObject::Connection &watch : m_lineWatches)
        disconnect(watch);
    m_lineWatches.clear();

    const QSignalBlocker quiet(this);
    m_shownRooms.clear();
    std::map<const Room *, Counts> kept;
    for (int i = 0; i < rooms.count(); ++i) {
        const Room *room = &rooms.at(i);
        m_shownRooms.push_back(room);
        if (const auto counts = m_counts.find(room); counts != m_counts.end())
            kept.insert(*counts);
        m_lineWatches.push_back(connect(&rooms.at(i).buffer(), &ChatBuffer::lineAppended, this,
                                        [this, room] { lineArrived(room); }));
    }
    m_counts = std::move(kept);
    m_counts.erase(&rooms.current());

    while (count() > rooms.count())
        removeTab(count() - 1);
    while (count() < rooms.count())
        addTab(QString());
    showAllCounts();
    setCurrentIndex(rooms.currentIndex());
    setVisible(rooms.count() > 1);
}

void RoomTabs::noteMention(const Room &room)
{
    if (!m_rooms || &m_rooms->current() == &room)
        return;
    ++m_counts[&room].mentions;
    for (size_t i = 0; i < m_shownRooms.size(); ++i) {
        if (m_shownRooms[i] == &room)
            showCounts(int(i));
    }
}

int RoomTabs::unreadLines(int index) const
{
    if (index < 0 || size_t(index) >= m_shownRooms.size())
        return 0;
    const auto counts = m_counts.find(m_shownRooms[size_t(index)]);
    return counts == m_counts.end() ? 0 : counts->second.lines;
}

int RoomTabs::unreadLinesOf(const Room &room) const
{
    const auto counts = m_counts.find(&room);
    return counts == m_counts.end() ? 0 : counts->second.lines;
}

int RoomTabs::mentions(int index) const
{
    if (index < 0 || size_t(index) >= m_shownRooms.size())
        return 0;
    const auto counts = m_counts.find(m_shownRooms[size_t(index)]);
    return counts == m_counts.end() ? 0 : counts->second.mentions;
}

void RoomTabs::lineArrived(const Room *room)
{
    if (!m_rooms || &m_rooms->current() == room)
        return;
    ++m_counts[room].lines;
    if (!m_countsDue.isActive())
        m_countsDue.start();
}

void RoomTabs::showAllCounts()
{
    m_countsDue.stop();
    for (int i = 0; i < count(); ++i)
        showCounts(i);
}

void RoomTabs::showCounts(int index)
{
    const Room *room = m_shownRooms[size_t(index)];
    // Unchanged text, tip and colour are not set again: setting them lays the row out.
    const int lines = unreadLines(index);
    const int named = mentions(index);
    QString text = room->name();
    text.replace(u'&', u"&&"_qs); // a room name is no mnemonic
    QString tip = room->name();
    if (lines > 0) {
        text += QStringLiteral(" (%1)").arg(lines);
        tip += QStringLiteral(": %1 unread line%2").arg(lines).arg(lines == 1 ? "" : "s");
    }
    if (named > 0) {
        text += QStringLiteral(" @%1").arg(named);
        tip += QStringLiteral(", %1 mention%2").arg(named).arg(named == 1 ? "" : "s");
    }
    if (tabText(index) != text) {
        setTabText(index, text);
        setTabToolTip(index, tip);
        setTabWhatsThis(index, tip);
    }
    // Named: the tab reads as an alert, in a red that reads on light and dark tabs alike.
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    const QColor colour = named == 0 ? QColor() : dark ? QColor(255, 110, 110) : QColor(204, 0, 0);
    if (tabTextColor(index) != colour)
        setTabTextColor(index, colour);
}
