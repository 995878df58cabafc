/*
 * Drives a ChatSearch over a ChatBuffer in slices. start connects to the buffer's signals and runs
 * the first slice; each slice that ends without a result queues the next on a zero-interval
 * single-shot timer. finish and cancel both stop the timer and disconnect from the buffer, so no
 * later slice or buffer signal reaches a stopped search.
 */
#include "slicedchatsearch.h"

#include "chatbuffer.h"

SlicedChatSearch::SlicedChatSearch(QObject *parent) : QObject(parent)
{
    m_nextSlice.setSingleShot(true);
    m_nextSlice.setInterval(0);
    connect(&m_nextSlice, &QTimer::timeout, this, &SlicedChatSearch::runSlice);
}

void SlicedChatSearch::start(const ChatBuffer &buffer, const ChatSearch &search, bool forward,
                             int line, int offset)
{
    // Stops the earlier search and drops its connections before the buffer pointer is replaced.
    cancel();
    m_buffer = &buffer;
    m_search = search;
    m_scan = search.begin(buffer, forward, line, offset);
    m_slices = 0;
    connect(&buffer, &ChatBuffer::linesDropped, this, &SlicedChatSearch::onLinesDropped);
    connect(&buffer, &ChatBuffer::cleared, this, [this] { finish({}); });
    connect(&buffer, &QObject::destroyed, this, &SlicedChatSearch::cancel);
    runSlice();
}

void SlicedChatSearch::cancel()
{
    m_nextSlice.stop();
    if (m_buffer)
        disconnect(m_buffer, nullptr, this, nullptr);
    m_buffer = nullptr;
}

void SlicedChatSearch::runSlice()
{
    if (!m_buffer)
        return;
    ++m_slices;
    ChatMatch found;
    // resume returns true once the scan has ended, found or not; otherwise the next slice waits
    // for the event loop.
    if (m_search.resume(*m_buffer, m_scan, SliceBytes, &found))
        finish(found);
    else
        m_nextSlice.start();
}

void SlicedChatSearch::onLinesDropped(int count)
{
    // The same place in the lines that are left, or the end the search starts from when that
    // place went; the lines read so far are read again.
    const int line = m_scan.line - count;
    m_scan = m_search.begin(*m_buffer, m_scan.forward, line, line < 0 ? 0 : m_scan.offset);
}

void SlicedChatSearch::finish(const ChatMatch &match)
{
    cancel();
    emit finished(match);
}
