#pragma once

#include "branchcontext.h"
#include "ircmessage.h"
#include "sessionpresenter.h"

// The topic, numeric replies of the server and its two ways of ending the session.
class NumericBranches
{
public:
    explicit NumericBranches(BranchContext &context) : m_context(context) {}

    void topic(const IrcMessage &line);         // TOPIC
    void topicOnJoin(const IrcMessage &line);   // 332
    void topicSetBy(const IrcMessage &line);    // 333
    void endOfNames(const IrcMessage &line);    // 366
    void identifyAsked(const IrcMessage &line); // 297
    void noSuchNick(const IrcMessage &line);    // 401
    void cannotSend(const IrcMessage &line);    // 404
    void endOfGreeting(const IrcMessage &line); // 376
    void noGreeting(const IrcMessage &line);    // 422
    void nickInUse(const IrcMessage &line);     // 433
    void banned(const IrcMessage &line);        // 474
    void whois(const IrcMessage &line);         // 311, 352, 313, 312, 317, 318, 319
    void invalidNick(const IrcMessage &line);   // 432
    void serverError(const IrcMessage &line);   // ERROR
    void killed(const IrcMessage &line);        // KILL
    void roomModes(const IrcMessage &line);     // 324, kept without a line shown
    void ignore(const IrcMessage &line);        // 512, 367, 368, 377, 378, 329

private:
    void joinEveryRoom();
    // The session has ended: menus as after a socket error, room state emptied.
    void sessionEnded();
    // The server refused the nickname: a line in the room, a box, the change-nick dialog.
    void nickRefused(const QString &problem, SessionPresenter::MessageIcon icon);

    BranchContext &m_context;
};
