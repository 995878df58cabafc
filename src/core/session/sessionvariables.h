#pragma once

#include <QString>

// Who the user is on the server and where: handed over by the login, then kept up to date by
// the session as the server confirms changes. Windows read it; only the core changes it.
class SessionVariables
{
public:
    SessionVariables() = default;
    SessionVariables(QString nick, QString password, QString room, double activityCount = 0)
        : m_ownNick(std::move(nick)), m_password(std::move(password)), m_room(std::move(room)),
          m_activityCount(activityCount)
    {}

    const QString &ownNick() const { return m_ownNick; }
    // The sign-in password: used once to identify to NickServ, then forgotten.
    const QString &password() const { return m_password; }
    const QString &room() const { return m_room; }
    // +1 per login and per received line.
    double activityCount() const { return m_activityCount; }

    // The login hands over who signs in, with which password, into which room.
    void signIn(const QString &nick, const QString &password, const QString &room)
    {
        m_ownNick = nick;
        m_password = password;
        m_room = room;
    }
    // The server confirmed the user's new nick.
    void setOwnNick(const QString &nick) { m_ownNick = nick; }
    // The server confirmed the user joined room.
    void joinRoom(const QString &room) { m_room = room; }
    // Identified, or signed in by SASL: NickServ has nothing left to ask.
    void forgetPassword() { m_password.clear(); }
    // A new connection signs in again with the first sign-in's password.
    void restorePassword(const QString &password) { m_password = password; }
    void setActivityCount(double count) { m_activityCount = count; }
    void countActivity() { m_activityCount += 1; }

private:
    QString m_ownNick;
    QString m_password;
    QString m_room;
    double m_activityCount = 0;
};
