#pragma once

#include "ircmessage.h"

class BranchContext;

// Notices (and the NickServ identification they drive), the keep-alive, CTCP answers, room
// messages and actions, and private messages routed to one conversation per partner.
class MessageBranches
{
public:
    explicit MessageBranches(BranchContext &context) : m_context(context) {}

    void notice(const IrcMessage &line);
    void ping(const IrcMessage &line);
    void privmsg(const IrcMessage &line);

private:
    // The line after the time it was sent, when it is replayed from a while ago.
    QString stamped(const QString &text) const;
    void showPartnerAccount(int slot, const QString &partner);
    // Only the network's NickServ may lock the input or ask for the password.
    bool isFromNickServ(const IrcMessage &line);
    // Anope's and Atheme's prompts and answers (servicesreplies) drive the identification.
    void identifyFlow(const IrcMessage &line);
    void answerCtcp(const QString &text, const QString &sender);
    void roomMessage(const QString &text, const QString &sender);
    // Highlights the room line and tells the presenter when said names the user.
    void noteMention(int line, const QString &sender, const QString &shownSender,
                     const QString &said, bool action);
    void privateMessage(const IrcMessage &line, const QString &sender);

    BranchContext &m_context;
};
