/*
 * Reads a room MODE line into a list of changes. A '+' or '-' sets the direction for the letters
 * after it, and each letter takes the next unused parameter when the server's PREFIX or CHANMODES
 * lists say it needs one.
 */
#include "modechanges.h"

#include "ircmessage.h"
#include "serverfacts.h"

namespace {

// Whether mode takes an argument when set (or unset) on this server.
bool takesArgument(QChar mode, bool set, const ServerFacts &facts)
{
    if (facts.rankModes().contains(mode))
        return true;
    const QStringList &kinds = facts.roomModes(); // lists, always, when set, never
    auto inKind = [&](int kind) { return kinds.size() > kind && kinds[kind].contains(mode); };
    // CHANMODES kinds 0 and 1 always take an argument and kind 2 only when set, so "+l 10" takes
    // one and "-l" does not; kind 3 and unlisted letters never do.
    return inKind(0) || inKind(1) || (set && inKind(2));
}

} // namespace

QList<ModeChange> modeChanges(const IrcMessage &line, const ServerFacts &facts)
{
    QList<ModeChange> changes;
    const QString modes = line.param(1);
    // Parameter 0 is the room and parameter 1 the mode string, so arguments start at index 2.
    qsizetype nextArgument = 2;
    bool set = true;
    for (const QChar mode : modes) {
        if (mode == u'+' || mode == u'-') {
            set = mode == u'+';
            continue;
        }
        ModeChange change{set, mode, {}, facts.rankModes().contains(mode)};
        if (takesArgument(mode, set, facts) && nextArgument < line.paramCount())
            change.argument = line.param(nextArgument++);
        // A rank with no nick left names nobody and is dropped; other modes keep an empty
        // argument.
        if (change.isRank && change.argument.isEmpty())
            continue;
        changes << change;
    }
    return changes;
}
