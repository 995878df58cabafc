/*
 * Schedules reconnection attempts after a lost connection, with waits that double and are
 * shortened by jitter. A retry is planned only while enabled, after keep() has been called since
 * the last stop(), and when no retry is pending. signedIn starts a steady timer whose expiry
 * resets the attempt count, so a connection that holds starts the waits over, while one that drops
 * early keeps doubling.
 */
#include "reconnector.h"

#include <QRandomGenerator>

#include <algorithm>

using namespace std::chrono;

Reconnector::Reconnector(QObject *parent)
    : QObject(parent), m_jitter([] { return QRandomGenerator::global()->generateDouble(); }),
      m_wait([](milliseconds delay) { return delay; })
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &Reconnector::retryDue);
    m_steadyTimer.setSingleShot(true);
    connect(&m_steadyTimer, &QTimer::timeout, this, [this] { m_attempt = 0; });
}

milliseconds Reconnector::plannedDelay(int attempt)
{
    // Doubling stops early, far from overflow: five doublings are already past the longest.
    const int doublings = std::clamp(attempt - 1, 0, 6);
    // Attempt 1 waits FirstDelay, attempt 2 twice that and attempt 3 four times that, capped at
    // LongestDelay.
    return std::min(FirstDelay * (1 << doublings), LongestDelay);
}

void Reconnector::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (!enabled) {
        m_timer.stop();
        m_steadyTimer.stop();
        m_attempt = 0;
    }
}

void Reconnector::keep()
{
    m_kept = true;
}

void Reconnector::connectionLost()
{
    m_signedIn = false;
    m_steadyTimer.stop();
    // A pending retry is never stacked with a second one.
    if (!m_enabled || !m_kept || m_timer.isActive())
        return;
    ++m_attempt;
    const milliseconds planned = plannedDelay(m_attempt);
    const double share = std::clamp(m_jitter(), 0.0, 1.0) * MaxJitter;
    // Jitter only shortens the wait: a share between 0 and MaxJitter cuts that fraction off, so a
    // share of 0.1 turns 8000 ms into 7200 ms.
    const milliseconds delay(planned.count() - qint64(double(planned.count()) * share));
    // The timer runs for m_wait's result, while the signal reports the jittered delay itself.
    m_timer.start(m_wait(delay));
    emit retryScheduled(m_attempt, delay);
}

void Reconnector::signedIn()
{
    m_signedIn = true;
    m_steadyTimer.start(m_steadyAfter);
}

bool Reconnector::stop()
{
    // Signed in again after a retry, the retries are over even while the waits have not yet
    // started over.
    const bool retrying = m_timer.isActive() || (m_attempt > 0 && !m_signedIn);
    m_kept = false;
    m_signedIn = false;
    m_attempt = 0;
    m_timer.stop();
    m_steadyTimer.stop();
    return retrying;
}

bool Reconnector::cancelWaiting()
{
    const bool waiting = m_timer.isActive();
    m_timer.stop();
    return waiting;
}
