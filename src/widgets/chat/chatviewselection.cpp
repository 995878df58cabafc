// ChatView's selection: choosing text with the mouse (drag, with automatic scrolling past the
// edges, and a word on double click), copying it, and the primary selection on X11. The view's
// layout and scrolling live in chatview.cpp.
#include "chatview.h"

#include "text/chatbuffer.h"
#include "text/displaysafety.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {
// Turns mouse presses, drags, double clicks and Shift keys into a selection held as two
// line/offset positions, an anchor and a caret, and converts those positions to and from the flat
// character offsets that assistive technology uses. Every change goes through setSelection, which
// repaints, emits selectionChanged and, while assistive technology listens, reports the new range.
// A drag held past the top or bottom edge starts a timer that scrolls one line per tick and
// extends the selection to the held point. Offsets come from the text index, which is synced with
// the buffer each time it is asked for.
constexpr int kAutoScrollMs = 50;
} // namespace

QString ChatView::selectedText() const
{
    if (!hasSelection() || !m_buffer)
        return QString();
    const TextPos from = std::min(m_anchor, m_cursor);
    const TextPos to = std::max(m_anchor, m_cursor);
    QString text;
    for (int line = from.line; line <= to.line && line < lineCount(); ++line) {
        const QString lineText = m_buffer->lineText(line);
        // Offsets are clamped to the line's length, because Up and Down keep the caret's offset
        // even on a shorter line.
        const qsizetype start =
            line == from.line ? std::min<qsizetype>(from.offset, lineText.size()) : 0;
        const qsizetype end =
            line == to.line ? std::min<qsizetype>(to.offset, lineText.size()) : lineText.size();
        if (line != from.line)
            text += u'\n';
        text += QStringView(lineText).sliced(start, std::max<qsizetype>(0, end - start));
    }
    return displaysafety::withoutIsolates(text);
}

void ChatView::copy() const
{
    if (hasSelection())
        QGuiApplication::clipboard()->setText(selectedText());
}

void ChatView::selectAll()
{
    const int count = lineCount();
    if (count == 0)
        return;
    // The caret goes after the last character of the newest line.
    setSelection(TextPos{0, 0}, TextPos{count - 1, int(m_buffer->lineText(count - 1).size())});
}

void ChatView::clearSelection()
{
    setSelection(TextPos{}, TextPos{});
}

void ChatView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const std::optional<TextPos> pos =
        positionAt(event->position().toPoint(), QTextLine::CursorBetweenCharacters);
    // A press off the text gives no position, so no drag starts and the selection collapses to the
    // origin {0,0}.
    m_dragging = pos.has_value();
    m_dragPoint = event->position().toPoint();
    pressLink(m_dragPoint);
    m_caretPlaced = pos.has_value();
    // A caret placed by the mouse stays hidden until the keyboard moves it.
    m_caretShown = false;
    setSelection(pos.value_or(TextPos{}), pos.value_or(TextPos{}));
}

void ChatView::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() == Qt::NoButton)
        showLinkHover(event->position().toPoint());
    if (!m_dragging)
        return;
    m_dragPoint = event->position().toPoint();
    dragFromLink(m_dragPoint);
    extendSelectionTo(m_dragPoint);
    // Only leaving above or below the viewport scrolls; a single-line view has no scroll bar to
    // move.
    const bool outside = m_dragPoint.y() < 0 || m_dragPoint.y() >= viewport()->height();
    if (outside && !m_singleLine)
        m_autoScroll.start(kAutoScrollMs, this);
    else
        m_autoScroll.stop();
}

void ChatView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_dragging = false;
    m_autoScroll.stop();
    // When releaseLink reports that it handled the release, the primary selection is left
    // untouched.
    if (releaseLink(event->position().toPoint()))
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    // supportsSelection is true only where a primary selection exists, as on X11.
    if (hasSelection() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void ChatView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_buffer) {
        event->ignore();
        return;
    }
    m_dragging = false;
    m_autoScroll.stop();
    const std::optional<TextPos> pos =
        positionAt(event->position().toPoint(), QTextLine::CursorOnCharacter);
    if (!pos)
        return;
    const QString text = m_buffer->lineText(pos->line);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    finder.setPosition(pos->offset);
    // If the offset is already at a boundary it starts the word; otherwise the previous boundary
    // does. On "hello world", a click on 'w' (offset 6) gives start 6 and end 11, selecting
    // "world".
    qsizetype start = finder.isAtBoundary() ? pos->offset : finder.toPreviousBoundary();
    finder.setPosition(pos->offset);
    qsizetype end = finder.toNextBoundary();
    // The finder returns -1 when there is no boundary in that direction, so the line's edges are
    // used instead.
    if (start < 0)
        start = 0;
    if (end < 0)
        end = text.size();
    setSelection(TextPos{pos->line, int(start)}, TextPos{pos->line, int(end)});
}

void ChatView::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_autoScroll.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    // The scroll range may lag behind appended lines, so it is brought up to date first; otherwise
    // the step could stop short of lines already in the buffer.
    if (m_rangeDirty)
        updateScrollRange();
    QScrollBar *bar = verticalScrollBar();
    // The scroll bar counts lines, so each tick moves the view by one line towards the pointer.
    bar->setValue(bar->value() + (m_dragPoint.y() < 0 ? -1 : 1));
    extendSelectionTo(m_dragPoint);
}

void ChatView::setSelection(TextPos anchor, TextPos cursor)
{
    // Repaint and signal only when something is or was selected and a position differs. Moving an
    // empty caret changes nothing visible, but it is still reported to assistive technology
    // through caretMoved.
    const bool changed =
        (anchor != cursor || hasSelection()) && (anchor != m_anchor || cursor != m_cursor);
    const bool caretMoved = cursor != m_cursor;
    m_anchor = anchor;
    m_cursor = cursor;
    if (changed) {
        viewport()->update();
        emit selectionChanged();
    }
    if (QAccessible::isActive() && (changed || caretMoved)) {
        const auto [from, to] = selectionOffsets();
        QAccessibleTextSelectionEvent selection(this, std::min(from, to), std::max(from, to));
        // The caret is the reported cursor position, so after a backward drag it is the lower end
        // of the range.
        selection.setCursorPosition(to);
        QAccessible::updateAccessibility(&selection);
    }
}

void ChatView::extendSelectionTo(QPoint point)
{
    if (const std::optional<TextPos> pos = positionAt(point, QTextLine::CursorBetweenCharacters))
        setSelection(m_anchor, *pos);
}

const ChatTextIndex &ChatView::textIndex() const
{
    if (m_buffer)
        m_textIndex.sync(*m_buffer);
    else
        m_textIndex.reset();
    return m_textIndex;
}

QString ChatView::textBetween(int from, int to) const
{
    return m_buffer ? textIndex().text(*m_buffer, from, to) : QString();
}

int ChatView::offsetOf(TextPos pos) const
{
    const ChatTextIndex &index = textIndex();
    // Positions past the last indexed line map to the end of the text.
    if (pos.line >= index.lineCount())
        return index.length();
    return index.lineStart(pos.line) + std::min(pos.offset, index.lineLength(pos.line));
}

ChatView::TextPos ChatView::positionOf(int offset) const
{
    const ChatTextIndex &index = textIndex();
    // lineAt gets an offset clamped to the text and returns -1 only when there is nothing to
    // address, which yields the origin.
    const int line = index.lineAt(std::clamp(offset, 0, index.length()));
    if (line < 0)
        return TextPos{};
    return TextPos{line, std::clamp(offset - index.lineStart(line), 0, index.lineLength(line))};
}

std::pair<int, int> ChatView::selectionOffsets() const
{
    return {offsetOf(m_anchor), offsetOf(m_cursor)};
}

void ChatView::selectOffsets(int anchor, int caret)
{
    m_caretPlaced = true;
    setSelection(positionOf(anchor), positionOf(caret));
    scrollToLine(m_cursor.line);
}

int ChatView::offsetAt(QPoint point) const
{
    const std::optional<TextPos> pos = positionAt(point, QTextLine::CursorBetweenCharacters);
    return pos ? offsetOf(*pos) : -1;
}

void ChatView::scrollToOffset(int offset)
{
    scrollToLine(positionOf(offset).line);
}

void ChatView::scrollToLine(int line)
{
    // A line already shown in full needs no scrolling.
    for (const PlacedLine &placed : placeLines()) {
        if (placed.index == line && placed.top >= 0 &&
            placed.top + placed.height <= viewport()->height())
            return;
    }
    if (m_rangeDirty)
        updateScrollRange();
    QScrollBar *bar = verticalScrollBar();
    bar->setValue(line < bar->value() ? line : line - bar->pageStep() + 1);
}

bool ChatView::extendSelectionByKey(const QKeyEvent *event)
{
    if (!(event->modifiers() & Qt::ShiftModifier) || lineCount() == 0)
        return false;
    const bool wholeText = event->modifiers() & Qt::ControlModifier;
    if (!m_caretPlaced && !hasSelection()) {
        // Nothing chosen yet: start from the end, where the newest lines are.
        m_anchor = m_cursor = positionOf(textIndex().length());
    }
    const int caret = offsetOf(m_cursor);
    TextPos to = m_cursor;
    switch (event->key()) {
    case Qt::Key_Left:
        to = positionOf(caret - 1);
        break;
    case Qt::Key_Right:
        to = positionOf(caret + 1);
        break;
    case Qt::Key_Up:
        // The offset is kept even if the line above is shorter; offsetOf clamps it later.
        to = TextPos{std::max(0, m_cursor.line - 1), m_cursor.offset};
        break;
    case Qt::Key_Down:
        to = TextPos{std::min(lineCount() - 1, m_cursor.line + 1), m_cursor.offset};
        break;
    case Qt::Key_Home:
        to = wholeText ? TextPos{} : TextPos{m_cursor.line, 0};
        break;
    case Qt::Key_End:
        to = wholeText ? positionOf(textIndex().length())
                       : TextPos{m_cursor.line, textIndex().lineLength(m_cursor.line)};
        break;
    default:
        return false;
    }
    m_caretShown = true;
    // Going through selectOffsets marks the caret as placed and scrolls it into view.
    selectOffsets(offsetOf(m_anchor), offsetOf(to));
    return true;
}
