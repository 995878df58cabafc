#pragma once

#include <QString>
#include <QStringList>

class QMessageBox;

// A program started for a link (one irc:// or ircs:// address and nothing else, as the desktop
// and the room window start it) has no terminal where the user would read why it refuses the
// address: a box says it too.

// Whether the arguments (without the program name) are a link and nothing else.
bool startedForLink(const QStringList &arguments);
// "This link cannot be opened: <reason>." in a box; the program ends with code 2 once it is
// closed.
QMessageBox *showLinkRefusal(const QString &reason);
