/*
 * A global pointer decides which clock is in force. While a ManualPaceClock exists, paceClockNow
 * reads it, and PaceTimer queues itself on its waiting list instead of starting a real timer.
 * Advancing that clock ends the waits through the same end() that the real timer calls.
 */
#include "paceclock.h"

#include <QTimerEvent>

#include <algorithm>
#include <chrono>

namespace {
ManualPaceClock *s_manual = nullptr;
} // namespace

qint64 paceClockNow()
{
    if (s_manual)
        return s_manual->now();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

PaceTimer::PaceTimer(std::function<void()> due, QObject *parent)
    : QObject(parent), m_due(std::move(due))
{}

PaceTimer::~PaceTimer()
{
    stop();
}

void PaceTimer::start(int ms)
{
    stop();
    if (!s_manual) {
        m_timer.start(ms, this);
        return;
    }
    // The due time is absolute: started at 100 with 30 ms, the wait falls due at 130.
    m_dueAt = s_manual->m_now + ms;
    s_manual->m_waiting.push_back(this);
}

void PaceTimer::stop()
{
    m_timer.stop();
    // A wait that was never queued on a manual clock has nothing more to undo.
    if (m_dueAt < 0)
        return;
    m_dueAt = -1;
    if (s_manual)
        std::erase(s_manual->m_waiting, this);
}

void PaceTimer::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_timer.timerId())
        end();
    else
        QObject::timerEvent(event);
}

void PaceTimer::end()
{
    // The timer is stopped before the callback, so due may start it again.
    stop();
    m_due();
}

ManualPaceClock::ManualPaceClock()
{
    s_manual = this;
}

ManualPaceClock::~ManualPaceClock()
{
    // Waits left running would otherwise never end.
    for (PaceTimer *timer : m_waiting)
        timer->m_dueAt = -1;
    s_manual = nullptr;
}

void ManualPaceClock::advance(qint64 ms)
{
    const qint64 until = m_now + ms;
    const auto earlier = [](const PaceTimer *a, const PaceTimer *b) {
        return a->m_dueAt < b->m_dueAt;
    };
    // A wait that ends may start others (or itself again): look again after each.
    while (!m_waiting.empty()) {
        PaceTimer *next = *std::min_element(m_waiting.begin(), m_waiting.end(), earlier);
        if (next->m_dueAt > until)
            break;
        // With waits due at 30 and 50 and advance(100) from 0, each callback sees the clock at its
        // own time, and the clock ends at 100.
        m_now = next->m_dueAt;
        next->end();
    }
    m_now = until;
}
