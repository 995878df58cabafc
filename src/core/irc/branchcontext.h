#pragma once

#include "ctcpreplylimiter.h"
#include "serverfacts.h"
#include "servicesroute.h"
#include "session/blockednicks.h"
#include "session/conversationtable.h"
#include "session/nickcompletion.h"
#include "session/roomlist.h"
#include "session/sessionvariables.h"

#include <QDateTime>
#include <QStringView>
#include <QTimeZone>

class IrcMessage;
class SessionPresenter;

// What only the connection can do for a branch. The session does it over its socket; tests
// record it.
class SessionLink
{
public:
    virtual ~SessionLink() = default;

    // Sends an answer the program owes the server; dropped while not connected.
    virtual void sendOrDrop(QStringView line) = 0;
    // The server accepted the sign-in.
    virtual void signedIn() = 0;
    // The capability negotiation takes every CAP line, and its other replies while it runs;
    // true when it took message.
    virtual bool takeNegotiationReply(const IrcMessage &message) = 0;
    // The server ended the session (ERROR, KILL); stayGone: no automatic reconnect either.
    virtual void sessionEndedByServer(bool stayGone) = 0;
};

// Everything the interpreter's branches read and change while handling a received line: the
// user's identity, the rooms, the private conversations, what the server said about itself,
// the presenter, and the link for what needs the connection. Nothing else of the session.
class BranchContext
{
public:
    struct Parts
    {
        SessionVariables &variables;
        RoomList &rooms;
        ConversationTable &conversations;
        BlockedNicks &blockedNicks;
        NickCompletion &nickCompletion;
        CtcpReplyLimiter &ctcpReplyLimiter;
        ServerFacts &serverFacts;
        ServicesRoute &servicesRoute;
        SessionLink &link;
    };
    explicit BranchContext(const Parts &parts);

    SessionVariables &variables() { return m_parts.variables; }
    RoomList &rooms() { return m_parts.rooms; }
    // The room the line being handled is about; the current room for a line about none.
    Room &room() { return m_lineRoom ? *m_lineRoom : m_parts.rooms.current(); }
    // The line being handled is about room (nullptr: about none, or about a room the user is
    // not in when unknown is true). The interpreter says so before each line's branch runs.
    void setLineRoom(Room *room, bool unknown = false)
    {
        m_lineRoom = room;
        m_lineRoomUnknown = unknown;
    }
    // The line names a room that is not in the list (a bouncer's, or one the list has no
    // room for): it changes no room's state.
    bool isAboutUnknownRoom() const { return m_lineRoomUnknown; }
    // True when room is the one the window shows.
    bool isShown(const Room &room) const { return &m_parts.rooms.current() == &room; }
    ConversationTable &conversations() { return m_parts.conversations; }
    BlockedNicks &blockedNicks() { return m_parts.blockedNicks; }
    NickCompletion &nickCompletion() { return m_parts.nickCompletion; }
    CtcpReplyLimiter &ctcpReplyLimiter() { return m_parts.ctcpReplyLimiter; }
    const ServerFacts &serverFacts() const { return m_parts.serverFacts; }
    ServicesRoute &servicesRoute() { return m_parts.servicesRoute; }
    SessionLink &link() { return m_parts.link; }
    SessionPresenter &presenter() { return *m_presenter; }
    // nullptr gives a presenter that shows nothing.
    void setPresenter(SessionPresenter *presenter);

    // "&Block Incoming Privates": new private conversations are refused while it is on.
    bool refusesNewPrivates() const { return m_refuseNewPrivates; }
    void setRefuseNewPrivates(bool refuse) { m_refuseNewPrivates = refuse; }
    // The zone server time stamps are shown in (the system's unless a test says otherwise).
    QTimeZone timeZone() const { return m_timeZone; }
    void setTimeZone(const QTimeZone &zone) { m_timeZone = zone; }

    // Takes in a 005 line; rooms, members, conversations, blocked nicks and completion compare
    // names by the server's case mapping from then on.
    void noteServerSupport(const IrcMessage &message);
    // The server's facts are forgotten (a new connection); names compare by rfc1459 again.
    void forgetServerFacts();
    // A connection opens now: lines said before it are replays.
    void noteConnectionStart(const QDateTime &at) { m_connectionStart = at; }
    // Shows the room's member count, when the room is the one shown.
    void updateUserCount();
    // Empties the room's members, topic and count when the user leaves it.
    void leaveRoom();
    // The connection is gone: the user is in no room any more; each keeps its lines, to be
    // joined again. The moderator menu is the caller's to hide.
    void leaveEveryRoom();
    // The room window shows room from now on.
    void showRoom(Room &room);
    // The user joined a room not in the list (asked, sent there by the server, or a bouncer's):
    // it is added after the others. nullptr when the list is full.
    Room *addJoinedRoom(const QString &name);
    // The user left room for good (PART): it goes from the list, unless it is the last one,
    // which stays as the user left it.
    void dropRoom(Room &room);
    // The user has or lost a moderator rank in the room: the moderator menu follows.
    void setUserModerates(bool moderates);
    bool isMe(QStringView nick) const;
    // The row of nick's entry in the room's member list, whatever sign it shows; -1 when it
    // is not listed.
    int memberRow(const QString &nick) { return memberRow(room(), nick); }
    int memberRow(Room &room, const QString &nick);
    // The time the line being handled carries (server-time), when it is a line replayed from
    // more than a minute ago or from before the connection opened: "[10:20] " in local time,
    // with the date when it is not today.
    // Empty for a line of now.
    QString replayStamp() const { return m_replayStamp; }
    // Takes the time tag of the next line to handle.
    void noteLineTime(const QString &timeTag);
    // True when name starts as the server's room names start (its CHANTYPES).
    bool isRoomName(QStringView name) const;
    // Shows a line about a room not in the list in the current room's view, after its name.
    void showOtherRoomLine(QStringView roomName, const QString &text);
    // The user asked to join name; when the server confirms it, the window shows that room.
    void expectJoin(const QString &name) { m_expectedJoin = name; }
    // True, once, when the user asked to join name.
    bool takeExpectedJoin(QStringView name);

private:
    void useCaseMapping();
    void showUserCount(const Room &room);

    Parts m_parts;
    SessionPresenter *m_presenter;
    Room *m_lineRoom = nullptr;
    bool m_lineRoomUnknown = false;
    QString m_expectedJoin;
    QString m_replayStamp;
    // When the connection was opened: a line said before it is a replay.
    QDateTime m_connectionStart;
    bool m_refuseNewPrivates = false;
    QTimeZone m_timeZone = QTimeZone::systemTimeZone();
};
