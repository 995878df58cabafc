#pragma once

#include "session/conversationtable.h"
#include "session/sessionvariables.h"
#include "support/sessionrecorder.h"

#include <map>
#include <memory>

// What the interpreter fixtures record of a session signed in as "alice" in "#velmora": every
// window call, room line and conversation line.
class SessionRecording
{
protected:
    void startRecording()
    {
        m_vars = SessionVariables{u"alice"_qs, QString(), u"#velmora"_qs};
        m_presenter = RecordingPresenter();
        m_roomLog.lines.clear();
        m_partnerLogs.clear();
    }
    void recordConversations(ConversationTable &table)
    {
        table.setLogFactory([this](const QString &nick) {
            return std::make_unique<ForwardingLog>(m_partnerLogs[nick]);
        });
    }
    RecordingLog &partnerLog(const QString &nick) { return m_partnerLogs[nick]; }

    SessionVariables m_vars;
    RecordingPresenter m_presenter;
    RecordingLog m_roomLog;
    std::map<QString, RecordingLog> m_partnerLogs;
};
