#pragma once

#include <QChar>
#include <QList>
#include <QString>

class IrcMessage;
class ServerFacts;

// One mode set or unset by a MODE line.
struct ModeChange
{
    bool set = true;
    QChar mode;
    QString argument; // empty for modes that take none
    // The mode is a member rank (from PREFIX); argument is the member's nick.
    bool isRank = false;

    bool operator==(const ModeChange &) const = default;
};

// The changes of a room MODE line ("MODE #r +ov-k carol dave key"), read with the server's
// own lists of which modes take an argument (PREFIX and CHANMODES). A mode the server never
// listed takes none. Arguments missing at the end leave their modes without one; a rank without
// a nick is left out.
QList<ModeChange> modeChanges(const IrcMessage &line, const ServerFacts &facts);
