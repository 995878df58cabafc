/*
 * Turns a left-button press on a widget into a window-system move of the widget's top-level
 * window. The press still reaches the widget, and the filter is owned by the widget, so it goes
 * away with it.
 */
#include "dragform.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace {

class DragMoveFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            dragWindow(static_cast<QWidget *>(watched)->window());
        }
        return false; // the widget still sees its press (labels keep their clicks)
    }
};

} // namespace

void dragWindow(QWidget *window)
{
    if (!window)
        return;
    // A window with no native window yet has no handle, and the press is then left alone.
    if (QWindow *handle = window->window()->windowHandle())
        handle->startSystemMove();
}

void enableDragMove(QWidget *widget)
{
    widget->installEventFilter(new DragMoveFilter(widget));
}
