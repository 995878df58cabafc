/*
 * Keeps per-room member details and private conversations current from presence lines. Each
 * handler walks every room and touches only those whose rank table holds the nick. It stores the
 * new fact in the room's details and redraws only that member's entry. Account changes also reach
 * the private conversation with that nick, if one exists.
 */
#include "presencebranches.h"

#include "branchcontext.h"
#include "sessionpresenter.h"

void PresenceBranches::away(const IrcMessage &line)
{
    const QString &nick = line.nick();
    if (nick.isEmpty())
        return;
    // "AWAY :reason" leaves, a bare "AWAY" comes back.
    const bool away = line.paramCount() > 0;
    RoomList &rooms = m_context.rooms();
    for (int i = 0; i < rooms.count(); ++i) {
        Room &room = rooms.at(i);
        if (!room.ranks().contains(nick))
            continue;
        room.details().setAway(nick, away, line.param(0));
        refreshEntry(room, nick);
    }
}

void PresenceBranches::account(const IrcMessage &line)
{
    if (!line.nick().isEmpty())
        noteAccount(line.nick(), line.param(0));
}

void PresenceBranches::joinedWithAccount(const IrcMessage &line)
{
    // Only with extended-join on does a JOIN carry the account, as parameter 1, and at least three
    // parameters are required.
    if (m_context.serverFacts().hasCapability(u"extended-join") && line.paramCount() >= 3 &&
        !line.nick().isEmpty())
        noteAccount(line.nick(), line.param(1));
}

void PresenceBranches::noteAccount(const QString &nick, QStringView account)
{
    // "*" means no account and is stored as empty.
    if (account == u"*")
        account = {};
    RoomList &rooms = m_context.rooms();
    for (int i = 0; i < rooms.count(); ++i) {
        Room &room = rooms.at(i);
        if (!room.ranks().contains(nick))
            continue;
        room.details().setAccount(nick, account);
        refreshEntry(room, nick);
    }
    ConversationTable &table = m_context.conversations();
    const int slot = table.findSlot(nick);
    // The window's heading is updated only when setPartnerAccount returns true.
    if (slot >= 0 && table.setPartnerAccount(slot, account))
        m_context.presenter().setConversationAccount(slot, table.partnerAccount(slot));
}

// The same user under another user name or host: a private conversation takes it as theirs
// without warning that the nick may have changed hands.
void PresenceBranches::changedHost(const IrcMessage &line)
{
    ConversationTable &table = m_context.conversations();
    const int slot = table.findSlot(line.nick());
    if (slot < 0 || line.nick().isEmpty() || line.paramCount() < 2)
        return;
    // The two parameters are the new user name and host, stored as "user@host".
    table.notePartnerAddress(slot, line.param(0) + u'@' + line.param(1));
}

void PresenceBranches::refreshEntry(Room &room, const QString &nick)
{
    // memberRow finds nick's row so that only that entry is redrawn.
    room.members().detailsChanged(m_context.memberRow(room, nick));
}
