#include "mentionnotifier.h"

#include "text/displaysafety.h"
#include "util/showncount.h"

MentionNotifier::MentionNotifier(std::unique_ptr<DesktopNotifier> desktop, QObject *parent)
    : QObject(parent), m_desktop(std::move(desktop))
{}

void MentionNotifier::notify(const QString &nick, const QString &text)
{
    // Named as a chat line names the sender, so that "admin\u200b" does not pass for "admin".
    const QString sender = displaysafety::shownNick(nick);
    if (m_quiet.isActive()) {
        m_held = std::min(m_held + 1, 100); // enough to show "99+"
        m_latestSender = sender;
        m_latestText = text;
        return;
    }
    if (m_desktop)
        m_desktop->notify(sender, text);
    m_quiet.start(m_intervalMs);
}

void MentionNotifier::quietEnded()
{
    if (m_held == 0)
        return;
    const int held = m_held;
    m_held = 0;
    if (m_desktop) {
        if (held == 1)
            m_desktop->notify(m_latestSender, m_latestText);
        else
            m_desktop->notify(QStringLiteral("%1 more mentions").arg(shownCount(held)),
                              m_latestSender + QStringLiteral(": ") + m_latestText);
    }
    // The summary starts an interval of its own.
    m_quiet.start(m_intervalMs);
}
