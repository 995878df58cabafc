#pragma once

#include "room.h"
#include "text/casemapping.h"

#include <QString>

#include <memory>
#include <vector>

// The session's rooms, found by name as the server compares names. The user is in one room at a
// time: the current room, which also shows what the server says outside any room. Joining
// another room moves the current one there, keeping its buffer.
class RoomList
{
public:
    explicit RoomList(const QString &firstRoom);

    Room &current() { return *m_rooms.front(); }
    const Room &current() const { return *m_rooms.front(); }
    // The room called name, or nullptr.
    Room *find(QStringView name);
    // The server's rank signs, highest first: member lists sort by them.
    void setRankSigns(const QString &signs);
    // The user joined name: the current room is that room from now on.
    void moveCurrentTo(const QString &name);
    void setCaseMapping(CaseMapping mapping);

private:
    std::vector<std::unique_ptr<Room>> m_rooms;
    CaseMapping m_caseMapping = CaseMapping::Rfc1459;
};
