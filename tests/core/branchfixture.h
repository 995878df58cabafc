#pragma once

#include "irc/lineframer.h"
#include "sessionrecording.h"
#include "support/socketlesssession.h"

#include <QtTest>

#include <memory>

// The interpreter of a session signed in as "alice" in "#velmora", without a socket: lines are
// handed to it directly.
class BranchFixture : protected SessionRecording
{
protected:
    void start()
    {
        startRecording();
        m_session = std::make_unique<SocketlessSession>(m_vars);
        m_session->setPresenter(&m_presenter);
        recordConversations(m_session->conversations());
        m_session->roomBuffer().setLog(&m_roomLog);
    }

    void stop() { m_session.reset(); }

    // Hands the server's bytes to the interpreter line by line, decoded as the connection
    // decodes them, and returns what the program sent meanwhile.
    QByteArray run(const QByteArray &lines)
    {
        LineFramer framer;
        framer.feed(lines, [this](const QString &line) { m_session->interpret(line); });
        return m_session->takeSent();
    }

    std::unique_ptr<SocketlessSession> m_session;
};
