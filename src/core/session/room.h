#pragma once

#include "memberdetails.h"
#include "memberlist.h"
#include "memberranks.h"
#include "text/chatbuffer.h"

#include <QString>

#include <memory>

// One room the user is in: its name, the buffer its lines go to, its topic, its members, its
// modes as the server last gave them and whether the user moderates it. Leaving the room empties
// what belonged to the stay; the buffer keeps its lines, and the room stays listed until the
// session lets it go.
class Room
{
public:
    // Longest mode text kept; a server may send any length.
    static constexpr qsizetype MaxModesLength = 512;
    // Most members listed: the largest rooms hold tens of thousands, and a server that names
    // members without end must not fill the memory. Newcomers past it are not listed.
    static constexpr int MaxMembers = 200000;

    explicit Room(const QString &name);

    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    ChatBuffer &buffer() { return m_buffer; }
    const ChatBuffer &buffer() const { return m_buffer; }
    ChatBuffer &topic() { return m_topic; }
    MemberList &members() { return m_members; }
    const MemberList &members() const { return m_members; }
    // Every rank each member holds; the list shows the highest.
    MemberRanks &ranks() { return m_ranks; }
    // Accounts and away states of members; the member list's tool tips show them.
    MemberDetails &details() { return m_details; }
    // True when nick may be listed: a member already, or the list has room.
    bool canList(const QString &nick) const
    {
        return m_members.count() < MaxMembers || m_ranks.contains(nick);
    }
    const QString &modes() const { return m_modes; }
    void setModes(QStringView modes) { m_modes = modes.left(MaxModesLength).toString(); }
    // A mode without an argument was set or unset by a MODE line.
    void setModeFlag(QChar mode, bool on);
    bool hasModeFlag(QChar mode) const;
    // The room refuses formatted messages: mode +c, or a refusal said so.
    bool refusesFormatting() const { return m_formattingRefused || hasModeFlag(u'c'); }
    void noteFormattingRefused() { m_formattingRefused = true; }
    // The user has joined the room at least once: its view holds what was said since.
    bool wasJoined() const { return m_wasJoined; }
    void setJoined()
    {
        m_wasJoined = true;
        m_isIn = true;
    }
    // The user is in the room now (joined, and not left, kicked or disconnected since).
    bool isIn() const { return m_isIn; }
    // The room's buffer writes to log, which the room keeps.
    void keepLog(std::unique_ptr<LineLog> log)
    {
        m_log = std::move(log);
        m_buffer.setLog(m_log.get());
    }
    bool userModerates() const { return m_userModerates; }
    void setUserModerates(bool moderates) { m_userModerates = moderates; }

    // The user is no longer in the room: members, topic, modes and rank go.
    void leave();
    // "&Refresh": members, ranks and details go, to be listed again.
    void forgetMembers();

private:
    QString m_name;
    ChatBuffer m_buffer;
    ChatBuffer m_topic;
    MemberList m_members;
    MemberRanks m_ranks;
    MemberDetails m_details;
    QString m_modes;
    bool m_formattingRefused = false;
    bool m_userModerates = false;
    bool m_wasJoined = false;
    bool m_isIn = false;
    std::unique_ptr<LineLog> m_log;
};
