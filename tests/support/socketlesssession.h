#pragma once

#include "irc/branchcontext.h"
#include "irc/interpreter.h"
#include "text/lineends.h"

#include <QByteArray>

// A session's state and its interpreter without a connection: what the branches send is
// recorded as it would go on the wire, cut at the first line end as the connection cuts it.
class SocketlessSession : public SessionLink
{
public:
    explicit SocketlessSession(SessionVariables &variables)
        : m_rooms(variables.room()), m_conversations(m_rooms.viewStyle()),
          m_context({variables, m_rooms, m_conversations, m_blockedNicks, m_nickCompletion,
                     m_ctcpReplyLimiter, m_serverFacts, m_servicesRoute, *this}),
          m_interpreter(m_context)
    {}

    void interpret(const QString &line) { m_interpreter.interpret(line); }
    // What was sent since the last call.
    QByteArray takeSent() { return std::exchange(m_sent, {}); }
    // What the server ended: "ended", or "ended for good" after a KILL.
    const QStringList &endings() const { return m_endings; }

    void setPresenter(SessionPresenter *presenter) { m_context.setPresenter(presenter); }
    Room &room() { return m_rooms.current(); }
    void expectJoin(const QString &room) { m_context.expectJoin(room); }
    void showRoom(Room &room) { m_context.showRoom(room); }
    RoomList &rooms() { return m_rooms; }
    ChatBuffer &roomBuffer() { return m_rooms.current().buffer(); }
    ChatBuffer &topicBuffer() { return m_rooms.current().topic(); }
    MemberList &members() { return m_rooms.current().members(); }
    ConversationTable &conversations() { return m_conversations; }
    BlockedNicks &blockedNicks() { return m_blockedNicks; }
    const ServerFacts &serverFacts() const { return m_serverFacts; }
    void setCapabilities(const QStringList &enabled) { m_serverFacts.setCapabilities(enabled); }
    void setRefuseNewPrivates(bool refuse) { m_context.setRefuseNewPrivates(refuse); }
    void setTimeZone(const QTimeZone &zone) { m_context.setTimeZone(zone); }
    void noteConnectionStart(const QDateTime &at) { m_context.noteConnectionStart(at); }
    void releaseConversation(const QString &caption)
    {
        m_conversations.releaseConversation(caption);
    }

    // Routed to the services as the session routes it.
    void sendOrDrop(QStringView line) override
    {
        const QString routed = m_servicesRoute.route(line);
        if (!routed.isEmpty())
            m_sent += firstLine(routed).toUtf8() + '\n';
    }
    void signedIn() override {}
    bool takeNegotiationReply(const IrcMessage &message) override
    {
        QString resend;
        if (!m_servicesRoute.takeAliasRefusal(message, resend))
            return false;
        if (!resend.isEmpty())
            m_sent += resend.toUtf8() + '\n';
        return !resend.isEmpty();
    }
    void sessionEndedByServer(bool stayGone) override
    {
        m_endings << (stayGone ? QStringLiteral("ended for good") : QStringLiteral("ended"));
        m_context.leaveEveryRoom();
    }

private:
    RoomList m_rooms;
    ConversationTable m_conversations;
    BlockedNicks m_blockedNicks;
    NickCompletion m_nickCompletion;
    CtcpReplyLimiter m_ctcpReplyLimiter;
    ServerFacts m_serverFacts;
    ServicesRoute m_servicesRoute;
    BranchContext m_context;
    Interpreter m_interpreter;
    QByteArray m_sent;
    QStringList m_endings;
};
