#pragma once

#include "session/serveraddress.h"

#include <QString>
#include <QUrl>

// What a click on an address in a conversation view does. Web and ftp addresses open in the
// desktop's browser. The program is in one room of one server at a time, so an irc:// or
// ircs:// address of this session's server naming its room (or no room) joins that room, one of
// this server naming another room starts another instance of the program with the address as
// its argument, and one of another server (another host, or another port of this host) does so
// only once the user agrees. An address the new instance would refuse is refused here, with
// the reason.
struct LinkTarget
{
    enum class Action
    {
        None, // not an address that can be opened
        OpenInBrowser,
        JoinRoom,
        StartInstance,
        ConnectElsewhere, // StartInstance for another server, asked first
        Refuse
    };
    Action action = Action::None;
    QUrl url;             // OpenInBrowser, StartInstance and ConnectElsewhere
    QString room;         // JoinRoom: the session's room
    ServerAddress server; // ConnectElsewhere: the server of the address
    QString reason;       // Refuse
    friend bool operator==(const LinkTarget &, const LinkTarget &) = default;
};

// address is a link's text as findLinks gives it; server and room are the session's.
LinkTarget linkTarget(const QString &address, const ServerAddress &server, const QString &room);
