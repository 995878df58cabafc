#pragma once

#include <QObject>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <memory>

class IrcNetwork;
class QTemporaryDir;

// A ZNC 1.8 bouncer on loopback for tests, in front of an IRC server (normally an IrcNetwork's):
// one ZNC user with a password and one network pointing at the server, sitting in rooms() with
// a channel buffer. Like IrcNetwork, each start() writes a fresh configuration from the
// template in tests/support/ircd/ into a temporary directory, picks a free port and runs ZNC in
// the foreground as a child of the test; stop() or the destructor ends it.
//
// start() returns once ZNC is connected to the server and in every room, so whatever is said
// there from then on while no client is attached lands in the buffer and is played back to
// the next client that logs in, between "Buffer Playback..." and "Playback Complete." lines
// from "***". A client logs in with loginLine() (PASS user/network:password) before NICK and
// USER, or with IrcClient::setPassword(loginPassword()).
//
// Environment: VELMORA_ZNC overrides the binary; VELMORA_KEEP_TEST_NETWORK=1 keeps the
// directory.
class ZncBouncer : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        QStringList rooms{QStringLiteral("#velmora"), QStringLiteral("#other")};
        // Lines kept per room while no client is attached.
        int bufferSize = 50;
    };

    explicit ZncBouncer(QObject *parent = nullptr);
    ~ZncBouncer() override;

    // Starts ZNC in front of the server at serverHost:serverPort and waits until it has joined
    // every room there. On failure ZNC is stopped again and lastError() holds the reason and
    // ZNC's output.
    bool start(const QString &serverHost, quint16 serverPort, const Options &options);
    // In front of the network's plain (not TLS) port.
    bool start(const IrcNetwork &network);
    bool start(const IrcNetwork &network, const Options &options);
    void stop();

    bool isRunning() const { return m_znc.state() != QProcess::NotRunning; }
    QString host() const { return QStringLiteral("127.0.0.1"); }
    quint16 port() const { return m_port; }
    QStringList rooms() const { return m_options.rooms; }

    static QString userName() { return QStringLiteral("velmora"); }
    static QString networkName() { return QStringLiteral("testnet"); }
    static QString password() { return QStringLiteral("velmora-znc-secret"); }
    // The nick ZNC uses on the server; a client that logs in with another one is renamed.
    static QString nick() { return QStringLiteral("velmora"); }
    // "user/network:password", the server password that logs a client in to this network.
    static QByteArray loginPassword();
    // The whole line: "PASS user/network:password".
    static QByteArray loginLine() { return "PASS " + loginPassword(); }

    // Waits until ZNC has received from the server a line matching re (the raw line, without
    // CR LF), as its debug log shows. A test that makes someone talk in a room waits for this
    // before attaching, so the line is surely in the buffer.
    bool waitForServerLine(const QRegularExpression &re, int timeoutMs = 10000);
    // Has a client of its own (nick speaker) say text in room on the server, waits until ZNC
    // got it and leaves: a line for the buffer while no client is attached.
    bool sayInRoom(const QString &room, const QString &text,
                   const QString &speaker = QStringLiteral("talker"));

    QString lastError() const { return m_lastError; }
    // The temporary directory with the generated configuration and ZNC's output; empty when
    // stopped.
    QString workDirectory() const;

    static QString zncPath();
    static bool zncAvailable();

private:
    enum class Launch
    {
        Ready,
        PortTaken,
        Failed
    };

    bool writeConfig();
    Launch launch();
    bool waitForRooms();
    QString outputFile() const;
    void fail(const QString &reason);

    QProcess m_znc;
    std::unique_ptr<QTemporaryDir> m_dir;
    Options m_options;
    QString m_serverHost;
    quint16 m_serverPort = 0;
    quint16 m_port = 0;
    QString m_lastError;
};
