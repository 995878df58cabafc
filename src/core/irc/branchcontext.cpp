/*
 * Holds the references a received line's handler needs and keeps them consistent with what the
 * server said. Whenever the server facts change, the case mapping and rank signs are pushed into
 * the rooms, conversations, completion and blocked nicks. A shared presenter that shows nothing
 * stands in until a real one is set, so presenter() needs no null check. The interpreter sets the
 * line's room and time tag before each branch, and room() then gives that room or the current one.
 */
#include "branchcontext.h"

#include "sessionpresenter.h"
#include "text/appendformatted.h"
#include "text/displaysafety.h"
#include "text/ircstyle.h"

#include <QDateTime>

namespace {
// Shared by every context whose presenter is unset or set to nullptr.
SessionPresenter g_silentPresenter;
} // namespace

BranchContext::BranchContext(const Parts &parts) : m_parts(parts), m_presenter(&g_silentPresenter)
{
    // Applies the facts' mapping at once, so names compare consistently before any 005 line
    // arrives.
    useCaseMapping();
}

void BranchContext::setPresenter(SessionPresenter *presenter)
{
    m_presenter = presenter ? presenter : &g_silentPresenter;
}

void BranchContext::noteServerSupport(const IrcMessage &message)
{
    m_parts.serverFacts.noteSupport(message);
    useCaseMapping();
}

void BranchContext::forgetServerFacts()
{
    m_parts.serverFacts.reset();
    m_parts.servicesRoute.reset();
    // A new start means lines stamped before this moment count as replays in noteLineTime.
    m_connectionStart = QDateTime::currentDateTimeUtc();
    useCaseMapping();
}

void BranchContext::useCaseMapping()
{
    const CaseMapping mapping = m_parts.serverFacts.caseMapping();
    m_parts.rooms.setCaseMapping(mapping);
    m_parts.conversations.setCaseMapping(mapping);
    m_parts.nickCompletion.setCaseMapping(mapping);
    m_parts.blockedNicks.setCaseMapping(mapping);
    m_parts.rooms.setRankSigns(m_parts.serverFacts.rankSigns());
}

int BranchContext::memberRow(Room &room, const QString &nick)
{
    if (nick.isEmpty())
        return -1;
    MemberList &members = room.members();
    // Tries each rank sign before the bare nick: with signs "@+", "alice" finds "@alice", then
    // "+alice", then plain "alice".
    for (const QChar sign : serverFacts().rankSigns()) {
        if (const int row = members.findExact(sign + nick); row >= 0)
            return row;
    }
    return members.findExact(nick);
}

void BranchContext::noteLineTime(const QString &timeTag)
{
    // Cleared first so a line without a usable time never keeps the previous line's stamp.
    m_replayStamp.clear();
    if (timeTag.isEmpty())
        return;
    const QDateTime sent = QDateTime::fromString(timeTag, Qt::ISODateWithMs);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // A bouncer's playback is said before this connection; anything else is shown late only
    // when over a minute old.
    const bool replayed = m_connectionStart.isValid() && sent < m_connectionStart;
    if (!sent.isValid() || (!replayed && sent.secsTo(now) <= 60))
        return;
    const QDateTime local = sent.toTimeZone(m_timeZone);
    const bool today = local.date() == now.toTimeZone(m_timeZone).date();
    // Times are shown in the context's zone; a line from another day carries the year, month and
    // day before the time.
    m_replayStamp = u'[' + local.toString(today ? u"HH:mm"_qs : u"yyyy-MM-dd HH:mm"_qs) + u"] "_qs;
}

void BranchContext::showUserCount(const Room &room)
{
    m_presenter->setUserCountText(u"Total Users = ["_qs + QString::number(room.members().count()) +
                                  u"]"_qs);
}

void BranchContext::updateUserCount()
{
    if (isShown(room()))
        showUserCount(room());
}

void BranchContext::leaveRoom()
{
    room().leave();
    updateUserCount();
}

void BranchContext::leaveEveryRoom()
{
    RoomList &rooms = m_parts.rooms;
    for (int i = 0; i < rooms.count(); ++i)
        rooms.at(i).leave();
    // Every room was just emptied, so the shown room's count is refreshed without the isShown
    // test.
    showUserCount(rooms.current());
}

void BranchContext::showRoom(Room &shown)
{
    RoomList &rooms = m_parts.rooms;
    const int index = rooms.indexOf(&shown);
    // A room not in the list is ignored, leaving the current room and the presenter unchanged.
    if (index < 0)
        return;
    rooms.setCurrent(index);
    m_parts.variables.joinRoom(shown.name());
    m_presenter->roomsChanged();
    m_presenter->setModeratorMenuVisible(shown.userModerates());
    showUserCount(shown);
}

Room *BranchContext::addJoinedRoom(const QString &name)
{
    Room *room = m_parts.rooms.add(name);
    if (room)
        m_presenter->roomsChanged();
    return room;
}

void BranchContext::dropRoom(Room &room)
{
    RoomList &rooms = m_parts.rooms;
    const bool wasShown = isShown(room);
    room.leave();
    // Forgotten before removal so room() cannot hand out a dangling room for the rest of the line.
    if (m_lineRoom == &room)
        m_lineRoom = nullptr;
    // When the list keeps the room, it stays listed as left and only its count is refreshed.
    if (!rooms.remove(&room)) {
        updateUserCount();
        return;
    }
    // After the shown room goes, whichever room the list now calls current is shown in full:
    // variables, menu and count follow it.
    if (wasShown)
        showRoom(rooms.current());
    else
        m_presenter->roomsChanged();
}

void BranchContext::setUserModerates(bool moderates)
{
    room().setUserModerates(moderates);
    if (isShown(room()))
        m_presenter->setModeratorMenuVisible(moderates);
}

bool BranchContext::isMe(QStringView nick) const
{
    return casemapping::sameName(nick, m_parts.variables.ownNick(),
                                 m_parts.serverFacts.caseMapping());
}

bool BranchContext::isRoomName(QStringView name) const
{
    // Only the first character is checked against the server's room types; an empty name is never
    // a room.
    return !name.isEmpty() && m_parts.serverFacts.roomTypes().contains(name.front());
}

void BranchContext::showOtherRoomLine(QStringView roomName, const QString &text)
{
    appendFormatted(room().buffer(), ircstyle::colour(14) + u'[' +
                                         displaysafety::isolated(roomName.toString()) + u"] "_qs +
                                         text);
}

bool BranchContext::takeExpectedJoin(QStringView name)
{
    // Compared by the server's case mapping, so a confirmation in other letter case still matches;
    // clearing makes a second JOIN for the same name give false.
    if (m_expectedJoin.isEmpty() ||
        !casemapping::sameName(m_expectedJoin, name, m_parts.serverFacts.caseMapping()))
        return false;
    m_expectedJoin.clear();
    return true;
}
