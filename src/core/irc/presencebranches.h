#pragma once

#include "ircmessage.h"

#include <QString>
#include <QStringView>

class BranchContext;
class Room;

// What the server tells of other users outside their lines, once the program has asked for
// it: who is away and why (AWAY, away-notify), which services account each is signed in to
// (ACCOUNT, account-notify, and the account of an extended JOIN), and a user's new user name
// and host (CHGHOST). None of it is shown as a line: the member list's tool tips and the
// private window's heading show it.
class PresenceBranches
{
public:
    explicit PresenceBranches(BranchContext &context) : m_context(context) {}

    void away(const IrcMessage &line);
    void account(const IrcMessage &line);
    void changedHost(const IrcMessage &line);
    // A member joined with extended-join on: their account comes with the JOIN.
    void joinedWithAccount(const IrcMessage &line);

private:
    // nick's account is now account ("*" or empty: none).
    void noteAccount(const QString &nick, QStringView account);
    // room's member list draws nick's entry again.
    void refreshEntry(Room &room, const QString &nick);

    BranchContext &m_context;
};
