#pragma once

#include "branchcontext.h"
#include "capnegotiation.h"
#include "ctcpreplylimiter.h"
#include "keepalive.h"
#include "linesender.h"
#include "reconnector.h"
#include "serverconnection.h"
#include "serverfacts.h"
#include "session/blockednicks.h"
#include "session/conversationtable.h"
#include "session/nickcompletion.h"
#include "session/roomlist.h"
#include "session/sessionvariables.h"
#include "text/chatbuffer.h"

#include <QObject>
#include <QTimeZone>

#include <memory>

class ConversationLogs;
class Interpreter;
class IrcMessage;

class SessionPresenter;

// The program's one IRC session: the connection, the rooms, the private conversations, and the
// interpreter that turns each received line into changes of them. It knows nothing of the
// windows that show it.
class IrcSession : public QObject, public LineSender, private SessionLink
{
    Q_OBJECT
public:
    static constexpr quint16 DefaultPort = 6667;
    static constexpr quint16 DefaultTlsPort = 6697;
    // How long the server has to close the connection after the user's goodbye.
    static constexpr std::chrono::milliseconds GoodbyeTimeout = std::chrono::seconds(3);
    static inline const QString RealName = QStringLiteral("Velmora Messenger 1.0 (Orvane)");

    IrcSession(SessionVariables &variables, QObject *parent = nullptr);
    ~IrcSession() override;

    void setServer(const QString &host, quint16 port);
    QString serverHost() const { return m_host; }
    quint16 serverPort() const { return m_port; }
    // The server's own password (a bouncer's login), sent as "PASS" before anything else on
    // every connection to this server; empty for none.
    void setServerPassword(const QString &password) { m_serverPassword = password; }
    // The host the network's services use, when it is not "services.…".
    void setServicesHost(const QString &host) { m_servicesRoute.setServicesHost(host); }
    // Connect over TLS (verified) instead of plain text, from the next connection on.
    void setTls(bool tls) { m_tls = tls; }
    // True while the connection is open over verified TLS.
    bool isEncrypted() const { return m_connection.isEncrypted(); }
    void setPresenter(SessionPresenter *presenter) { m_context.setPresenter(presenter); }
    SessionPresenter &presenter() { return m_context.presenter(); }

    const SessionVariables &variables() const { return m_variables; }
    // The room the window shows.
    Room &room() { return m_rooms.current(); }
    RoomList &rooms() { return m_rooms; }
    // Where the shown room's lines, and what the server says outside any room, are kept.
    ChatBuffer &roomBuffer() { return m_rooms.current().buffer(); }
    ChatBuffer &topicBuffer() { return m_rooms.current().topic(); }
    MemberList &members() { return m_rooms.current().members(); }
    ServerConnection &connection() { return m_connection; }
    ConversationTable &conversations() { return m_conversations; }
    BlockedNicks &blockedNicks() { return m_blockedNicks; }
    CtcpReplyLimiter &ctcpReplyLimiter() { return m_ctcpReplyLimiter; }
    NickCompletion &nickCompletion() { return m_nickCompletion; }
    // Watches for a connection that died without a close; runs while connected.
    KeepAlive &keepAlive() { return m_keepAlive; }
    // Connects again after a loss the user did not ask for, when the user has turned it on.
    Reconnector &reconnector() { return m_reconnector; }
    // "&Reconnect Automatically": turning it off while a retry waits ends the retries.
    void setReconnectAutomatically(bool on);
    // Whether the lines of the room and private views start with the time they came.
    void setLinesStamped(bool on) { m_rooms.viewStyle().setStamped(on); }
    // Asks for the capabilities the program understands, and signs in with SASL before
    // registration ends when a password is known; then follows the server's changes to them.
    CapNegotiation &capNegotiation() { return m_capNegotiation; }
    // What the server said about itself this connection; defaults until it says.
    const ServerFacts &serverFacts() const { return m_serverFacts; }

    // "&Block Incoming Privates": new private conversations are refused while it is on.
    bool refusesNewPrivates() const { return m_context.refusesNewPrivates(); }
    void setRefuseNewPrivates(bool refuse) { m_context.setRefuseNewPrivates(refuse); }

    // The zone server time stamps are shown in (the system's unless a test says otherwise).
    QTimeZone timeZone() const { return m_context.timeZone(); }
    void setTimeZone(const QTimeZone &zone) { m_context.setTimeZone(zone); }

    // Shows the greeting lines and opens the connection.
    void connectToServer();
    // Sends one protocol line for the program's own needs (answers to the server, the
    // registration, the goodbye); dropped silently while the connection is closed, and an empty
    // line (one that could not be built) is never sent.
    void sendOrDrop(QStringView line) override;
    // Sends what the user asked for; refused, with a line in the room view that says why, while
    // not connected or when the line could not be built (empty).
    bool sendOrRefuse(QStringView line) override;
    // Handles one received line.
    void interpret(QString line);
    // The "&Disconnect" command: says goodbye and lets the server close the connection.
    void disconnectFromServer() { disconnectWithReason({}); }
    // The same with the user's own goodbye ("/quit REASON"); the usual one when it is empty.
    void disconnectWithReason(const QString &reason);
    // The "&Connect" command: connects again to the same server.
    void reconnect();
    // The program is ending: says goodbye when signed in, and closes the connection at once
    // without waiting for the server's answer.
    void closeConnection();

    // Logs the room and every private conversation there; a log that cannot be written says so
    // once in the room view.
    void keepLogsIn(ConversationLogs &logs);

    // A private conversation window closes: its slot is freed.
    void releaseConversation(const QString &caption);
    // Shows the room's member count.
    void showUserCount() { m_context.updateUserCount(); }
    // "&Refresh": the room's lines, topic, members and the blocked nicks are emptied before
    // the room's names and topic are asked for again.
    void startRefresh();
    // The user asked to join room: the window shows it once the server confirms it, as well
    // as the rooms already joined.
    bool requestJoin(const QString &room);
    // The window shows the room at index of the list.
    void showRoom(int index);
    // The user leaves the room at index; it goes from the list when the server confirms it
    // (at once when the user is not in it), unless it is the last one.
    bool requestPart(int index, const QString &reason = {});
    // Rooms joined, after the sign-in's, when the session signs in.
    void addRoomsToJoin(const QStringList &rooms);
    // The rooms joined this session, in order; kept to be joined again next time.
    QStringList joinedRooms() const;
    // The user asked for another nick; it is the user's once the server confirms it. False
    // when it could not be sent.
    bool requestNick(const QString &nick);
    // The session is over without the user asking (a socket error, the server's ERROR, KILL or
    // close): the room state is emptied and the menus offer "&Connect" again.
    void endSession();
    // True from the server accepting the connection until the session ends or the user
    // disconnects.
    bool isConnected() const { return m_connected; }
    // For what the user asks to send: false while not connected, after a line in view (where the
    // user tried) saying it was not sent, so that nothing is shown as sent that never went out.
    bool readyToSend(ChatBuffer &view);

    // What the room view says after " ERROR : " when the connection fails: the long-standing
    // host-not-found text only for a host that cannot be found, otherwise what happened.
    static QString connectionFailure(QAbstractSocket::SocketError error, const QString &reason);

private:
    void registerUser();
    void lineArrived(const QString &line);
    void socketFailed(QAbstractSocket::SocketError error, const QString &reason);
    void serverClosed();
    void sendQueueOverflowed();
    void noAnswerFromServer();
    void secureSetupFailed(const QString &reason);
    void attemptTimedOut();
    void openConnection();
    void retryScheduled(int attempt, std::chrono::milliseconds delay);
    void retryNow();
    // Not signed in any more: what runs only while connected stops.
    void markDisconnected();
    void showReconnectStopped();
    void capNegotiationFinished(CapNegotiation::Outcome outcome);
    // What the interpreter asks of the connection.
    void signedIn() override;
    bool takeNegotiationReply(const IrcMessage &message) override;
    void sessionEndedByServer(bool stayGone) override;

    SessionVariables &m_variables;
    QString m_host;
    QString m_serverPassword;
    quint16 m_port = DefaultPort;
    bool m_tls = false;
    ServerConnection m_connection;
    RoomList m_rooms;
    ConversationTable m_conversations;
    BlockedNicks m_blockedNicks;
    CtcpReplyLimiter m_ctcpReplyLimiter;
    NickCompletion m_nickCompletion;
    KeepAlive m_keepAlive;
    Reconnector m_reconnector;
    // The password of the first sign-in, given again to every automatic retry.
    QString m_signInPassword;
    CapNegotiation m_capNegotiation;
    ServerFacts m_serverFacts;
    ServicesRoute m_servicesRoute;
    bool m_connected = false;
    BranchContext m_context;
    std::unique_ptr<Interpreter> m_interpreter;
};
