#pragma once

#include "chatsearch.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class ChatBuffer;

// Runs a ChatSearch through a buffer a slice at a time from the event loop, so that searching a
// long conversation never holds up typing or the connection: each slice reads about SliceBytes
// of stored text. The first slice runs at once, so a short conversation is searched before
// start returns. Starting another search stops the one under way, whose result is never told.
// Lines the buffer drops meanwhile start the scan again from the same place; clearing the
// buffer ends the search with nothing found.
class SlicedChatSearch : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 SliceBytes = qint64(2) << 20;

    explicit SlicedChatSearch(QObject *parent = nullptr);

    // As ChatSearch::forward (or backward) from (line, offset); finished tells the match.
    void start(const ChatBuffer &buffer, const ChatSearch &search, bool forward, int line,
               int offset);
    void cancel();
    bool isRunning() const { return m_buffer != nullptr; }
    const ChatSearch &search() const { return m_search; }
    // Slices the latest search has run so far.
    int slices() const { return m_slices; }

signals:
    void finished(const ChatMatch &match);

private:
    void runSlice();
    void onLinesDropped(int count);
    void finish(const ChatMatch &match);

    QPointer<const ChatBuffer> m_buffer;
    ChatSearch m_search;
    ChatSearchScan m_scan;
    QTimer m_nextSlice;
    int m_slices = 0;
};
