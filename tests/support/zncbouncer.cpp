/*
 * Runs a ZNC bouncer on loopback in front of an IRC server for tests. start() stops any earlier
 * run, writes a fresh znc.conf with a free port and a salted password hash into a new temporary
 * directory, and runs ZNC in the foreground with its debug output in znc.out. It retries when the
 * port turns out taken and returns once a probe client sees ZNC's nick in every configured room.
 * waitForServerLine reads that debug output to learn which lines ZNC received, and sayInRoom uses
 * it to confirm delivery. fail() records the reason with the output tails and stops ZNC.
 */
#include "zncbouncer.h"

#include "daemonsupport.h"
#include "ircclient.h"
#include "ircnetwork.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace DaemonSupport;

namespace {

// Each wait gets this whole budget: ZNC's start-up, the probe's registration and the room check in
// waitForRooms.
const int kStartTimeoutMs = 15000;
// A port found free can still be taken before ZNC binds it; start() then tries again with a new
// port, at most this often.
const int kPortAttempts = 3;
// ZNC waits 30 s before starting as root, so it never is.
const RunAs kZncRunsAs = RunAs::Unprivileged;

QString randomSalt()
{
    // sizeof counts the terminating NUL, so bounded(sizeof alphabet - 1) draws only from the 62
    // letters and digits.
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString salt;
    for (int i = 0; i < 20; ++i)
        salt +=
            QLatin1Char(alphabet[QRandomGenerator::global()->bounded(int(sizeof alphabet) - 1)]);
    return salt;
}

} // namespace

ZncBouncer::ZncBouncer(QObject *parent) : QObject(parent) {}

ZncBouncer::~ZncBouncer()
{
    // Ends the ZNC child while the QProcess member still exists.
    stop();
}

QString ZncBouncer::zncPath()
{
    return envOr("VELMORA_ZNC", QStringLiteral("/usr/bin/znc"));
}

bool ZncBouncer::zncAvailable()
{
    return QFileInfo(zncPath()).isExecutable();
}

QByteArray ZncBouncer::loginPassword()
{
    // The form ZNC takes as a server password to pick the user and network, e.g. user "u", network
    // "n", password "p" give "u/n:p".
    return (userName() + u'/' + networkName() + u':' + password()).toUtf8();
}

QString ZncBouncer::workDirectory() const
{
    // Null after stop(), so this is empty whenever ZNC is stopped.
    return m_dir ? m_dir->path() : QString();
}

QString ZncBouncer::outputFile() const
{
    // Needs m_dir, so it is only valid between making the directory and stop().
    return m_dir->filePath(QStringLiteral("znc.out"));
}

bool ZncBouncer::start(const IrcNetwork &network)
{
    return start(network.host(), network.port(), Options{});
}

bool ZncBouncer::start(const IrcNetwork &network, const Options &options)
{
    return start(network.host(), network.port(), options);
}

bool ZncBouncer::start(const QString &serverHost, quint16 serverPort, const Options &options)
{
    // Stopping first keeps a second start() from leaving the earlier ZNC running.
    stop();
    m_lastError.clear();
    if (!zncAvailable()) {
        m_lastError =
            QStringLiteral("ZNC not installed at %1 (apt-get install znc)").arg(zncPath());
        return false;
    }
    m_options = options;
    m_serverHost = serverHost;
    m_serverPort = serverPort;

    // Starts as PortTaken so that the loop runs at least once.
    Launch result = Launch::PortTaken;
    for (int attempt = 0; attempt < kPortAttempts && result == Launch::PortTaken; ++attempt) {
        // Each attempt starts clean: the process and directory of an attempt that found its port
        // taken are removed.
        stop();
        m_dir = makeWorkDirectory(QStringLiteral("velmora-znc"), &m_lastError);
        if (!m_dir || !pickFreePorts({&m_port}) || !writeConfig()) {
            // When the failing step left no message, the port search is the one that failed.
            if (m_lastError.isEmpty())
                m_lastError = QStringLiteral("cannot find a free port on 127.0.0.1");
            stop();
            return false;
        }
        result = launch();
    }
    // Reached only after every attempt found its port taken.
    if (result == Launch::PortTaken)
        fail(QStringLiteral("ZNC could not bind its port in %1 attempts").arg(kPortAttempts));
    // With Failed, fail() has already stopped ZNC, so nothing is left running.
    return result == Launch::Ready && waitForRooms();
}

void ZncBouncer::stop()
{
    // ZNC is ended before its directory is deleted, since it writes znc.out there.
    endProcess(m_znc);
    m_dir.reset();
    m_port = 0;
}

bool ZncBouncer::writeConfig()
{
    const QString dir = m_dir->path();
    // ZNC run with --datadir reads its configuration from configs/znc.conf below that directory.
    if (!QDir(dir).mkpath(QStringLiteral("configs"))) {
        m_lastError = QStringLiteral("cannot create directories in %1").arg(dir);
        return false;
    }
    // ZNC's sha256 method: the hash of the password followed by the salt.
    const QString salt = randomSalt();
    // The digest is hex-encoded for PASSWORD_HASH, and the same salt goes into PASSWORD_SALT so
    // ZNC can recompute it.
    const QByteArray hash =
        QCryptographicHash::hash((password() + salt).toUtf8(), QCryptographicHash::Sha256);
    QString rooms;
    // With no rooms, ROOMS stays empty and waitForRooms succeeds at once.
    for (const QString &room : m_options.rooms)
        rooms += QStringLiteral("\t\t<Chan %1>\n\t\t</Chan>\n").arg(room);
    const QHash<QString, QString> values{
        {QStringLiteral("PORT"), QString::number(m_port)},
        {QStringLiteral("USER"), userName()},
        {QStringLiteral("NICK"), nick()},
        {QStringLiteral("NETWORK"), networkName()},
        {QStringLiteral("PASSWORD_HASH"), QString::fromLatin1(hash.toHex())},
        {QStringLiteral("PASSWORD_SALT"), salt},
        {QStringLiteral("SERVER_HOST"), m_serverHost},
        {QStringLiteral("SERVER_PORT"), QString::number(m_serverPort)},
        {QStringLiteral("BUFFER_SIZE"), QString::number(m_options.bufferSize)},
        {QStringLiteral("ROOMS"), rooms},
    };
    // The directory is handed to ZNC's account only after znc.conf exists, so the file is
    // included.
    return writeFromTemplate(QStringLiteral("znc.conf.in"),
                             dir + QStringLiteral("/configs/znc.conf"), values, &m_lastError) &&
           handOverDirectory(dir, kZncRunsAs, &m_lastError);
}

// Runs ZNC in the foreground with its debug log (every line it exchanges) and waits until it
// accepts connections. Unlike the servers, ZNC exits when it cannot bind its port.
ZncBouncer::Launch ZncBouncer::launch()
{
    const QStringList args{QStringLiteral("--foreground"), QStringLiteral("--debug"),
                           QStringLiteral("--datadir"), m_dir->path()};
    if (!startDaemon(m_znc, zncPath(), args, m_dir->path(), outputFile(), kZncRunsAs,
                     kStartTimeoutMs)) {
        fail(QStringLiteral("cannot run %1: %2").arg(zncPath(), m_znc.errorString()));
        return Launch::Failed;
    }
    // The first marker means ZNC is listening, the second that its port was taken.
    switch (waitUntilListening(m_znc, outputFile(), QLatin1String("Staying open for debugging"),
                               QLatin1String("Unable to bind"), m_port, kStartTimeoutMs)) {
    case Readiness::Listening:
        return Launch::Ready;
    case Readiness::PortTaken:
        return Launch::PortTaken;
    case Readiness::Exited:
        // fail() stops ZNC, so start() leaves its loop with Failed.
        fail(QStringLiteral("ZNC exited during start-up (exit code %1)").arg(m_znc.exitCode()));
        break;
    case Readiness::TimedOut:
        fail(QStringLiteral("ZNC did not accept connections on port %1 within %2 ms")
                 .arg(m_port)
                 .arg(kStartTimeoutMs));
        break;
    }
    return Launch::Failed;
}

// ZNC connects to the server and joins its rooms by itself; a client of the fixture's own on
// the server asks NAMES until ZNC's nick is in each of them.
bool ZncBouncer::waitForRooms()
{
    // One deadline covers all rooms together; names() has its own 2000 ms limit per request.
    const QDeadlineTimer deadline(kStartTimeoutMs);
    IrcClient probe;
    if (!probe.connectAndRegister(m_serverHost, m_serverPort, QStringLiteral("VelmoraZncProbe"),
                                  kStartTimeoutMs)) {
        fail(QStringLiteral("the ZNC probe cannot connect to the server: %1")
                 .arg(probe.lastError()));
        return false;
    }
    // Matches a whole NAMES entry: the nick with any run of rank prefixes, in any case, e.g. "@"
    // followed by nick().
    const QRegularExpression member(QStringLiteral("^[~&@%+]*%1$").arg(nick()),
                                    QRegularExpression::CaseInsensitiveOption);
    QStringList missing = m_options.rooms;
    while (!missing.isEmpty() && !deadline.hasExpired()) {
        // A ZNC that died cannot join, so this returns early instead of waiting out the deadline.
        if (!isRunning()) {
            fail(QStringLiteral("ZNC exited (exit code %1)").arg(m_znc.exitCode()));
            return false;
        }
        // Rooms are checked in order; the first one is dropped only once ZNC is seen in it,
        // otherwise it is asked again after 100 ms.
        if (!probe.names(missing.first(), 2000).filter(member).isEmpty())
            missing.removeFirst();
        else
            pause(100);
    }
    probe.quit();
    if (!missing.isEmpty()) {
        fail(QStringLiteral("ZNC did not join %1 on %2:%3 within %4 ms")
                 .arg(missing.join(QStringLiteral(", ")), m_serverHost)
                 .arg(m_serverPort)
                 .arg(kStartTimeoutMs));
        return false;
    }
    return true;
}

bool ZncBouncer::waitForServerLine(const QRegularExpression &re, int timeoutMs)
{
    // Without a directory there is no znc.out to read, and outputFile() would dereference null.
    if (!m_dir) {
        m_lastError = QStringLiteral("ZNC is not running");
        return false;
    }
    // The debug log has "[time] (user/network) IRC -> ZNC [line]" for each line received.
    static const QRegularExpression received(QStringLiteral("\\) IRC -> ZNC \\[(.*)\\]$"),
                                             QRegularExpression::MultilineOption);
    const QDeadlineTimer deadline(timeoutMs);
    do {
        // The whole file is read again on each pass, so a line received before this call also
        // counts.
        auto matches = received.globalMatch(readFile(outputFile()));
        while (matches.hasNext()) {
            if (re.match(matches.next().captured(1)).hasMatch())
                return true;
        }
        // The do-while makes at least one pass even when timeoutMs is 0.
        pause(25);
    } while (!deadline.hasExpired());
    m_lastError =
        QStringLiteral("ZNC did not receive /%1/ within %2 ms").arg(re.pattern()).arg(timeoutMs);
    return false;
}

bool ZncBouncer::sayInRoom(const QString &room, const QString &text, const QString &speaker)
{
    IrcClient client;
    // A fresh client per call, which must join before it can speak in the room.
    if (!client.connectAndRegister(m_serverHost, m_serverPort, speaker) || !client.join(room)) {
        m_lastError = client.lastError();
        return false;
    }
    client.send("PRIVMSG " + room.toUtf8() + " :" + text.toUtf8());
    // All parts are escaped and the pattern is anchored, so this is true only once the server has
    // relayed exactly this message to ZNC.
    const bool received = waitForServerLine(QRegularExpression(
        QStringLiteral("^:%1!\\S+ PRIVMSG %2 :%3$")
            .arg(QRegularExpression::escape(speaker), QRegularExpression::escape(room),
                 QRegularExpression::escape(text))));
    client.quit();
    return received;
}

// Records why start() failed together with ZNC's output, then stops it. Also logged whole,
// since test failure messages get cut short.
void ZncBouncer::fail(const QString &reason)
{
    m_lastError = reason;
    if (m_dir) {
        // The reason comes first and the tails of znc.out follow it.
        m_lastError += fileTails(m_dir->path(), {QStringLiteral("znc.out")});
        // A directory that is not removed automatically stays after stop(), so its path is given
        // for inspection.
        if (!m_dir->autoRemove())
            m_lastError += QStringLiteral("\nFiles kept in %1").arg(m_dir->path());
    }
    qWarning().noquote() << "ZncBouncer:" << m_lastError;
    // stop() comes last because fileTails needs the directory that stop() deletes.
    stop();
}
