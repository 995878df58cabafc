/*
 * Keeps the lines sent from one input box and lets Up and Down walk them, by filtering the box's
 * key presses before the box sees them. add ends any walk and sets the position one past the
 * newest line. step moves one line at a time, saving the unfinished text when it leaves that end
 * and restoring it on the way back. PageUp and PageDown go to the chat view's scroll bar instead.
 */
#include "inputhistory.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>

InputHistory::InputHistory(QLineEdit *input, QAbstractScrollArea *view)
    : QObject(input), m_input(input), m_view(view)
{
    input->installEventFilter(this);
}

void InputHistory::add(const QString &line)
{
    if (!line.isEmpty() && (m_lines.isEmpty() || m_lines.last() != line))
        m_lines.append(line);
    // Once the list passes the limit the oldest lines are dropped: with 201 lines, one is removed
    // from the front.
    if (m_lines.size() > MaxLines)
        m_lines.remove(0, m_lines.size() - MaxLines);
    m_position = m_lines.size();
    m_draft.clear();
}

void InputHistory::clear()
{
    m_lines.clear();
    m_position = 0;
    m_draft.clear();
}

bool InputHistory::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_input || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Any modifier but the keypad one, as in Ctrl+Up, leaves the key to the box.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Up:
        step(-1);
        return true;
    case Qt::Key_Down:
        step(1);
        return true;
    case Qt::Key_PageUp:
        scrollView(-1);
        return true;
    case Qt::Key_PageDown:
        scrollView(1);
        return true;
    default:
        return false;
    }
}

void InputHistory::step(int direction)
{
    const qsizetype next = m_position + direction;
    // Up on the oldest line, or Down when the draft is already shown, does nothing.
    if (next < 0 || next > m_lines.size())
        return;
    if (m_position == m_lines.size())
        m_draft = m_input->text(); // the walk begins: keep what was being typed
    m_position = next;
    m_input->setText(m_position == m_lines.size() ? m_draft : m_lines.at(m_position));
}

void InputHistory::scrollView(int direction)
{
    if (!m_view)
        return;
    m_view->verticalScrollBar()->triggerAction(direction < 0 ? QAbstractSlider::SliderPageStepSub
                                                             : QAbstractSlider::SliderPageStepAdd);
}
