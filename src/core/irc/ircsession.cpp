#include "ircsession.h"

#include "commands.h"
#include "interpreter.h"
#include "outgoingline.h"
#include "platform/conversationlogs.h"
#include "sessionpresenter.h"
#include "text/appendformatted.h"
#include "text/ircstyle.h"

using namespace ircstyle;

IrcSession::IrcSession(SessionVariables &variables, QObject *parent)
    : QObject(parent), m_variables(variables), m_connection(this), m_rooms(variables.room()),
      m_conversations(m_rooms.viewStyle()), m_blockedNicks(this), m_keepAlive(this),
      m_reconnector(this), m_capNegotiation(this),
      m_context({m_variables, m_rooms, m_conversations, m_blockedNicks, m_nickCompletion,
                 m_ctcpReplyLimiter, m_serverFacts, m_servicesRoute, *this}),
      m_interpreter(std::make_unique<Interpreter>(m_context))
{
    connect(&m_connection, &ServerConnection::connected, this, &IrcSession::registerUser);
    connect(&m_connection, &ServerConnection::lineReceived, this, &IrcSession::lineArrived);
    connect(&m_connection, &ServerConnection::failed, this, &IrcSession::socketFailed);
    connect(&m_connection, &ServerConnection::closedByServer, this, &IrcSession::serverClosed);
    connect(&m_connection, &ServerConnection::sendQueueOverflowed, this,
            &IrcSession::sendQueueOverflowed);
    connect(&m_connection, &ServerConnection::secureSetupFailed, this,
            &IrcSession::secureSetupFailed);
    connect(&m_connection, &ServerConnection::attemptTimedOut, this, &IrcSession::attemptTimedOut);
    connect(&m_keepAlive, &KeepAlive::pingDue, this,
            [this] { sendOrDrop(irc::lineWithTrailing(u"PING", {}, m_host)); });
    connect(&m_keepAlive, &KeepAlive::connectionLost, this, &IrcSession::noAnswerFromServer);
    connect(&m_reconnector, &Reconnector::retryScheduled, this, &IrcSession::retryScheduled);
    connect(&m_reconnector, &Reconnector::retryDue, this, &IrcSession::retryNow);
    connect(&m_capNegotiation, &CapNegotiation::lineToSend, this,
            [this](const QString &line) { sendOrDrop(line); });
    connect(&m_capNegotiation, &CapNegotiation::finished, this,
            &IrcSession::capNegotiationFinished);
    connect(&m_capNegotiation, &CapNegotiation::capabilitiesChanged, this,
            [this] { m_serverFacts.setCapabilities(m_capNegotiation.enabled()); });
}

IrcSession::~IrcSession() = default;

void IrcSession::setServer(const QString &host, quint16 port)
{
    // A password belongs to the server it was given for.
    if (host != m_host || port != m_port)
        m_serverPassword.clear();
    m_host = host;
    m_port = port;
}

void IrcSession::connectToServer()
{
    // The login has said which room: the session joins it once signed in.
    m_rooms.moveCurrentTo(m_variables.room());
    presenter().roomsChanged();
    markDisconnected();
    presenter().setConnectionCommands(false, false);
    m_reconnector.keep();
    m_signInPassword = m_variables.password();
    appendFormatted(roomBuffer(), bold + colour(6) + u" * Velmora Messenger Beta \u00ae "_qs);
    appendFormatted(roomBuffer(), bold + colour(2) +
                                      u"*** Attempting to connect Velmora Server At "_qs + m_host +
                                      u' ' + QString::number(m_port));
    if (m_tls)
        appendFormatted(roomBuffer(), colour(3) + u"*** The connection is encrypted (TLS); the "_qs
                                                  u"server's certificate is verified first."_qs);
    appendFormatted(roomBuffer(),
                    u"*** Sending login information..."_qs + colour(15) + u" Please Wait"_qs);
    openConnection();
}

void IrcSession::openConnection()
{
    // Another connection may be to another server: nothing the last one said holds any more.
    m_context.forgetServerFacts();
    m_connection.open(m_host, m_port,
                      m_tls ? ServerConnection::Security::Tls : ServerConnection::Security::Plain);
}

void IrcSession::registerUser()
{
    // The server's password comes first: a bouncer refuses anything else before it.
    if (!m_serverPassword.isEmpty())
        sendOrDrop(irc::lineWithTrailing(u"PASS", {}, m_serverPassword));
    // The server is first asked what it can do, and with a password whether it signs in with
    // SASL; registration follows at once, so a server that knows no CAP is not kept waiting.
    m_capNegotiation.start(m_variables.ownNick(), m_variables.password());
    sendOrDrop(irc::line(u"NICK", {m_variables.ownNick()}));
    const QString user = commands::user(m_variables.ownNick(), RealName);
    if (!user.isEmpty())
        m_connection.sendLine(user, ServerConnection::LineEnd::CrLf);
    m_connected = true;
    m_keepAlive.start();
    presenter().setConnectionCommands(false, true);
}

void IrcSession::capNegotiationFinished(CapNegotiation::Outcome outcome)
{
    // Signed in: NickServ has nothing left to ask, as after identifying with the password.
    // Otherwise the password stays for NickServ to ask for it as usual.
    if (outcome == CapNegotiation::Outcome::Authenticated)
        m_variables.forgetPassword();
    if (outcome == CapNegotiation::Outcome::TimedOut && !m_variables.password().isEmpty())
        appendFormatted(roomBuffer(), colour(4) +
                                          u" *** The server did not finish the SASL sign-in "_qs
                                          u"in time: signing in without it."_qs);
}

void IrcSession::sendOrDrop(QStringView line)
{
    const QString routed = m_servicesRoute.route(line);
    if (!routed.isEmpty())
        m_connection.sendLine(routed);
}

bool IrcSession::sendOrRefuse(QStringView line)
{
    if (!readyToSend(roomBuffer()))
        return false;
    if (line.isEmpty()) {
        appendFormatted(roomBuffer(), colour(4) +
                                          u" *** Not sent: a name or word in it is empty, "_qs
                                          u"holds a blank or starts with \":\"."_qs);
        return false;
    }
    const QString routed = m_servicesRoute.route(line);
    if (routed.isEmpty()) {
        appendFormatted(roomBuffer(), colour(4) + u" *** Not sent: this server has no NICKSERV "_qs
                                                  u"command and its NickServ has not answered "_qs
                                                  u"as the network's services."_qs);
        return false;
    }
    m_connection.sendLine(routed);
    return true;
}

bool IrcSession::readyToSend(ChatBuffer &view)
{
    if (m_connected)
        return true;
    appendFormatted(view, colour(4) + u" *** Not sent: you are not connected to the server."_qs);
    return false;
}

void IrcSession::lineArrived(const QString &line)
{
    m_variables.countActivity();
    m_keepAlive.lineArrived();
    interpret(line);
}

void IrcSession::interpret(QString line)
{
    m_interpreter->interpret(std::move(line));
}

QString IrcSession::connectionFailure(QAbstractSocket::SocketError error, const QString &reason)
{
    switch (error) {
    case QAbstractSocket::HostNotFoundError:
        return u"Valid name, no data record of requested type."_qs;
    case QAbstractSocket::ConnectionRefusedError:
        return u"Connection refused."_qs;
    case QAbstractSocket::SocketTimeoutError:
        return u"Connection timed out."_qs;
    case QAbstractSocket::NetworkError:
        return u"Network unreachable: "_qs + reason;
    default:
        return reason.isEmpty() ? u"Connection failed."_qs : reason;
    }
}

void IrcSession::socketFailed(QAbstractSocket::SocketError error, const QString &reason)
{
    // After the user's disconnect, or the server's ERROR or KILL, the connection only waits for
    // the server to close it, and however that ends (Windows reports a reset as a failed write)
    // the session has ended already.
    if (!m_connected && m_connection.wasReady()) {
        m_connection.close();
        return;
    }
    appendFormatted(roomBuffer(), colour(4) + u" ERROR : "_qs + connectionFailure(error, reason));
    m_connection.close();
    endSession();
}

void IrcSession::serverClosed()
{
    m_connection.close();
    // After the user's disconnect, or the server's ERROR or KILL, the session has ended already.
    if (!m_connected)
        return;
    appendFormatted(roomBuffer(), colour(4) + u" *** The server closed the connection."_qs);
    endSession();
}

void IrcSession::sendQueueOverflowed()
{
    appendFormatted(roomBuffer(), colour(4) + u" *** The server stopped reading what this program "
                                              u"sends: connection closed."_qs);
    endSession();
}

void IrcSession::noAnswerFromServer()
{
    appendFormatted(roomBuffer(),
                    colour(4) + u" *** No answer from the server: the connection is lost."_qs);
    m_connection.close();
    endSession();
}

void IrcSession::secureSetupFailed(const QString &reason)
{
    appendFormatted(roomBuffer(), colour(4) + u" *** Secure connection refused: "_qs + reason);
    endSession();
}

void IrcSession::attemptTimedOut()
{
    appendFormatted(roomBuffer(), colour(4) +
                                      u" *** The server did not complete the connection in "_qs
                                      u"time: attempt abandoned."_qs);
    endSession();
}

void IrcSession::endSession()
{
    markDisconnected();
    presenter().setConnectionCommands(true, false);
    m_context.leaveEveryRoom();
    presenter().setModeratorMenuVisible(false);
    m_reconnector.connectionLost();
    // While a retry waits, "&Connect" tries at once and "&Disconnect" ends the retries.
    if (m_reconnector.isWaiting())
        presenter().setConnectionCommands(true, true);
}

void IrcSession::markDisconnected()
{
    m_connected = false;
    m_keepAlive.stop();
    m_capNegotiation.stop();
}

void IrcSession::showReconnectStopped()
{
    appendFormatted(roomBuffer(), colour(2) + u" *** Automatic reconnect stopped."_qs);
}

void IrcSession::setReconnectAutomatically(bool on)
{
    const bool wasWaiting = m_reconnector.isWaiting();
    m_reconnector.setEnabled(on);
    if (wasWaiting && !on) {
        showReconnectStopped();
        presenter().setConnectionCommands(true, false);
    }
}

void IrcSession::retryScheduled(int attempt, std::chrono::milliseconds delay)
{
    const auto seconds = (delay.count() + 500) / 1000;
    appendFormatted(roomBuffer(), colour(2) + u" *** Reconnecting in "_qs +
                                      QString::number(seconds) + u" s (attempt "_qs +
                                      QString::number(attempt) + u")..."_qs);
}

void IrcSession::retryNow()
{
    // The same sign-in as the first: same server, nick and password, so the room is joined
    // and NickServ answered as then.
    m_variables.restorePassword(m_signInPassword);
    markDisconnected();
    openConnection();
    presenter().setConnectionCommands(false, true);
}

void IrcSession::disconnectWithReason(const QString &reason)
{
    if (m_reconnector.stop())
        showReconnectStopped();
    // Between retries, or while one is under way, there is no session to say goodbye to.
    if (m_connected) {
        sendOrDrop(reason.isEmpty() ? commands::quit() : commands::quit(reason));
        m_connection.closeWithin(GoodbyeTimeout);
    } else
        m_connection.close();
    markDisconnected();
    presenter().setConnectionCommands(true, false);
    presenter().setModeratorMenuVisible(false);
    m_context.leaveEveryRoom();
    presenter().setAwaitingIdentification(false);
}

void IrcSession::reconnect()
{
    markDisconnected();
    m_connection.close();
    m_reconnector.cancelWaiting();
    m_reconnector.keep();
    appendFormatted(roomBuffer(), colour(2) + u" Connecting To "_qs + bold + u"The Server At "_qs +
                                      m_host + bold + colour(15) + u" Please Wait"_qs);
    openConnection();
    presenter().setConnectionCommands(false, false);
}

void IrcSession::closeConnection()
{
    m_reconnector.stop();
    // Others read the goodbye rather than a lost connection; nothing waits for an answer.
    if (m_connected)
        sendOrDrop(commands::quit());
    markDisconnected();
    m_connection.closeAfterWriting();
}

void IrcSession::keepLogsIn(ConversationLogs &logs)
{
    roomBuffer().setLog(logs.roomLog());
    m_rooms.setLogFactory([&logs](const QString &room) { return logs.partnerLog(room); });
    m_conversations.setLogFactory([&logs](const QString &nick) { return logs.partnerLog(nick); });
    logs.setProblemReporter([this](const QString &message) {
        appendFormatted(roomBuffer(), colour(4) + u" *** "_qs + message);
    });
}

void IrcSession::releaseConversation(const QString &caption)
{
    m_conversations.releaseConversation(caption);
}

void IrcSession::startRefresh()
{
    // The ranks and details go with the list: the names asked for fill them again.
    room().forgetMembers();
    roomBuffer().clear();
    m_blockedNicks.clear();
    room().topic().clear();
    m_context.updateUserCount();
}

bool IrcSession::requestJoin(const QString &room)
{
    // A room the user is in already is only shown: the server would not answer.
    if (Room *known = m_rooms.find(room); known && known->isIn()) {
        m_context.showRoom(*known);
        return true;
    }
    if (!sendOrRefuse(commands::join(room)))
        return false;
    m_context.expectJoin(room);
    return true;
}

void IrcSession::showRoom(int index)
{
    if (index >= 0 && index < m_rooms.count() && index != m_rooms.currentIndex())
        m_context.showRoom(m_rooms.at(index));
}

bool IrcSession::requestPart(int index, const QString &reason)
{
    if (index < 0 || index >= m_rooms.count())
        return false;
    Room &room = m_rooms.at(index);
    // A room the user is not in (any more) has nobody to tell: it just goes.
    if (!room.isIn() || !m_connected) {
        m_context.dropRoom(room);
        return true;
    }
    return sendOrRefuse(reason.isEmpty() ? irc::line(u"PART", {room.name()})
                                         : irc::lineWithTrailing(u"PART", {room.name()}, reason));
}

void IrcSession::addRoomsToJoin(const QStringList &rooms)
{
    m_rooms.moveCurrentTo(m_variables.room());
    for (const QString &name : rooms) {
        if (!name.isEmpty() && !m_rooms.find(name))
            m_rooms.add(name);
    }
    presenter().roomsChanged();
}

QStringList IrcSession::joinedRooms() const
{
    QStringList names;
    for (int i = 0; i < m_rooms.count(); ++i) {
        if (m_rooms.at(i).wasJoined())
            names << m_rooms.at(i).name();
    }
    return names;
}

bool IrcSession::requestNick(const QString &nick)
{
    if (!sendOrRefuse(commands::changeNick(nick)))
        return false;
    presenter().setAwaitingIdentification(false);
    return true;
}

void IrcSession::signedIn()
{
    m_reconnector.signedIn();
}

bool IrcSession::takeNegotiationReply(const IrcMessage &message)
{
    if (m_capNegotiation.handle(message))
        return true;
    QString resend;
    if (!m_servicesRoute.takeAliasRefusal(message, resend))
        return false;
    if (!resend.isEmpty())
        m_connection.sendLine(resend);
    return !resend.isEmpty();
}

void IrcSession::sessionEndedByServer(bool stayGone)
{
    // An operator removed the user on purpose: coming back on one's own would defy that.
    if (stayGone)
        m_reconnector.stop();
    endSession();
}
