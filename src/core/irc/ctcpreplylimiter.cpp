/*
 * Counts CTCP answers in two sliding windows of WindowMs, one over all senders and one for each
 * sender, by keeping send times and dropping the expired ones on every call.
 */
#include "ctcpreplylimiter.h"

#include <QDeadlineTimer>

namespace {

void forgetBefore(std::deque<qint64> &times, qint64 now)
{
    // A time exactly WindowMs old has expired: a send at 0 no longer counts at 10000.
    while (!times.empty() && now - times.front() >= CtcpReplyLimiter::WindowMs)
        times.pop_front();
}

} // namespace

CtcpReplyLimiter::CtcpReplyLimiter() : m_clock([] { return QDeadlineTimer::current().deadline(); })
{}

bool CtcpReplyLimiter::allow(const QString &sender)
{
    const qint64 now = m_clock();
    forgetBefore(m_sent, now);
    for (auto it = m_sentTo.begin(); it != m_sentTo.end();) {
        forgetBefore(*it, now);
        it = it->empty() ? m_sentTo.erase(it) : std::next(it);
    }
    // A refusal records no time, so it does not lengthen either window.
    if (m_sent.size() >= size_t(MaxReplies))
        return false;
    std::deque<qint64> &sentToSender = m_sentTo[sender];
    if (sentToSender.size() >= size_t(MaxRepliesPerSender))
        return false;
    sentToSender.push_back(now);
    m_sent.push_back(now);
    return true;
}
