#include "roomlist.h"

RoomList::RoomList(const QString &firstRoom)
{
    m_rooms.push_back(std::make_unique<Room>(firstRoom));
}

Room *RoomList::find(QStringView name)
{
    for (const auto &room : m_rooms) {
        if (casemapping::sameName(room->name(), name, m_caseMapping))
            return room.get();
    }
    return nullptr;
}

void RoomList::moveCurrentTo(const QString &name)
{
    current().setName(name);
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
    for (const auto &room : m_rooms)
        room->members().setRankSigns(signs);
}
