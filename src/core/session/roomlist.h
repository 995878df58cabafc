#pragma once

#include "room.h"
#include "text/casemapping.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// The session's rooms, found by name as the server compares names. One of them is the current
// room: the one the room window shows, which also takes what the server says outside any room.
// There is always at least one room; the last one stays when the user leaves it.
class RoomList
{
public:
    // A server or bouncer that joins the user to rooms without end must not fill the memory.
    static constexpr int MaxRooms = 50;
    // Rooms past the first keep fewer bytes of lines each, so that many rooms stay bounded.
    static constexpr qint64 MaxBytesPerExtraRoom = ChatBuffer::DefaultMaxBytes / 4;

    explicit RoomList(const QString &firstRoom);

    int count() const { return int(m_rooms.size()); }
    Room &at(int index) { return *m_rooms[size_t(index)]; }
    const Room &at(int index) const { return *m_rooms[size_t(index)]; }
    int indexOf(const Room *room) const;
    Room &current() { return *m_rooms[size_t(m_current)]; }
    const Room &current() const { return *m_rooms[size_t(m_current)]; }
    int currentIndex() const { return m_current; }
    void setCurrent(int index);
    // The room called name, or nullptr.
    Room *find(QStringView name);
    // A new room after the others; nullptr when there are MaxRooms already.
    Room *add(const QString &name);
    // Removes room, unless it is the last one; the current room stays current, or, when room
    // was current, its neighbour becomes current.
    bool remove(const Room *room);
    // The names of every room, in order.
    QStringList names() const;
    // The user signs in to name: the current room is that room from now on.
    void moveCurrentTo(const QString &name);

    // The server's rank signs, highest first: member lists sort by them.
    void setRankSigns(const QString &signs);
    void setCaseMapping(CaseMapping mapping);
    // Every room's buffer and topic take their point size and time stamps from this one; it
    // holds no lines itself.
    ChatBuffer &viewStyle() { return m_viewStyle; }
    const ChatBuffer &viewStyle() const { return m_viewStyle; }
    // Gives each room's buffer a log, the first room's included (nullptr: none).
    void setLogFactory(std::function<std::unique_ptr<LineLog>(const QString &room)> factory);

private:
    void prepare(Room &room);

    ChatBuffer m_viewStyle;
    std::vector<std::unique_ptr<Room>> m_rooms;
    int m_current = 0;
    CaseMapping m_caseMapping = CaseMapping::Rfc1459;
    QString m_rankSigns;
    std::function<std::unique_ptr<LineLog>(const QString &room)> m_logFactory;
};
