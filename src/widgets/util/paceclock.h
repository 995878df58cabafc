#pragma once

#include <QBasicTimer>
#include <QObject>

#include <functional>
#include <vector>

// The time that paces what the user sees: how often new lines are drawn, how often a
// notification may go out. It is the machine's steady clock, unless a ManualPaceClock is
// installed: then it stands still until that clock is moved on, and what depends on it happens
// exactly as often however busy the machine is.

// Milliseconds on the pace clock, from an arbitrary start.
qint64 paceClockNow();

// A single-shot wait on the pace clock that calls `due` when it ends.
class PaceTimer : public QObject
{
public:
    explicit PaceTimer(std::function<void()> due, QObject *parent = nullptr);
    ~PaceTimer() override;

    void start(int ms);
    void stop();
    bool isActive() const { return m_timer.isActive() || m_dueAt >= 0; }

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    friend class ManualPaceClock;
    void end();

    std::function<void()> m_due;
    QBasicTimer m_timer; // on the steady clock
    qint64 m_dueAt = -1; // on a manual clock
};

// A pace clock that moves only when told to, for as long as it exists. One at a time.
class ManualPaceClock
{
public:
    ManualPaceClock();
    ~ManualPaceClock();
    ManualPaceClock(const ManualPaceClock &) = delete;
    ManualPaceClock &operator=(const ManualPaceClock &) = delete;

    qint64 now() const { return m_now; }
    // Moves the time on, ending the waits that fall due on the way, earliest first, each at
    // its own time.
    void advance(qint64 ms);

private:
    friend class PaceTimer;
    qint64 m_now = 0;
    std::vector<PaceTimer *> m_waiting;
};
