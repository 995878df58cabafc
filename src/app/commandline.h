#pragma once

#include "irc/addresschecks.h"
#include "session/networkdefaults.h"

#include <QList>
#include <QProcessEnvironment>
#include <QSslCertificate>
#include <QString>
#include <QStringList>

// What the command line asks for.
struct LaunchOptions
{
    enum class Action
    {
        Run,
        ShowHelp,
        ShowVersion,
        Fail
    };

    // The longest values sent to the server, in UTF-8 bytes.
    static constexpr qsizetype LongestNick = 64;
    static constexpr qsizetype LongestRoom = addresschecks::LongestRoom;
    static constexpr qsizetype LongestHost = addresschecks::LongestHost;

    Action action = Action::Run;
    QString message; // help or version text, or the reason for failing
    QString host = NetworkDefaults::ServerHost;
    quint16 port = NetworkDefaults::ServerPort;
    // The port is no one's choice but the default of plain text or TLS, so it may follow the
    // login window's choice of TLS.
    bool portIsDefault = false;
    bool tls = false;                        // ircs:// or --tls
    QList<QSslCertificate> extraAuthorities; // from --ca-file, trusted besides the system's
    QString servicesHost;                    // from --services-host: NickServ's host
    QString nick;                            // signs in directly when set
    QString room;                            // empty: the default room
    QString password;                        // from VELMORA_PASSWORD, never from the arguments
    QString serverPassword;                  // from VELMORA_SERVER_PASSWORD, likewise
    QString logDir;                          // keep conversation logs here when set
    QString pagesBase;                       // serve the network's web pages from here instead

    // --check-start: name the windows shown at start on stdout, then exit.
    bool checkStart = false;
};

// Reads the arguments (without the program name in front: pass arguments().mid(1)).
LaunchOptions parseCommandLine(const QStringList &arguments,
                               const QProcessEnvironment &environment);

// Once the password is read, child processes (the web engine among them) must not inherit it.
void removePasswordFromEnvironment();
