#pragma once

#include "irc/ircsession.h"
#include "session/sessionvariables.h"
#include "sessionrecording.h"
#include "support/scriptedserver.h"
#include "support/sessionrecorder.h"

#include <QtTest>

#include <map>
#include <memory>

// A session signed in as "alice" in "#velmora" on a scripted loopback server, with every window
// call, room line and conversation line recorded. The interpreter tests start one per test.
class InterpreterFixture : protected SessionRecording
{
protected:
    void start()
    {
        startRecording();
        m_server = std::make_unique<ScriptedServer>();
        m_session = std::make_unique<IrcSession>(m_vars);
        m_session->setPresenter(&m_presenter);
        m_session->setServer(QStringLiteral("127.0.0.1"), m_server->port());
        recordConversations(m_session->conversations());
        m_session->connectToServer();
        QVERIFY(m_server->acceptClient());
        QVERIFY(m_server->receivedUntil("\r\n").endsWith("\r\n"));
        m_server->clearReceived();
        QTRY_COMPARE(m_presenter.calls.last(), u"commands 0 1"_qs);
        m_session->roomBuffer().setLog(&m_roomLog);
        m_presenter.calls.clear();
    }

    void stop()
    {
        m_session.reset();
        m_server.reset();
    }

    // Sends lines from the server and returns what the program sent back meanwhile.
    QByteArray run(const QByteArray &lines) { return m_server->exchange(lines); }
    std::unique_ptr<ScriptedServer> m_server;
    std::unique_ptr<IrcSession> m_session;
};
