/*
 * Builds a frameless top-level window with a coloured title strip above a browser. The title label
 * moves the window through enableDragMove. Two small labels serve as minimize and close buttons
 * through ClickFilter, an event filter owned by the label it watches. navigate only forwards an
 * address to the browser.
 */
#include "todaywindow.h"

#include "util/dragform.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QShortcut>

#ifdef VELMORA_WEB_ENGINE
#include <QWebEngineView>
#else
#include "util/pageaddressview.h"
#endif

#include <functional>

namespace {

// Runs an action when the left button is pressed and released over the watched widget.
class ClickFilter : public QObject
{
public:
    // The filter is parented to the widget it watches, so it is deleted with that widget, and the
    // bare new calls in the constructor need no owner.
    ClickFilter(QWidget *widget, std::function<void()> action)
        : QObject(widget), m_action(std::move(action))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonPress &&
            event->type() != QEvent::MouseButtonRelease)
            return false;
        // The action fires only for a release inside the widget's rect, so pressing a mark and
        // dragging off it cancels the click, as with a push button.
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        // Taking the press keeps it from reaching the window, where it could start a move.
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QWidget *>(watched)->rect().contains(mouse->position().toPoint()))
            m_action();
        // Left presses and releases are consumed whether or not the action ran; every other event
        // passes on.
        return true;
    }

private:
    std::function<void()> m_action;
};

QLabel *addMark(QWidget *strip, const char *name, const QString &text, const QString &tip)
{
    auto *label = new QLabel(text, strip);
    label->setObjectName(QLatin1String(name));
    label->setToolTip(tip);
    label->setCursor(Qt::PointingHandCursor);
    label->setAlignment(Qt::AlignCenter);
    // The width is one and a half line heights: a font height of 16 gives 24 pixels, so a
    // one-character mark is still easy to hit.
    label->setMinimumWidth(label->fontMetrics().height() * 3 / 2);
    return label;
}

} // namespace

// Qt::Window makes this a top-level window even when it has a parent, and the frameless hint
// removes the system caption the strip replaces.
TodayWindow::TodayWindow(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    // The window and its browser share the name the rest of the program knows them by.
    setObjectName(QStringLiteral("webtoday"));
    setWindowTitle(QStringLiteral("Velmora Today"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto *strip = new QWidget(this);
    strip->setAutoFillBackground(true);
    QPalette colours = strip->palette();
    colours.setColor(QPalette::Window, QColor(0, 86, 128));
    colours.setColor(QPalette::WindowText, Qt::white);
    strip->setPalette(colours);

    // This reads windowTitle, so the title must be set above before this line runs.
    auto *titleLabel = new QLabel(windowTitle(), strip);
    titleLabel->setObjectName(QStringLiteral("Label3"));
    QFont bold = titleLabel->font();
    bold.setBold(true);
    titleLabel->setFont(bold);
    enableDragMove(titleLabel);
    QLabel *minimizeMark =
        addMark(strip, "Label2", QStringLiteral("–"), QStringLiteral("Minimize"));
    QLabel *closeMark = addMark(strip, "Label1", QStringLiteral("×"), QStringLiteral("Close"));
    new ClickFilter(minimizeMark, [this] { showMinimized(); });
    new ClickFilter(closeMark, [this] { close(); });

    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(8, 4, 4, 4);
    stripLayout->addWidget(titleLabel, 1);
    stripLayout->addWidget(minimizeMark);
    stripLayout->addWidget(closeMark);

    m_browser = new WebView(this);
    m_browser->setObjectName(QStringLiteral("webtoday"));

    auto *layout = new QVBoxLayout(this);
    // The one-pixel margin leaves a rim of the window's own background around the strip and the
    // browser.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(strip);
    layout->addWidget(m_browser, 1);
    resize(560, 440);

    // A window shortcut, so Esc works while the page has the keyboard too.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Hiding does not delete the window, so the loaded page survives until the close mark closes
    // it.
    connect(escape, &QShortcut::activated, this, &QWidget::hide);
}

void TodayWindow::navigate(const QUrl &url)
{
    m_browser->setUrl(url);
}
