#include "room.h"

Room::Room(const QString &name) : m_name(name)
{
    m_topic.setSizeSource(&m_buffer);
}

void Room::leave()
{
    m_members.clear();
    m_topic.clear();
    m_modes.clear();
    m_userModerates = false;
}
