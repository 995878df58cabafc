// Feeds arbitrary bytes through framing, parsing and the interpreter of a session that has no
// connection: nothing may crash, hang or read out of bounds.
#include "irc/ircmessage.h"
#include "irc/ircsession.h"
#include "irc/lineframer.h"
#include "session/sessionvariables.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

namespace {
// Created once, before any input runs, and never deleted, so it outlives the static session below.
QCoreApplication *g_app = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    g_app = new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Both are static, so state one input builds up carries into the next; the variables are
    // declared first, so they are built before the session made from them and destroyed after it.
    static SessionVariables variables{QStringLiteral("alice"), QString(),
                                      QStringLiteral("#velmora"), 0};
    static IrcSession session(variables);
    LineFramer framer;
    framer.feed(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)),
                [](const QString &line) {
                    const IrcMessage message = IrcMessage::parse(line);
                    // Runs from -1 to one past the last parameter, capped at 8, so the accessors
                    // are checked just outside their range as well as inside it.
                    for (qsizetype index = -1; index <= message.paramCount() && index < 8;
                         ++index) {
                        if (message.joinedFrom(index).contains(u'\r') ||
                            message.param(index).contains(u'\r'))
                            __builtin_trap();
                    }
                    session.interpret(line);
                });
    // Keeps the static session's buffer from growing without bound over a long run.
    if (session.roomBuffer().lineCount() > 10000)
        session.roomBuffer().clear();
    return 0;
}
