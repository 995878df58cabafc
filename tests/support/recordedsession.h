#pragma once

#include "irc/ircsession.h"
#include "session/sessionvariables.h"
#include "support/sessionrecorder.h"

// A session whose window calls and room lines are recorded, connecting to host:port.
struct RecordedSession
{
    RecordedSession(SessionVariables &variables, const QString &host, quint16 port)
        : session(variables)
    {
        session.setPresenter(&presenter);
        session.roomBuffer().setLog(&roomLog);
        session.setServer(host, port);
    }

    RecordingPresenter presenter;
    RecordingLog roomLog;
    IrcSession session; // last: it goes first, while what it reports to still exists
};
