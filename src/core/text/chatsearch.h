#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

class ChatBuffer;

// Where a search found its text: a line of a buffer and a stretch of that line's text, counted
// in UTF-16 units as the line's QString counts them.
struct ChatMatch
{
    int line = -1;
    int start = 0;
    int length = 0;

    bool isValid() const { return line >= 0; }
    friend bool operator==(const ChatMatch &, const ChatMatch &) = default;
};

// A search under way through a buffer: where it started, which way it goes and how many lines
// it has read, so that it can be carried on a slice at a time (see ChatSearch::resume).
struct ChatSearchScan
{
    bool forward = true;
    int line = 0;
    int offset = 0;
    int lineCount = 0; // lines of the buffer when it started; lines appended later are not read
    int step = 0;      // lines read so far
};

// Finds a text in the lines of a ChatBuffer, matching case or not. It reads the buffer's stored
// UTF-8 text line by line and lays nothing out, so a hundred thousand lines take milliseconds.
// Searches wrap around: past the newest line they go on from the oldest, and back past the
// oldest from the newest, so the next match is always found when there is one. Matches in a line
// do not overlap: each one starts after the end of the one before.
class ChatSearch
{
public:
    ChatSearch() = default;
    ChatSearch(const QString &text, Qt::CaseSensitivity caseSensitivity);

    const QString &text() const { return m_text; }
    Qt::CaseSensitivity caseSensitivity() const { return m_case; }
    bool isEmpty() const { return m_text.isEmpty(); }

    // The first match that starts at or after (line, offset) in reading order; a line past the
    // end starts from the top. Invalid when the text is nowhere in the buffer.
    ChatMatch forward(const ChatBuffer &buffer, int line, int offset) const;
    // The last match that starts before (line, offset); a line past the end means "from the
    // very end". Invalid when the text is nowhere in the buffer.
    ChatMatch backward(const ChatBuffer &buffer, int line, int offset) const;

    // The same searches, a slice at a time: begin sets one up, and each resume reads lines until
    // about byteBudget bytes of stored text have been read. True when the search is over, with
    // the match (or an invalid one) in found; false when it has more to read. Lines the buffer
    // dropped meanwhile are not accounted for: the scan must then begin again.
    ChatSearchScan begin(const ChatBuffer &buffer, bool forward, int line, int offset) const;
    bool resume(const ChatBuffer &buffer, ChatSearchScan &scan, qint64 byteBudget,
                ChatMatch *found) const;

    // Where the matches in one line's text start.
    std::vector<int> matchesIn(QStringView lineText) const;

private:
    friend class LineScanner;

    QString m_text;
    QByteArray m_utf8;
    // Ignoring case: the longest stretch of ASCII in the text, which a line must contain
    // (ignoring ASCII case) to match, and whether a character beyond ASCII can fold into it.
    QByteArray m_asciiRun;
    bool m_asciiRunFoldsFromWide = false;
    bool m_caseless = false; // no letter with case (digits, CJK): ignoring case changes nothing
    Qt::CaseSensitivity m_case = Qt::CaseSensitive;
};
