/*
 * Resets a room's state on leaving or refresh, and edits its argument-free mode letters in place
 * while keeping any mode arguments after the first blank.
 */
#include "room.h"

Room::Room(const QString &name) : m_name(name)
{
    m_members.setDetails(&m_details);
}

void Room::forgetMembers()
{
    m_members.clear();
    m_ranks.clear();
    m_details.clear();
}

void Room::leave()
{
    forgetMembers();
    m_topic.clear();
    m_modes.clear();
    m_formattingRefused = false;
    m_userModerates = false;
    m_isIn = false;
}

bool Room::hasModeFlag(QChar mode) const
{
    // Only the letters before the first blank count, so a mode argument holding a letter is never
    // taken for a flag.
    const qsizetype blank = m_modes.indexOf(u' ');
    return QStringView(m_modes).left(blank < 0 ? m_modes.size() : blank).contains(mode);
}

void Room::setModeFlag(QChar mode, bool on)
{
    if (mode == u'+' || mode == u'-' || mode == u' ' || hasModeFlag(mode) == on)
        return;
    const qsizetype blank = m_modes.indexOf(u' ');
    QString letters = m_modes.left(blank < 0 ? m_modes.size() : blank);
    const QString arguments = blank < 0 ? QString() : m_modes.mid(blank);
    if (on)
        letters += mode;
    else
        letters.remove(mode);
    // Removing c from "+c" leaves "+", while adding c to an empty mode text gives "c", which
    // becomes "+c" here.
    if (!letters.startsWith(u'+'))
        letters.prepend(u'+');
    setModes(letters + arguments);
}
