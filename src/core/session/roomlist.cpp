/*
 * Owns the rooms through unique pointers in join order and tracks the current one by index, so a
 * Room pointer stays valid as rooms come and go. Each room is wired to the shared view style, the
 * case mapping and the rank signs as it is made. Rooms added later also get a smaller byte limit
 * and, when a factory is set, a log. The mapping and sign setters store the value for rooms still
 * to come and push it to every existing room.
 */
#include "roomlist.h"

RoomList::RoomList(const QString &firstRoom)
{
    m_rooms.push_back(std::make_unique<Room>(firstRoom));
    prepare(*m_rooms.front());
}

int RoomList::indexOf(const Room *room) const
{
    for (size_t i = 0; i < m_rooms.size(); ++i) {
        if (m_rooms[i].get() == room)
            return int(i);
    }
    return -1;
}

void RoomList::setCurrent(int index)
{
    if (index >= 0 && index < count())
        m_current = index;
}

Room *RoomList::find(QStringView name)
{
    for (const auto &room : m_rooms) {
        if (casemapping::sameName(room->name(), name, m_caseMapping))
            return room.get();
    }
    return nullptr;
}

Room *RoomList::add(const QString &name)
{
    if (count() >= MaxRooms)
        return nullptr;
    m_rooms.push_back(std::make_unique<Room>(name));
    Room &room = *m_rooms.back();
    prepare(room);
    room.buffer().setMaxBytes(MaxBytesPerExtraRoom);
    if (m_logFactory)
        room.keepLog(m_logFactory(name));
    return &room;
}

bool RoomList::remove(const Room *room)
{
    const int index = indexOf(room);
    // The last room is never removed; a pointer not in the list gives -1 and false.
    if (index < 0 || count() == 1)
        return false;
    m_rooms.erase(m_rooms.begin() + index);
    // Example with three rooms: current 2, removing 1 makes current 1; current 2, removing 2
    // leaves count 2, so current steps back to 1; current 0, removing 0 keeps 0, now the next
    // room.
    if (m_current > index || m_current == count())
        --m_current;
    return true;
}

QStringList RoomList::names() const
{
    QStringList names;
    for (const auto &room : m_rooms)
        names << room->name();
    return names;
}

void RoomList::moveCurrentTo(const QString &name)
{
    if (Room *room = find(name))
        m_current = indexOf(room);
    else
        current().setName(name);
}

void RoomList::prepare(Room &room)
{
    room.buffer().setSizeSource(&m_viewStyle);
    room.buffer().setStampSource(&m_viewStyle);
    room.topic().setSizeSource(&m_viewStyle);
    room.members().setCaseMapping(m_caseMapping);
    room.ranks().setCaseMapping(m_caseMapping);
    room.details().setCaseMapping(m_caseMapping);
    // An empty sign string leaves the member list's signs as they are.
    if (!m_rankSigns.isEmpty())
        room.members().setRankSigns(m_rankSigns);
}

void RoomList::setCaseMapping(CaseMapping mapping)
{
    m_caseMapping = mapping;
    for (const auto &room : m_rooms) {
        room->members().setCaseMapping(mapping);
        room->ranks().setCaseMapping(mapping);
        room->details().setCaseMapping(mapping);
    }
}

void RoomList::setRankSigns(const QString &signs)
{
    m_rankSigns = signs;
    for (const auto &room : m_rooms)
        room->members().setRankSigns(signs);
}

void RoomList::setLogFactory(std::function<std::unique_ptr<LineLog>(const QString &room)> factory)
{
    m_logFactory = std::move(factory);
}
