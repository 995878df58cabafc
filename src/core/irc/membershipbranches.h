#pragma once

#include "ircmessage.h"

#include <QStringList>

class BranchContext;

// Joins, parts, quits, nick changes, kicks, names replies and rank modes: they keep the member
// list, the count and the user's own identity right.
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
    // Removes the first entry found as prefix + nick, trying the prefixes in order.
    void removeFirstOf(const QString &nick, QStringView prefixes);
    // Replaces the entry `from` by `to` when `from` is listed; false when it is not.
    bool replace(const QString &from, const QString &to);
    void applyMode(const QString &modes, const QString &target, bool me);
    // Moves the conversation with the renamed member, if any, to their new nick.
    void followPartner(const IrcMessage &line, const QString &newNick);
    // Shows the moderator menu when entry is the user with an operator rank, hides it when it is
    // the user without one; other members' entries change nothing.
    void showOwnRank(QStringView entry);

    BranchContext &m_context;
};
