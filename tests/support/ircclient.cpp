/*
 * Implements the scripted client on a QTcpSocket: readyRead drives readAvailable(), which cuts the
 * byte stream into lines, answers PING, and appends each line to both the transcript and the
 * pending queue before emitting lineReceived. The blocking calls (connectOnly(), waitForLine(),
 * quit()) run a nested event loop through waitForActivity(), which wakes on a new line, a socket
 * state change or a timer, and then check their condition again. join(), names() and
 * connectAndRegister() build on waitForLine() with one pattern that matches both the success reply
 * and the refusals, then tell the two apart by the numeric.
 */
#include "ircclient.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

// Clamps to 0..1,000,000 ms so the value fits an int; an expired deadline gives 0.
int remainingMs(const QDeadlineTimer &deadline)
{
    return int(qBound(qint64(0), deadline.remainingTime(), qint64(1000 * 1000)));
}

// Escapes the name so characters such as '.' in "#a.b" match literally instead of any character.
QString channelPattern(const QString &channel)
{
    return QRegularExpression::escape(channel);
}

} // namespace

IrcClient::IrcClient(QObject *parent) : QObject(parent)
{
    // Lines are parsed as soon as bytes arrive, including while a nested loop in waitForActivity()
    // runs.
    connect(&m_socket, &QTcpSocket::readyRead, this, &IrcClient::readAvailable);
}

IrcClient::~IrcClient()
{
    // Drops the connection at once, without sending QUIT or flushing queued output.
    m_socket.abort();
}

bool IrcClient::connectAndRegister(const QString &host, quint16 port, const QString &nick,
                                   int timeoutMs)
{
    // One deadline covers connecting and registering, so the wait for 001 only gets the time that
    // connecting left over.
    const QDeadlineTimer deadline(timeoutMs);
    const bool connected = connectOnly(host, port, timeoutMs);
    // Set after connectOnly(), which clears it, and set even when connecting failed.
    m_nick = nick;
    if (!connected)
        return false;

    // PASS has to come before NICK and USER to be taken as the connection password.
    if (!m_password.isEmpty())
        send("PASS " + m_password);
    send("NICK " + nick.toUtf8());
    send("USER velmora 0 * :Velmora test client");
    // 001 on success; the nick errors, a wrong or missing password (464), a ban (465) or ERROR
    // when the server refuses.
    static const QRegularExpression outcome(
        QStringLiteral("^(:\\S+ (001|431|432|433|436|437|464|465) |ERROR )"));
    QString line;
    if (!waitForLine(outcome, &line, remainingMs(deadline))) {
        if (m_lastError.isEmpty())
            m_lastError = QStringLiteral("no welcome (001) from the server");
        return false;
    }
    // The pattern matched success or a refusal; " 001 " tells them apart, so ":srv 433 * Velmora
    // :in use" becomes "registration refused: " followed by that line.
    if (!line.contains(QLatin1String(" 001 "))) {
        m_lastError = QStringLiteral("registration refused: ") + line;
        return false;
    }
    return true;
}

bool IrcClient::connectOnly(const QString &host, quint16 port, int timeoutMs)
{
    // Resets all per-connection state so lines from an earlier connection cannot satisfy a new
    // wait.
    m_socket.abort();
    m_buffer.clear();
    m_transcript.clear();
    m_pending.clear();
    m_lastError.clear();
    m_nick.clear();

    const QDeadlineTimer deadline(timeoutMs);
    m_socket.connectToHost(host, port);
    // connectToHost() is asynchronous: the state moves through lookup and connecting to
    // ConnectedState, or falls back to UnconnectedState on an error.
    while (m_socket.state() != QAbstractSocket::ConnectedState) {
        if (m_socket.state() == QAbstractSocket::UnconnectedState) {
            m_lastError = QStringLiteral("cannot connect to %1:%2: %3")
                              .arg(host)
                              .arg(port)
                              .arg(m_socket.errorString());
            return false;
        }
        if (deadline.hasExpired()) {
            // Cancels the pending attempt so it cannot complete after false has been returned.
            m_socket.abort();
            m_lastError = QStringLiteral("timed out connecting to %1:%2").arg(host).arg(port);
            return false;
        }
        waitForActivity(remainingMs(deadline));
    }
    return true;
}

void IrcClient::send(const QByteArray &line)
{
    // Nothing is sent while disconnected; the wait that follows then fails with its own error.
    if (!isConnected())
        return;
    m_socket.write(line + "\r\n");
    // Pushes the bytes to the socket now rather than when the event loop next runs.
    m_socket.flush();
}

bool IrcClient::waitForLine(const QRegularExpression &re, QString *matched, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // Pending lines are checked before the socket state, so lines that arrived just before the
        // server closed still match.
        const qsizetype index = findPending(re);
        if (index >= 0) {
            const QString line = m_pending.takeAt(index);
            if (matched)
                *matched = line;
            return true;
        }
        if (m_socket.state() == QAbstractSocket::UnconnectedState) {
            m_lastError =
                QStringLiteral("connection closed while waiting for /%1/").arg(re.pattern());
            return false;
        }
        if (deadline.hasExpired()) {
            m_lastError = QStringLiteral("timed out waiting for /%1/").arg(re.pattern());
            return false;
        }
        // After any wake-up the whole queue is scanned again from the oldest line.
        waitForActivity(remainingMs(deadline));
    }
}

void IrcClient::clearPending()
{
    m_pending.clear();
}

bool IrcClient::join(const QString &channel, int timeoutMs)
{
    send("JOIN " + channel.toUtf8());
    // 366 ends the names list sent on a successful join; the others are the ways to be refused.
    const QRegularExpression outcome(
        QStringLiteral("^:\\S+ (366|403|405|471|473|474|475|476|477|489) \\S+ %1( |$)")
            .arg(channelPattern(channel)),
        QRegularExpression::CaseInsensitiveOption);
    QString line;
    if (!waitForLine(outcome, &line, timeoutMs))
        return false;
    if (!line.contains(QLatin1String(" 366 "))) {
        m_lastError = QStringLiteral("join refused: ") + line;
        return false;
    }
    return true;
}

QStringList IrcClient::names(const QString &channel, int timeoutMs)
{
    // A 353 line captures the member list in group 1; the 366 line has no capture and marks the
    // end of the list.
    const QRegularExpression reply(QStringLiteral("^:\\S+ (?:353 \\S+ [=*@] %1 :(.*)|366 \\S+ %1 )")
                                       .arg(channelPattern(channel)),
                                   QRegularExpression::CaseInsensitiveOption);
    // Names lists still queued from the join or an earlier NAMES would mix into this one.
    m_pending.removeIf([&reply](const QString &line) { return reply.match(line).hasMatch(); });

    send("NAMES " + channel.toUtf8());
    const QDeadlineTimer deadline(timeoutMs);
    QStringList members;
    QString line;
    // Each 353 adds its members: ":srv 353 me = #c :@op alice" gives "@op" and "alice"; the 366
    // then returns everything collected.
    while (waitForLine(reply, &line, remainingMs(deadline))) {
        const QRegularExpressionMatch match = reply.match(line);
        if (!match.hasCaptured(1))
            return members;
        members += match.captured(1).split(u' ', Qt::SkipEmptyParts);
    }
    // A timeout or closed connection before 366 drops the partial list.
    return {};
}

void IrcClient::quit(const QByteArray &message)
{
    if (!isConnected())
        return;
    send("QUIT :" + message);
    const QDeadlineTimer deadline(3000);
    // Gives the server up to 3 s to close after QUIT; the abort below ends the connection either
    // way.
    while (m_socket.state() != QAbstractSocket::UnconnectedState && !deadline.hasExpired())
        waitForActivity(remainingMs(deadline));
    m_socket.abort();
}

void IrcClient::readAvailable()
{
    // Bytes after the last newline stay in the buffer until the rest of their line arrives.
    m_buffer += m_socket.readAll();
    qsizetype end;
    while ((end = m_buffer.indexOf('\n')) >= 0) {
        QByteArray raw = m_buffer.left(end);
        m_buffer.remove(0, end + 1);
        if (raw.endsWith('\r'))
            raw.chop(1);
        // "PING :abc" is answered with "PONG :abc"; the PING itself is still recorded and queued
        // like any other line.
        if (raw.startsWith("PING "))
            send("PONG " + raw.mid(5));
        // Decoded only after splitting, so a UTF-8 character split across two reads arrives whole.
        const QString line = QString::fromUtf8(raw);
        m_transcript.append(line);
        m_pending.append(line);
        emit lineReceived(line);
    }
}

void IrcClient::waitForActivity(int timeoutMs)
{
    // Whichever signal comes first quits the loop; the caller then rechecks its own condition, and
    // the timer bounds the wait when nothing happens.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &IrcClient::lineReceived, &loop, &QEventLoop::quit);
    connect(&m_socket, &QAbstractSocket::stateChanged, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    loop.exec();
}

qsizetype IrcClient::findPending(const QRegularExpression &re) const
{
    // Oldest first, so a wait takes the earliest matching line.
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        if (re.match(m_pending.at(i)).hasMatch())
            return i;
    }
    return -1;
}
