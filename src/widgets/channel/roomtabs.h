#pragma once

#include <QTabBar>
#include <QTimer>

#include <map>
#include <vector>

class Room;
class RoomList;

// The row of room tabs above the room view, one per room of the session, shown only while there
// are two or more. A tab that is not shown counts the lines that came to its room and the
// lines that named the user, until the user looks at it. Choosing a tab or closing it asks;
// the session decides.
class RoomTabs : public QTabBar
{
    Q_OBJECT
public:
    explicit RoomTabs(QWidget *parent = nullptr);

    // The tabs follow the list: its rooms in order, its current room chosen.
    void follow(RoomList &rooms);
    // A line of room named the user.
    void noteMention(const Room &room);
    int unreadLines(int index) const;
    // The lines that came to room while it was not shown (0 for the shown room).
    int unreadLinesOf(const Room &room) const;
    int mentions(int index) const;

signals:
    void roomChosen(int index);
    void leaveRequested(int index);

private:
    struct Counts
    {
        int lines = 0;
        int mentions = 0;
    };

    void lineArrived(const Room *room);
    void showCounts(int index);
    void showAllCounts();

    RoomList *m_rooms = nullptr;
    std::vector<const Room *> m_shownRooms;
    std::map<const Room *, Counts> m_counts;
    std::vector<QMetaObject::Connection> m_lineWatches;
    // Busy rooms must not lay the tab row out and draw it again for every line: the counts
    // show once a second (a mention at once).
    QTimer m_countsDue;
};
