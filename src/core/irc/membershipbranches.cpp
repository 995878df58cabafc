#include "membershipbranches.h"

#include "text/blanks.h"

#include "branchcontext.h"
#include "commands.h"
#include "session/ranksigns.h"
#include "sessionpresenter.h"
#include "text/appendformatted.h"
#include "text/casemapping.h"
#include "text/displaysafety.h"
#include "text/ircstyle.h"

using namespace ircstyle;
using displaysafety::isolated;
using displaysafety::shownNick;

namespace {

// Removal looks for a member as plain, "@", "+", "&", "~"; a nick change as plain, "@", "+",
// "~", "&". The empty prefix comes first: a ':' stands for it.
constexpr QStringView kRemovalPrefixes = u":@+&~";
constexpr QStringView kNickChangePrefixes = u":@+~&";

QString prefixed(QChar prefix, const QString &nick)
{
    return prefix == u':' ? nick : prefix + nick;
}

} // namespace

void MembershipBranches::removeFirstOf(const QString &nick, QStringView prefixes)
{
    if (nick.isEmpty())
        return; // a line without a nick names nobody
    for (QChar prefix : prefixes) {
        if (m_context.room().members().remove(prefixed(prefix, nick)))
            return;
    }
}

bool MembershipBranches::replace(const QString &from, const QString &to)
{
    MemberList &members = m_context.room().members();
    const int row = members.findExact(from);
    if (row < 0)
        return false;
    members.removeAt(row);
    members.add(to);
    return true;
}

void MembershipBranches::join(const IrcMessage &line)
{
    SessionVariables &vars = m_context.variables();
    if (!m_context.isMe(line.nick())) {
        if (!line.nick().isEmpty())
            m_context.room().members().add(line.nick());
        appendFormatted(m_context.room().buffer(), colour(3) + bold + u"*** "_qs +
                                                       shownNick(line.nick()) + bold +
                                                       u" has joined "_qs + bold + vars.room());
        m_context.updateUserCount();
        return;
    }
    vars.joinRoom(line.param(0));
    m_context.rooms().moveCurrentTo(vars.room());
    m_context.link().sendOrDrop(commands::roomModes(vars.room()));
    m_context.room().buffer().clear();
    appendFormatted(m_context.room().buffer(), colour(3) + bold + u"*** You"_qs + bold +
                                                   u" have joined "_qs + bold + vars.room());
    m_context.updateUserCount();
}

void MembershipBranches::part(const IrcMessage &line)
{
    if (m_context.isMe(line.nick())) {
        m_context.leaveRoom();
        return;
    }
    appendFormatted(m_context.room().buffer(),
                    colour(2) + bold + u"*** "_qs + shownNick(line.nick()) + bold +
                        u" has part "_qs + bold + m_context.variables().room() + bold);
    removeFirstOf(line.nick(), kRemovalPrefixes);
    m_context.updateUserCount();
}

void MembershipBranches::quit(const IrcMessage &line)
{
    if (m_context.isMe(line.nick())) {
        m_context.leaveRoom();
        return;
    }
    const QString &room = m_context.variables().room();
    appendFormatted(m_context.room().buffer(),
                    colour(4) + bold + u"*** "_qs + shownNick(line.nick()) + bold + colour(2) +
                        u" has quit "_qs + bold + room + bold + u"  [ "_qs + colourOff +
                        isolated(line.joinedFrom(0)) + colour(2) + u" ]"_qs);
    ConversationTable &table = m_context.conversations();
    const int slot = table.findSlot(line.nick());
    if (slot >= 0 && !line.nick().isEmpty()) {
        appendFormatted(table.view(slot), bold + u" ** "_qs + colour(4) + shownNick(line.nick()) +
                                              paddedColour(2) + bold + u" has quit "_qs + bold +
                                              room);
        m_context.presenter().flashConversationWindow(slot);
    }
    removeFirstOf(line.nick(), kRemovalPrefixes);
    m_context.updateUserCount();
}

void MembershipBranches::nick(const IrcMessage &line)
{
    SessionVariables &vars = m_context.variables();
    const QString newNick = line.param(0);
    if (newNick.isEmpty() || line.nick().isEmpty())
        return; // nobody to rename, or no new name: the line is malformed
    if (!m_context.isMe(line.nick())) {
        appendFormatted(m_context.room().buffer(),
                        bold + paddedColour(7) + u"*** "_qs + shownNick(line.nick()) + bold +
                            u" is now known as "_qs + bold + shownNick(newNick));
        followPartner(line, newNick);
    } else {
        vars.setOwnNick(newNick);
        appendFormatted(m_context.room().buffer(), bold + paddedColour(6) + u"*** You"_qs + bold +
                                                       u" are now known as "_qs + bold +
                                                       shownNick(newNick));
    }
    for (QChar prefix : kNickChangePrefixes) {
        if (replace(prefixed(prefix, line.nick()), prefixed(prefix, newNick)))
            break;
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
    const bool kickedMe = casemapping::sameName(trimmedBlanks(line.joinedFrom(1)), me, mapping) ||
                          casemapping::sameName(trimmedBlanks(victim), me, mapping);
    if (!kickedMe) {
        appendFormatted(m_context.room().buffer(),
                        colour(4) + u"*** "_qs + bold + shownNick(victim) + bold +
                            u" was kicked by "_qs + bold + shownNick(line.nick()) + bold +
                            u"  [ "_qs + paddedColour(4) + isolated(reason) + bold + colour(4) +
                            bold + u" ] "_qs);
        removeFirstOf(trimmedBlanks(victim), kRemovalPrefixes);
        m_context.updateUserCount();
        return;
    }
    appendFormatted(m_context.room().buffer(),
                    colour(4) + bold + u"***You "_qs + bold + u"were kicked from "_qs + bold +
                        vars.room() + bold + u" by "_qs + bold + shownNick(line.nick()) + bold +
                        u" ["_qs + paddedColour(4) + isolated(reason) + colour(4) + u"]"_qs);
    m_context.leaveRoom();
    m_context.presenter().showMessage(SessionPresenter::MessageIcon::Critical,
                                      QStringLiteral("Kick"),
                                      u"You are kicked from "_qs + vars.room() + u" room."_qs);
    m_context.setUserModerates(false);
}

void MembershipBranches::names(const IrcMessage &line)
{
    const QString names = line.joinedFrom(3);
    QStringList added;
    for (QStringView piece : QStringTokenizer(names, u' ')) {
        showOwnRank(piece);
        // Half-operators are listed plain; blank pieces are no one.
        if (piece.startsWith(u'%'))
            piece = piece.mid(1);
        if (!piece.isEmpty())
            added << piece.toString();
    }
    m_context.room().members().addNames(added);
    m_context.updateUserCount();
}

// A room's creator gets its operator rank in the names reply alone, with no MODE line; so the
// user's own entry there also shows or hides the moderator menu.
void MembershipBranches::showOwnRank(QStringView entry)
{
    const QStringView nick = ranksigns::withoutSign(entry);
    if (nick.isEmpty() || !m_context.isMe(nick))
        return;
    const bool ranked = nick.size() < entry.size();
    m_context.setUserModerates(ranked && ranksigns::Moderator.contains(entry.front()));
}

void MembershipBranches::mode(const IrcMessage &line)
{
    const QString setter = line.nick().isEmpty() ? line.prefix() : line.nick();
    const QString modes = line.joinedFrom(1);
    appendFormatted(m_context.room().buffer(), colour(3) + bold + u"* "_qs + shownNick(setter) +
                                                   bold + u" sets mode: "_qs + isolated(modes));
    // The first argument is expected at the fourth character: after "+o " or "+oa".
    const QString target = trimmedBlanks(QStringView(modes).mid(3)).section(u' ', 0, 0);
    const int countBefore = m_context.room().members().count();
    applyMode(modes, target, m_context.isMe(target));
    // A rank given to someone missing from the list adds an entry.
    if (m_context.room().members().count() != countBefore)
        m_context.updateUserCount();
}

void MembershipBranches::applyMode(const QString &modes, const QString &target, bool me)
{
    MemberList &members = m_context.room().members();
    const QStringView m2 = QStringView(modes).left(2);
    const QStringView m3 = QStringView(modes).left(3);
    auto moderator = [&](bool visible) {
        if (me)
            m_context.setUserModerates(visible);
    };
    if (target.isEmpty())
        return; // no member named: the menu and the list stay as they are
    auto found = [&](const QString &entry) { return members.findExact(entry) >= 0; };
    auto removeEach = [&](QStringView prefixes) {
        for (QChar prefix : prefixes)
            members.remove(prefix + target);
    };

    if (m2 == u"-o") {
        moderator(false);
        replace(u'@' + target, target);
    } else if (m2 == u"-v") {
        replace(u'+' + target, target);
    } else if (m3 == u"+o ") {
        moderator(true);
        if (!replace(target, u'@' + target) && !found(u'~' + target) && !found(u'&' + target)) {
            removeEach(u"+@");
            members.add(u'@' + target);
        }
    } else if (m3 == u"+h ") {
        moderator(true);
    } else if (m3 == u"-h ") {
        moderator(false);
    } else if (m3 == u"+a ") {
        moderator(true);
        if (!replace(target, u'&' + target) && !found(u'~' + target)) {
            removeEach(u"+@&");
            members.add(u'&' + target);
        }
    } else if (m2 == u"+v") {
        replace(target, u'+' + target);
    } else if (m3 == u"+q ") {
        moderator(true);
        if (!replace(target, u'~' + target)) {
            removeEach(u"+@&~");
            members.add(u'~' + target);
        }
    } else if (m2 == u"-q") {
        moderator(false);
        replace(u'~' + target, target);
    } else if (m2 == u"-a") {
        moderator(false);
        replace(u'&' + target, target);
    } else if (m3 == u"+oa" || m3 == u"+ao") {
        moderator(true);
        replace(target, u'&' + target);
    } else if (m3 == u"+oq" || m3 == u"+qo") {
        moderator(true);
        replace(target, u'~' + target);
    }
}
