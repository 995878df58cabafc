#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <span>

// The commands a user types in the room's and the private windows' input boxes ("/me waves",
// "/msg bob hi"), read from one table: each command's name, aliases, arguments and help text.
// Reading a typed line is a pure function: it gives what to send, what to echo and which local
// action to take, and leaves the doing to the composer. What the services or a server password
// would read is echoed with "****" in place of the password, so it never reaches a view or log.
namespace typedcommands {

enum class CommandId
{
    Me,
    Msg,
    Query,
    Notice,
    Nick,
    Join,
    Part,
    Topic,
    Away,
    Back,
    Whois,
    Invite,
    Kick,
    Ban,
    Unban,
    Op,
    Deop,
    Voice,
    Devoice,
    Mode,
    Ignore,
    Unignore,
    Ctcp,
    Quote,
    Clear,
    Quit,
    Help
};

struct Command
{
    CommandId id;
    QString name;
    QStringList aliases;
    // The arguments as the help shows them: "NICK TEXT", "[REASON]".
    QString arguments;
    QString help;
    // How many words the arguments need at least; fewer shows the usage.
    int required = 0;
};

// Every command, in the order "/help" lists them.
std::span<const Command> table();

// Where the line was typed: the room window (partner empty) or a private window.
struct Place
{
    QString room;
    QString partner;
};

struct Reading
{
    enum class Kind
    {
        // Not a command: text goes to the window's room or partner as a message ("//" read as
        // "/"), unchanged otherwise.
        Message,
        // An action to the window's room or partner, as "&Act" sends it.
        Act,
        // lines go to the server, echo is shown in the window.
        Send,
        // A private message: target's conversation window opens or is used, as for a received
        // one; text, when not empty, is sent there.
        Converse,
        // Switch to the room target, as the room list does.
        Join,
        // Ask the server for the nick target.
        Nick,
        // Block or unblock target's private messages (the blocked-nicks list).
        Block,
        Unblock,
        // Empty the window's view.
        Clear,
        // Say goodbye with text (the usual goodbye when empty) and disconnect.
        Quit,
        // Nothing is sent: shown is shown in the window (help, usage, unknown command).
        Show,
    };

    Kind kind = Kind::Message;
    QString text;
    QString target;
    QStringList lines;
    // What the window shows for a Send, with passwords masked; formatting codes included.
    QString echo;
    // The lines of a Show, formatting codes included.
    QStringList shown;
    // True for a Show that reports a mistake: the typed line stays in the input box.
    bool refused = false;
};

// Reads one typed line (no line ends).
Reading read(QStringView typed, const Place &place);

// The typed line with the passwords it would send replaced by "****": those of NickServ and
// ChanServ messages, "PASS" and "OPER" lines. Anything else comes back unchanged.
QString masked(QStringView typed);

// A message to partner, as a private window echoes it: with "****" for the password when
// partner is NickServ or ChanServ.
QString maskedMessage(QStringView partner, QStringView text);

// The lines "/help" shows: every command, or the one named (with or without "/").
QStringList helpLines(QStringView command = {});

inline const QString Mask = QStringLiteral("****");

} // namespace typedcommands
