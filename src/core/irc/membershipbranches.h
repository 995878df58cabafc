#pragma once

#include "ircmessage.h"

#include <QStringList>

#include <vector>

class BranchContext;
class Room;

// Joins, parts, quits, nick changes, kicks, names replies and rank modes: they keep each room's
// member list and count, the list of rooms and the user's own identity right.
class MembershipBranches
{
public:
    explicit MembershipBranches(BranchContext &context) : m_context(context) {}

    void join(const IrcMessage &line);
    void part(const IrcMessage &line);
    void quit(const IrcMessage &line);
    void nick(const IrcMessage &line);
    void kick(const IrcMessage &line);
    void names(const IrcMessage &line);
    void mode(const IrcMessage &line);

private:
    int rowOf(const QString &nick) const;
    // A member listed before the ranks were kept (one entry, one sign) gets them from the list.
    void knowRanksOf(const QString &nick);
    // Shows nick's entry as its ranks now say, in place of the one listed as listedAs.
    void relist(const QString &listedAs, const QString &nick);
    // nick has left: the entry and the ranks go.
    void dropMember(const QString &nick);
    // Moves the conversation with the renamed member, if any, to their new nick.
    void followPartner(const IrcMessage &line, const QString &newNick);
    // The rooms whose lists name nick; the current room when none does. Each line about nick
    // goes to every one of them.
    std::vector<Room *> roomsWith(const QString &nick);
    // Shows the moderator menu while the user holds a rank above voice, hides it otherwise.
    void showOwnRank();

    BranchContext &m_context;
};
