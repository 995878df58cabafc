// Searches a conversation for a text that is not there (the longest search: every line is read),
// matching case and ignoring it. First 100,000 room-like formatted lines, searched whole, median
// of several runs; then 320 MB of stored text (10,000 lines of 32 KB, and 3 million room-like
// lines), searched whole once and then a slice at a time as the find bar does, with the longest
// slice: how long typing can wait for the search.

#include "text/appendformatted.h"
#include "text/chatbuffer.h"
#include "text/chatsearch.h"
#include "text/slicedchatsearch.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <numeric>
#include <vector>

namespace {

constexpr int kLines = 100000;
constexpr int kRuns = 7;

double msSince(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

double medianMs(const ChatBuffer &buffer, const ChatSearch &search)
{
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer clock;
        clock.start();
        const ChatMatch found = search.forward(buffer, 0, 0);
        times.push_back(msSince(clock));
        if (found.isValid())
            std::printf("unexpected match on line %d\n", found.line);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

QString roomLine(int i)
{
    return QStringLiteral("[%1:%2] <\x03%3nick%4\x03> see https://example.org/"
                          "issues/%5 for the d\u00e9tails, \x02really\x02")
        .arg(i / 60 % 24)
        .arg(i % 60)
        .arg(2 + i % 11)
        .arg(i % 7)
        .arg(i);
}

void slicedRun(const char *label, const ChatBuffer &buffer, const ChatSearch &search)
{
    QElapsedTimer clock;
    clock.start();
    search.forward(buffer, 0, 0);
    const double whole = msSince(clock);

    ChatSearchScan scan = search.begin(buffer, true, 0, 0);
    std::vector<double> slices;
    ChatMatch found;
    for (bool done = false; !done;) {
        clock.restart();
        done = search.resume(buffer, scan, SlicedChatSearch::SliceBytes, &found);
        slices.push_back(msSince(clock));
    }
    const double total = std::accumulate(slices.begin(), slices.end(), 0.0);
    std::sort(slices.begin(), slices.end());
    std::printf("%-44s whole %7.1f ms | %4zu slices, %7.1f ms in all, median %5.2f ms, "
                "longest %5.2f ms\n",
                label, whole, slices.size(), total, slices[slices.size() / 2], slices.back());
}

void sliced320(const char *kind, const ChatBuffer &buffer)
{
    std::printf("%s: %d lines, %.0f MB stored\n", kind, buffer.lineCount(),
                double(buffer.storedBytes()) / 1e6);
    slicedRun("  matching case", buffer, ChatSearch(QStringLiteral("nowhere"), Qt::CaseSensitive));
    slicedRun("  ignoring case", buffer,
              ChatSearch(QStringLiteral("nowhere"), Qt::CaseInsensitive));
    slicedRun("  ignoring case, text beyond ASCII only", buffer,
              ChatSearch(QStringLiteral("\u65e5\u672c"), Qt::CaseInsensitive));
}

void unbounded(ChatBuffer &buffer)
{
    buffer.setMaxLines(std::numeric_limits<int>::max());
    buffer.setMaxBytes(std::numeric_limits<qint64>::max());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    {
        ChatBuffer buffer;
        for (int i = 0; i < kLines; ++i)
            appendFormatted(buffer, roomLine(i));
        std::printf("%d lines, median of %d runs\n", kLines, kRuns);
        std::printf("matching case:  %.1f ms\n",
                    medianMs(buffer, ChatSearch(QStringLiteral("nowhere"), Qt::CaseSensitive)));
        std::printf("ignoring case:  %.1f ms\n",
                    medianMs(buffer, ChatSearch(QStringLiteral("nowhere"), Qt::CaseInsensitive)));
        // Nothing to sift the lines by without decoding them: the slowest case.
        std::printf(
            "ignoring case, text beyond ASCII only:  %.1f ms\n",
            medianMs(buffer, ChatSearch(QStringLiteral("\u65e5\u672c"), Qt::CaseInsensitive)));
    }
    {
        ChatBuffer buffer;
        unbounded(buffer);
        const QString padding(32000, u'x');
        for (int i = 0; i < 10000; ++i)
            buffer.appendLine(FormattedLine{roomLine(i) + padding, {}}, 10);
        sliced320("32 KB lines", buffer);
    }
    {
        ChatBuffer buffer;
        unbounded(buffer);
        // The room-like lines once formatted, stored three million times over.
        std::vector<FormattedLine> formatted;
        for (int i = 0; i < 1000; ++i)
            formatted.push_back(scanFormatted(roomLine(i)));
        for (int i = 0; i < 3000000; ++i)
            buffer.appendLine(formatted[size_t(i % 1000)], 10);
        sliced320("room-like lines", buffer);
    }
    return 0;
}
