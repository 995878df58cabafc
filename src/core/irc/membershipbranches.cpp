/*
 * Applies membership lines to the session's rooms through BranchContext. Most handlers first check
 * isAboutUnknownRoom and, when it holds, only show the line with showOtherRoomLine. Otherwise they
 * change the room's MemberRanks (the signs held per nick), its MemberList (the shown entries) and
 * its MemberDetails, then refresh the user count. relist rebuilds an entry from the ranks and
 * removes the old one by the name it was listed as, so that name or entry must be taken before the
 * ranks change. knowRanksOf runs before a rank or nick change so a member listed before ranks were
 * kept is handled too.
 */
#include "membershipbranches.h"

#include "text/blanks.h"

#include "branchcontext.h"
#include "commands.h"
#include "modechanges.h"
#include "sessionpresenter.h"
#include "text/appendformatted.h"
#include "text/casemapping.h"
#include "text/displaysafety.h"
#include "text/ircstyle.h"

using namespace ircstyle;
using displaysafety::isolated;
using displaysafety::shownNick;

// Row of nick in the current room's member list; callers treat a negative row as not listed.
int MembershipBranches::rowOf(const QString &nick) const
{
    return m_context.memberRow(nick);
}

void MembershipBranches::knowRanksOf(const QString &nick)
{
    MemberRanks &ranks = m_context.room().ranks();
    if (ranks.contains(nick))
        return;
    const int row = rowOf(nick);
    if (row < 0)
        return;
    const QString entry = m_context.room().members().at(row);
    const QString &order = m_context.serverFacts().rankSigns();
    // A leading rank sign becomes the member's sign. With signs "@+", the entry "@ann" gives "@"
    // and the entry "ann" gives none.
    ranks.set(nick, order.contains(entry.front()) ? entry.left(1) : QString(), order);
}

void MembershipBranches::relist(const QString &listedAs, const QString &nick)
{
    MemberList &members = m_context.room().members();
    // The old entry goes before the new one is added, so a renamed or re-ranked member is never
    // listed twice. A listedAs that is not in the list just leads to an add.
    if (const int row = rowOf(listedAs); row >= 0)
        members.removeAt(row);
    members.add(m_context.room().ranks().entryOf(nick));
}

void MembershipBranches::dropMember(const QString &nick)
{
    if (const int row = rowOf(nick); row >= 0)
        m_context.room().members().removeAt(row);
    m_context.room().ranks().forget(nick);
    m_context.room().details().forget(nick);
}

void MembershipBranches::join(const IrcMessage &line)
{
    const QString joined = line.param(0);
    const bool me = m_context.isMe(line.nick());
    // asked is true only for the user's own join that takeExpectedJoin accepts.
    const bool asked = me && m_context.takeExpectedJoin(joined);
    // The user's own join of a room not yet known adds that room and points the line at it. The
    // test is made again below, and it still holds when no room could be added.
    if (m_context.isAboutUnknownRoom() && me) {
        if (Room *added = m_context.addJoinedRoom(joined))
            m_context.setLineRoom(added);
    }
    if (m_context.isAboutUnknownRoom()) {
        m_context.showOtherRoomLine(joined, colour(3) + bold + u"*** "_qs +
                                                (me ? u"You"_qs : shownNick(line.nick())) + bold +
                                                (me ? u" have"_qs : u" has"_qs) + u" joined"_qs);
        return;
    }
    Room &room = m_context.room();
    if (!me) {
        // Another member gets empty ranks and then an entry, but only while the room can still
        // list them. The join line is shown either way.
        if (!line.nick().isEmpty() && room.canList(line.nick())) {
            room.ranks().set(line.nick(), {}, {});
            relist(line.nick(), line.nick());
        }
        appendFormatted(room.buffer(), colour(3) + bold + u"*** "_qs + shownNick(line.nick()) +
                                           bold + u" has joined "_qs + bold + room.name());
        m_context.updateUserCount();
        return;
    }
    // The same room joined again (after a lost connection) keeps its history, marked where it
    // goes on.
    if (room.wasJoined())
        appendFormatted(room.buffer(),
                        colour(14) + u" ----- Rejoined "_qs + isolated(joined) + u" -----"_qs);
    // The name as the server spelled it replaces the room's old one, and the room's modes are
    // requested.
    room.setName(joined);
    room.setJoined();
    m_context.link().sendOrDrop(commands::roomModes(joined));
    appendFormatted(room.buffer(),
                    colour(3) + bold + u"*** You"_qs + bold + u" have joined "_qs + bold + joined);
    if (m_context.isShown(room))
        m_context.variables().joinRoom(joined);
    // A join the user asked for brings its room into view; any other join only refreshes the
    // count.
    if (asked && !m_context.isShown(room))
        m_context.showRoom(room);
    else
        m_context.updateUserCount();
}

void MembershipBranches::part(const IrcMessage &line)
{
    if (m_context.isAboutUnknownRoom()) {
        m_context.showOtherRoomLine(line.param(0), colour(2) + bold + u"*** "_qs +
                                                       shownNick(line.nick()) + bold +
                                                       u" has part"_qs);
        return;
    }
    Room &room = m_context.room();
    // The user's own part drops the whole room, not one member.
    if (m_context.isMe(line.nick())) {
        m_context.dropRoom(room);
        return;
    }
    appendFormatted(room.buffer(), colour(2) + bold + u"*** "_qs + shownNick(line.nick()) + bold +
                                       u" has part "_qs + bold + room.name() + bold);
    dropMember(line.nick());
    m_context.updateUserCount();
}

std::vector<Room *> MembershipBranches::roomsWith(const QString &nick)
{
    std::vector<Room *> found;
    RoomList &rooms = m_context.rooms();
    for (int i = 0; i < rooms.count(); ++i) {
        Room &room = rooms.at(i);
        // Either the ranks or the list may name the member, because someone listed before ranks
        // were kept has only an entry.
        if (room.ranks().contains(nick) || m_context.memberRow(room, nick) >= 0)
            found.push_back(&room);
    }
    // Someone the lists do not name (past their bound, or before the names came) is still
    // shown where the user is looking.
    if (found.empty())
        found.push_back(&rooms.current());
    return found;
}

void MembershipBranches::quit(const IrcMessage &line)
{
    // The user's own quit leaves every room, and no member lines are written.
    if (m_context.isMe(line.nick())) {
        m_context.leaveEveryRoom();
        return;
    }
    for (Room *room : roomsWith(line.nick())) {
        // Each room in turn becomes the line's room before its buffer gets the note and its count
        // changes.
        m_context.setLineRoom(room);
        appendFormatted(room->buffer(), colour(4) + bold + u"*** "_qs + shownNick(line.nick()) +
                                            bold + colour(2) + u" has quit "_qs + bold +
                                            room->name() + bold + u"  [ "_qs + colourOff +
                                            isolated(line.joinedFrom(0)) + colour(2) + u" ]"_qs);
        dropMember(line.nick());
        m_context.updateUserCount();
    }
    ConversationTable &table = m_context.conversations();
    const int slot = table.findSlot(line.nick());
    // A conversation with the quitter gets the note and flashes. A line with no nick is skipped
    // even when a slot matches.
    if (slot >= 0 && !line.nick().isEmpty()) {
        appendFormatted(table.view(slot), bold + u" ** "_qs + colour(4) + shownNick(line.nick()) +
                                              paddedColour(2) + bold + u" has quit "_qs + bold +
                                              m_context.variables().room());
        m_context.presenter().flashConversationWindow(slot);
    }
}

void MembershipBranches::nick(const IrcMessage &line)
{
    const QString newNick = line.param(0);
    if (newNick.isEmpty() || line.nick().isEmpty())
        return; // nobody to rename, or no new name: the line is malformed
    const bool me = m_context.isMe(line.nick());
    const QString note = me ? bold + paddedColour(6) + u"*** You"_qs + bold +
                                  u" are now known as "_qs + bold + shownNick(newNick)
                            : bold + paddedColour(7) + u"*** "_qs + shownNick(line.nick()) + bold +
                                  u" is now known as "_qs + bold + shownNick(newNick);
    std::vector<Room *> rooms;
    // The user's own new nick is noted in every room and stored as the own nick. Someone else's is
    // noted only in the rooms that name them, and their conversation follows them.
    if (me) {
        for (int i = 0; i < m_context.rooms().count(); ++i)
            rooms.push_back(&m_context.rooms().at(i));
        m_context.variables().setOwnNick(newNick);
    } else {
        rooms = roomsWith(line.nick());
        followPartner(line, newNick);
    }
    for (Room *room : rooms) {
        m_context.setLineRoom(room);
        appendFormatted(room->buffer(), note);
        // Ranks are learned from the list before the test below. Without this, a member known only
        // by an entry would keep the old nick in the list.
        knowRanksOf(line.nick());
        if (room->ranks().contains(line.nick())) {
            room->ranks().rename(line.nick(), newNick);
            room->details().rename(line.nick(), newNick);
            // relist removes the entry under the old nick and adds one built from the ranks now
            // held under the new nick.
            relist(line.nick(), newNick);
        }
    }
}

// A conversation is with a person, not a nick: it goes on under the new nick, and a later
// writer under the old one starts a conversation of its own.
void MembershipBranches::followPartner(const IrcMessage &line, const QString &newNick)
{
    ConversationTable &table = m_context.conversations();
    const int slot = table.findSlot(line.nick());
    if (slot < 0)
        return;
    const QString note = bold + paddedColour(7) + u"*** "_qs + shownNick(line.nick()) + bold +
                         u" is now known as "_qs + bold + shownNick(newNick);
    ChatBuffer &view = table.view(slot);
    appendFormatted(view, note);
    table.renamePartner(slot, newNick);
    // The new nick's log starts where the old one ends, so either file tells the whole move.
    if (LineLog *log = view.log())
        log->write(note);
    // An address already recorded stays; only a slot without one takes the line's user@host.
    if (table.partnerAddress(slot).isEmpty())
        table.notePartnerAddress(slot, line.userAtHost());
    m_context.presenter().renameConversationWindow(slot, newNick);
}

void MembershipBranches::kick(const IrcMessage &line)
{
    SessionVariables &vars = m_context.variables();
    const QString victim = line.param(1);
    const QString reason = trimmedBlanks(line.joinedFrom(2));
    const QString me = trimmedBlanks(vars.ownNick());
    const CaseMapping mapping = m_context.serverFacts().caseMapping();
    // The user was kicked when either the text from the victim on, or the victim alone, equals the
    // own nick under the server's case mapping, with blanks trimmed.
    const bool kickedMe = casemapping::sameName(trimmedBlanks(line.joinedFrom(1)), me, mapping) ||
                          casemapping::sameName(trimmedBlanks(victim), me, mapping);
    if (m_context.isAboutUnknownRoom()) {
        m_context.showOtherRoomLine(line.param(0),
                                    colour(4) + u"*** "_qs + bold + shownNick(victim) + bold +
                                        u" was kicked by "_qs + bold + shownNick(line.nick()) +
                                        bold + u"  [ "_qs + isolated(reason) + u" ]"_qs);
        return;
    }
    if (!kickedMe) {
        appendFormatted(m_context.room().buffer(),
                        colour(4) + u"*** "_qs + bold + shownNick(victim) + bold +
                            u" was kicked by "_qs + bold + shownNick(line.nick()) + bold +
                            u"  [ "_qs + paddedColour(4) + isolated(reason) + bold + colour(4) +
                            bold + u" ] "_qs);
        // The victim is trimmed as in the comparison, so the entry is found under the same name.
        dropMember(trimmedBlanks(victim));
        m_context.updateUserCount();
        return;
    }
    const QString room = m_context.room().name();
    appendFormatted(m_context.room().buffer(),
                    colour(4) + bold + u"***You "_qs + bold + u"were kicked from "_qs + bold +
                        room + bold + u" by "_qs + bold + shownNick(line.nick()) + bold + u" ["_qs +
                        paddedColour(4) + isolated(reason) + colour(4) + u"]"_qs);
    m_context.leaveRoom();
    m_context.presenter().showMessage(SessionPresenter::MessageIcon::Critical,
                                      QStringLiteral("Kick"),
                                      u"You are kicked from "_qs + room + u" room."_qs);
    // Leaving the room also ends the user's moderator menu.
    m_context.setUserModerates(false);
}

void MembershipBranches::names(const IrcMessage &line)
{
    // A reply for a room the user is not in changes nothing.
    if (m_context.isAboutUnknownRoom() || !m_context.isRoomName(line.param(2)))
        return;
    const QString &order = m_context.serverFacts().rankSigns();
    MemberRanks &ranks = m_context.room().ranks();
    const MemberList &members = m_context.room().members();
    QStringList added;
    const QString names = line.param(3);
    // Space is reserved for one more name than there are blanks, so "@ann +bob carl" reserves
    // three.
    ranks.reserveMore(names.count(u' ') + 1);
    for (const QStringView piece : QStringTokenizer(names, u' ')) {
        // Every sign the member holds leads, highest first (one only without multi-prefix).
        qsizetype signCount = 0;
        // With signs "~&@%+", the piece "@+ann" counts two signs and leaves "ann".
        while (signCount < piece.size() && order.contains(piece[signCount]))
            ++signCount;
        // A server that names members with their address (userhost-in-names) gives the nick
        // first.
        QStringView named = piece.mid(signCount);
        // With no '!', indexOf gives -1 and left keeps the whole view; "ann!a@host" gives "ann".
        named = named.left(named.indexOf(u'!'));
        const QString nick = named.toString();
        if (nick.isEmpty())
            continue; // blank pieces and bare signs are no one
        const QStringView signs = piece.left(signCount);
        // Past the bound only members already listed change; the test costs nothing before.
        if (members.count() + added.size() >= Room::MaxMembers && !ranks.contains(nick))
            continue;
        // Only the ranks are looked at here, never the list: a burst of names must not make
        // the list merge what it has gathered once per name.
        QString entry;
        // list records the nick with its signs, writes the new entry into entry and returns the
        // entry it was listed as before, which is empty for someone new. Newcomers wait in added
        // and join the list in a single addNames call.
        const QString before = ranks.list(nick, signs, order, &entry);
        if (before.isEmpty())
            added << entry;
        else if (before != entry)
            relist(before, nick); // a repeated reply lists nobody twice
        // The user's own entry in the reply can show or hide the moderator menu.
        if (m_context.isMe(nick))
            showOwnRank();
    }
    m_context.room().members().addNames(added);
    m_context.updateUserCount();
}

// A room's creator gets its operator rank in the names reply alone, with no MODE line; so the
// user's own ranks there also show or hide the moderator menu. Any rank above voice moderates.
void MembershipBranches::showOwnRank()
{
    const ServerFacts &facts = m_context.serverFacts();
    const QString signs = m_context.room().ranks().signsOf(m_context.variables().ownNick());
    bool moderates = false;
    for (const QChar sign : signs) {
        // rankSigns and rankModes run in parallel. With "@+" and "ov", '@' maps to 'o' and
        // moderates, while '+' maps to 'v' and does not.
        const qsizetype rank = facts.rankSigns().indexOf(sign);
        moderates = moderates || (rank >= 0 && facts.rankModes().at(rank) != u'v');
    }
    m_context.setUserModerates(moderates);
}

void MembershipBranches::mode(const IrcMessage &line)
{
    // A line with no nick is named by its whole prefix, as one sent by a server is.
    const QString setter = line.nick().isEmpty() ? line.prefix() : line.nick();
    const QString modes = line.joinedFrom(1);
    // The line is shown before the test below, so user modes and other rooms' modes still appear
    // in the current room's buffer.
    appendFormatted(m_context.room().buffer(), colour(3) + bold + u"* "_qs + shownNick(setter) +
                                                   bold + u" sets mode: "_qs + isolated(modes));
    // A user mode names no room, and another room's modes are not kept.
    if (m_context.isAboutUnknownRoom() || !m_context.isRoomName(line.param(0)))
        return;
    const QString &order = m_context.serverFacts().rankSigns();
    Room &room = m_context.room();
    const int countBefore = room.members().count();
    for (const ModeChange &change : modeChanges(line, m_context.serverFacts())) {
        if (!change.isRank) {
            // Only flags without an argument are kept; a mode that is not a rank but carries an
            // argument is not stored.
            if (change.argument.isEmpty())
                room.setModeFlag(change.mode, change.set);
            continue;
        }
        // The rank mode's index in rankModes picks its sign from rankSigns.
        const QChar sign = order.at(m_context.serverFacts().rankModes().indexOf(change.mode));
        const QString &nick = change.argument;
        // Ranks come from the list first, so canList and the removal test below also see a member
        // listed before ranks were kept.
        knowRanksOf(nick);
        if (!room.canList(nick))
            continue;
        // The old entry is taken before the change, so relist can remove it.
        const QString before = room.ranks().entryOf(nick);
        if (change.set)
            room.ranks().add(nick, sign, order);
        else if (room.ranks().contains(nick))
            room.ranks().remove(nick, sign);
        else
            continue; // a stranger losing a rank stays a stranger
        relist(before, nick);
        if (m_context.isMe(nick))
            showOwnRank();
    }
    // A rank given to someone missing from the list adds an entry.
    if (room.members().count() != countBefore)
        m_context.updateUserCount();
}
