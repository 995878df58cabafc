#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

#include <deque>
#include <functional>

// Lets at most a few CTCP answers out in a sliding window, so nobody can make the program flood
// the server (and be disconnected for it) by sending requests in a loop. Each sender has a
// smaller share of its own, so that one sender asking in a loop cannot use up the answers owed
// to everyone else.
class CtcpReplyLimiter
{
public:
    using Clock = std::function<qint64()>; // milliseconds, never going back

    static constexpr int MaxReplies = 4;
    static constexpr int MaxRepliesPerSender = 2;
    static constexpr qint64 WindowMs = 10'000;

    CtcpReplyLimiter();
    explicit CtcpReplyLimiter(Clock clock) : m_clock(std::move(clock)) {}

    // True when an answer to sender may go out now; it is then counted. sender is the name in
    // the form the server compares nicks in (folded), so that one sender is one sender.
    bool allow(const QString &sender);

private:
    Clock m_clock;
    std::deque<qint64> m_sent;
    // Only senders answered within the window are kept: the table stays as small as m_sent.
    QHash<QString, std::deque<qint64>> m_sentTo;
};
