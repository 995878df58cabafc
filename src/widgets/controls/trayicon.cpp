/*
 * Keeps one QSystemTrayIcon and switches it between phases: add() gives it the phase's icon and
 * context menu and shows it, and removeTrayIcon() hides it and returns to Phase::None. Both menus
 * are built once in the constructor. Their About and Show items only emit signals, while their
 * Exit items go through exit(). exit() asks either the injected confirmation function or a
 * non-blocking Yes/No box, then confirmedExit() hides the icon before emitting exitRequested. A
 * click or double-click asks for the window of the current phase. The tooltip is built from the
 * fixed-width tip field, with a mention count appended by setUnseenMentions.
 */
#include "trayicon.h"

#include "util/messageboxes.h"
#include "util/showncount.h"

#include <QMenu>
#include <QPointer>

namespace {

const QString Title = QStringLiteral("Velmora Messenger");
const QString Tip = QStringLiteral("--<<|Velmora Messenger|>>--");
// Width used by tipField: a longer text is cut and a shorter one padded with blanks, so the count
// that setUnseenMentions appends always starts at the same column.
constexpr qsizetype TipLength = 27;

// Returns the new action so the caller can connect its triggered signal; name becomes the action's
// objectName.
QAction *addItem(QMenu *menu, const char *name, const QString &caption)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    return action;
}

void addSeparator(QMenu *menu, const char *name)
{
    menu->addSeparator()->setObjectName(QLatin1String(name));
}

} // namespace

// m_icon is a child of this object and goes with it; the menus have no parent and are owned by the
// unique_ptrs. m_chatIcon is copied from m_launcherIcon, which works only because m_launcherIcon
// is declared first.
TrayIcon::TrayIcon(QObject *parent)
    : QObject(parent), m_icon(new QSystemTrayIcon(this)), m_launcherMenu(new QMenu),
      m_chatMenu(new QMenu), m_launcherIcon(defaultIcon()), m_chatIcon(m_launcherIcon)
{
    // The tip is set before any phase, so the icon already has it the first time add() shows it.
    m_icon->setToolTip(tipField(Tip));
    connect(m_icon, &QSystemTrayIcon::activated, this, &TrayIcon::activate);

    const QString about = QStringLiteral("About Messenger");
    const QString show = QStringLiteral("Show Messenger");
    const QString exit = QStringLiteral("Exit");

    m_launcherMenu->setObjectName(QStringLiteral("fstfrm"));
    connect(addItem(m_launcherMenu.get(), "about", about), &QAction::triggered, this,
            &TrayIcon::aboutRequested);
    addSeparator(m_launcherMenu.get(), "ad");
    connect(addItem(m_launcherMenu.get(), "Show1", show), &QAction::triggered, this,
            &TrayIcon::showLauncherRequested);
    addSeparator(m_launcherMenu.get(), "a");
    // Each Exit item passes which menu it came from, and exitRequested carries that on.
    connect(addItem(m_launcherMenu.get(), "exit1", exit), &QAction::triggered, this,
            [this] { this->exit(false); });

    m_chatMenu->setObjectName(QStringLiteral("thrdfrm"));
    connect(addItem(m_chatMenu.get(), "about1", about), &QAction::triggered, this,
            &TrayIcon::aboutRequested);
    addSeparator(m_chatMenu.get(), "asdf");
    connect(addItem(m_chatMenu.get(), "Show3", show), &QAction::triggered, this,
            &TrayIcon::showChannelRequested);
    addSeparator(m_chatMenu.get(), "c");
    connect(addItem(m_chatMenu.get(), "exit3", exit), &QAction::triggered, this,
            [this] { this->exit(true); });
}

// Defined here rather than in the header, because destroying the unique_ptr<QMenu> members needs
// the complete QMenu type.
TrayIcon::~TrayIcon() = default;

// The icon is always stored; it reaches the tray at once only while its phase is shown, otherwise
// add() picks it up later.
void TrayIcon::setLauncherIcon(const QIcon &icon)
{
    m_launcherIcon = icon;
    if (m_phase == Phase::Launcher)
        m_icon->setIcon(icon);
}

void TrayIcon::setChatIcon(const QIcon &icon)
{
    m_chatIcon = icon;
    if (m_phase == Phase::Chat)
        m_icon->setIcon(icon);
}

void TrayIcon::setExitConfirmation(std::function<bool()> confirm)
{
    m_confirmExit = std::move(confirm);
}

bool TrayIcon::isAvailable() const
{
    return m_availabilityCheck ? m_availabilityCheck() : QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::setAvailabilityCheck(std::function<bool()> check)
{
    m_availabilityCheck = std::move(check);
}

// A count of 1 gives the singular "mention", larger counts add "s", and zero or a negative count
// leaves the plain tip.
void TrayIcon::setUnseenMentions(int count)
{
    QString tip = tipField(Tip);
    if (count > 0)
        tip += QStringLiteral(" \u2014 %1 unseen mention%2")
                   .arg(shownCount(count), count == 1 ? QString() : QStringLiteral("s"));
    m_icon->setToolTip(tip);
}

QString TrayIcon::toolTip() const
{
    return m_icon->toolTip();
}

// Example: "abc" becomes "abc" followed by 24 blanks; a 30-character text loses its last 3
// characters.
QString TrayIcon::tipField(const QString &text)
{
    return text.leftJustified(TipLength, u' ', true);
}

// The static lambda runs once, on the first call, so the resource is registered a single time. The
// icon gets six sizes, from 16 to 256 pixels.
QIcon TrayIcon::defaultIcon()
{
    // The pictures are linked in with a static library, so their resource is registered here.
    static const bool registered = [] {
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    Q_UNUSED(registered);
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/velmora-%1.png").arg(size), QSize(size, size));
    return icon;
}

void TrayIcon::addLauncherTrayIcon()
{
    add(Phase::Launcher);
}

void TrayIcon::addChatTrayIcon()
{
    add(Phase::Chat);
}

void TrayIcon::removeTrayIcon()
{
    m_icon->hide();
    m_phase = Phase::None;
}

// Asking for the phase already shown returns early, so the icon is not set or shown again.
// Switching phases swaps the icon and menu on the same tray object.
void TrayIcon::add(Phase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    const bool chat = phase == Phase::Chat;
    m_icon->setIcon(chat ? m_chatIcon : m_launcherIcon);
    m_icon->setContextMenu(chat ? m_chatMenu.get() : m_launcherMenu.get());
    m_icon->show();
}

// Context-menu and middle clicks are ignored, and in Phase::None nothing is emitted.
void TrayIcon::activate(QSystemTrayIcon::ActivationReason reason)
{
    // StatusNotifierItem trays (KDE, GNOME's AppIndicator) report single clicks only.
    if (reason != QSystemTrayIcon::DoubleClick && reason != QSystemTrayIcon::Trigger)
        return;
    if (m_phase == Phase::Launcher)
        emit showLauncherRequested();
    else if (m_phase == Phase::Chat)
        emit showChannelRequested();
}

// An injected check runs synchronously, and a false answer ends the exit there. Without one, the
// box does not block, so this object may be destroyed before the answer comes; the QPointer then
// turns the callback into a no-op.
void TrayIcon::exit(bool fromChat)
{
    if (m_confirmExit) {
        if (m_confirmExit())
            confirmedExit(fromChat);
        return;
    }
    const QPointer<TrayIcon> self(this);
    messageboxes::askYesNo(nullptr, QString(), Title,
                           QStringLiteral("Are you sure you want to exit Velmora Messenger?"),
                           [self, fromChat] {
                               if (self)
                                   self->confirmedExit(fromChat);
                           });
}

// The icon is hidden first, so receivers of exitRequested see phase() as None.
void TrayIcon::confirmedExit(bool fromChat)
{
    removeTrayIcon();
    emit exitRequested(fromChat);
}
