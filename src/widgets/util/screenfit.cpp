/*
 * Measures the usable area of the window's screen, less the window's frame, and clamps sizes and
 * positions to it. A window without a screen falls back to the primary screen; with neither,
 * nothing changes.
 */
#include "screenfit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace screenfit {

namespace {
const QScreen *screenOf(const QWidget &window)
{
    return window.screen() ? window.screen() : QGuiApplication::primaryScreen();
}

QMargins frameOf(const QWidget &window)
{
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    // Equal sizes, as when no frame exists yet, count as no frame at all.
    if (frame.size() == client.size())
        return {};
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}
} // namespace

QSize availableClientSize(const QWidget &window)
{
    const QScreen *screen = screenOf(window);
    if (!screen)
        return {};
    const QMargins frame = frameOf(window);
    return screen->availableGeometry().size().shrunkBy(frame);
}

QSize fitted(const QWidget &window, QSize size)
{
    const QSize available = availableClientSize(window);
    return available.isEmpty() ? size : size.boundedTo(available);
}

void fitOnScreen(QWidget &window)
{
    const QScreen *screen = screenOf(window);
    if (!screen)
        return;
    // The minimum is shrunk first, or resize could not go below it.
    window.setMinimumSize(fitted(window, window.minimumSize()));
    window.resize(fitted(window, window.size()));
    const QRect area = screen->availableGeometry();
    const QSize outer = window.frameGeometry().size();
    const QPoint at = window.frameGeometry().topLeft();
    // With an area from 0 to 1919 across and an 800-wide frame at x 1500, x becomes 1120. A frame
    // wider than the area stays at the area's left edge.
    const QPoint inside(
        qBound(area.left(), at.x(), std::max(area.left(), area.right() + 1 - outer.width())),
        qBound(area.top(), at.y(), std::max(area.top(), area.bottom() + 1 - outer.height())));
    if (inside != at)
        window.move(inside);
}

} // namespace screenfit
