/*
 * Checks ChatSearch, which finds a text in a ChatBuffer's lines from a line and UTF-16 offset,
 * forwards or backwards and wrapping round, and SlicedChatSearch, which runs the same search
 * across event-loop turns and reports once through finished. find() turns each row's line and
 * start into a ChatMatch whose length is the text's size and rereads the matched span from the
 * buffer. The sliced tests take the whole search's result as the reference. They also show that a
 * new start() or cancel() silences the search before it, and how lines dropped, added or cleared
 * while a search runs change what it reports.
 */
#include "text/chatbuffer.h"
#include "text/chatsearch.h"
#include "text/slicedchatsearch.h"

#include <QSignalSpy>
#include <QtTest>

Q_DECLARE_METATYPE(ChatMatch)

namespace {

// Each line goes in without formatting runs, so line indexes and offsets equal the row's list
// positions.
void fill(ChatBuffer &buffer, const QStringList &lines)
{
    for (const QString &line : lines)
        buffer.appendLine(FormattedLine{line, {}}, 10);
}

// Lines of about 4 KB, numbered, with "needle" in line 100 of them only: some 24 MB in all, far
// more than one slice of a search reads.
void fillLong(ChatBuffer &buffer, int lines = 6000, int needleLine = 100)
{
    const QString padding(4000, u'x');
    for (int i = 0; i < lines; ++i) {
        const QString line =
            i == needleLine ? u"<erin> a needle %1 "_qs.arg(i) : u"<bob> %1 "_qs.arg(i);
        // The padding makes each line about 4000 UTF-16 units, which the slice-count check relies
        // on.
        buffer.appendLine(FormattedLine{line + padding, {}}, 10);
    }
}

// The result a sliced search tells as its count-th, once it has; line -2 when it never does.
ChatMatch nthResult(QSignalSpy &finished, qsizetype count)
{
    // wait() returns false after 10 seconds without a signal, ending the loop so a search that
    // never reports cannot hang the test.
    while (finished.size() < count && finished.wait(10000)) {
    }
    // The first argument of the latest finished signal is the match; any count other than the one
    // wanted gives the sentinel, which equals no real result.
    return finished.size() == count ? finished.last().first().value<ChatMatch>()
                                    : ChatMatch{-2, 0, 0};
}

} // namespace

// Finding a text in the stored lines of a conversation, forwards and backwards from a place.
class TestChatSearch : public QObject
{
    Q_OBJECT
private slots:
    void find_data();
    void find();
    void matchesInALine_data();
    void matchesInALine();
    void hundredThousandLines();
    void slicedSearchLetsTheEventLoopRun_data();
    void slicedSearchLetsTheEventLoopRun();
    void aNewSlicedSearchStopsTheOldOne();
    void slicedSearchSurvivesLinesDroppedOnTheWay();
};

void TestChatSearch::find_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("fromLine");
    QTest::addColumn<int>("fromOffset");
    QTest::addColumn<int>("line"); // -1: not found
    QTest::addColumn<int>("start");

    const QStringList three = {u"alpha Beta"_qs, u"gamma"_qs, u"beta beta"_qs};
    QTest::newRow("forward from the top")
        << three << u"beta"_qs << false << true << 0 << 0 << 0 << 6;
    QTest::newRow("forward from inside a match")
        << three << u"beta"_qs << false << true << 0 << 7 << 2 << 0;
    QTest::newRow("second match in a line")
        << three << u"beta"_qs << false << true << 2 << 1 << 2 << 5;
    QTest::newRow("forward wraps to the top")
        << three << u"alpha"_qs << false << true << 1 << 0 << 0 << 0;
    // Wrapping reaches the starting line again, so its part before the offset is searched last and
    // gamma is found at 0.
    QTest::newRow("forward wraps within the starting line")
        << three << u"gamma"_qs << false << true << 1 << 1 << 1 << 0;
    QTest::newRow("backward from the end")
        << three << u"beta"_qs << false << false << 3 << 0 << 2 << 5;
    // Backward finds only matches starting before the offset, so from 5 the match at 5 is skipped
    // and the one at 0 is returned.
    QTest::newRow("backward before a match")
        << three << u"beta"_qs << false << false << 2 << 5 << 2 << 0;
    QTest::newRow("backward wraps to the end")
        << three << u"gamma"_qs << false << false << 0 << 0 << 1 << 0;
    QTest::newRow("match case skips other case")
        << three << u"beta"_qs << true << true << 0 << 0 << 2 << 0;
    QTest::newRow("match case finds its case")
        << three << u"Beta"_qs << true << false << 2 << 0 << 0 << 6;
    QTest::newRow("not found") << three << u"delta"_qs << false << true << 0 << 0 << -1 << 0;
    QTest::newRow("not found in its case")
        << three << u"GAMMA"_qs << true << true << 0 << 0 << -1 << 0;
    QTest::newRow("empty text finds nothing")
        << three << QString() << false << true << 0 << 0 << -1 << 0;
    QTest::newRow("empty buffer") << QStringList() << u"a"_qs << false << true << 0 << 0 << -1 << 0;
    // Matches in "aaaa" are counted from the line's start without overlap, at 0 and 2, so from
    // offset 1 the result is 2, not 1.
    QTest::newRow("matches do not overlap")
        << QStringList{u"aaaa"_qs} << u"aa"_qs << true << true << 0 << 1 << 0 << 2;
    // Offsets count UTF-16 units before the match, whatever the stored bytes.
    const QStringList wide = {u"caf\u00e9 \U0001F600 na\u00efve"_qs,
                              u"\u4e2d\u6587 \u00c9t\u00e9"_qs};
    // "café " is 5 units and the emoji a surrogate pair of 2, so after the blank the word starts
    // at 5 + 2 + 1 = 8.
    QTest::newRow("after accents and an emoji, matching case")
        << wide << u"na\u00efve"_qs << true << true << 0 << 0 << 0 << 8;
    QTest::newRow("after accents and an emoji, ignoring case")
        << wide << u"NA\u00cfVE"_qs << false << true << 0 << 0 << 0 << 8;
    // The two Chinese characters and the blank take 3 units, so the accented word starts at 3.
    QTest::newRow("accented capital ignoring case")
        << wide << u"\u00e9t\u00e9"_qs << false << true << 0 << 0 << 1 << 3;
    QTest::newRow("accented capital matching case")
        << wide << u"\u00e9t\u00e9"_qs << true << true << 0 << 0 << -1 << 0;
    // Ignoring case, characters beyond ASCII that fold to ASCII letters still match them.
    const QStringList folding = {u"plain line"_qs, u"10 \u212Aelvin, \u017Fmall"_qs};
    QTest::newRow("kelvin sign ignoring case")
        << folding << u"kelvin"_qs << false << true << 0 << 0 << 1 << 3;
    // "10 " (3), the Kelvin word (6) and ", " (2) put the long s at 11.
    QTest::newRow("long s ignoring case")
        << folding << u"Small"_qs << false << true << 0 << 0 << 1 << 11;
    QTest::newRow("mixed text ignoring case")
        << wide << u"\u00c9T\u00c9"_qs << false << true << 0 << 0 << 1 << 3;
    QTest::newRow("text without case ignoring case")
        << wide << u"\u6587 \u00c9"_qs << false << true << 0 << 0 << 1 << 1;
    // In the second line é, blank, 42 at 2, the emoji at 4 and 5, a blank at 6, so the last 42
    // starts at 7; backward from the end finds it first.
    QTest::newRow("digits and an emoji ignoring case")
        << QStringList{u"x"_qs, u"\u00e9 42\U0001F600 42\U0001F600"_qs} << u"42\U0001F600"_qs
        << false << false << 2 << 0 << 1 << 7;
    QTest::newRow("the emoji itself")
        << wide << u"\U0001F600"_qs << true << false << 2 << 0 << 0 << 5;
}

void TestChatSearch::find()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, text);
    QFETCH(bool, matchCase);
    QFETCH(bool, forward);
    QFETCH(int, fromLine);
    QFETCH(int, fromOffset);
    QFETCH(int, line);
    QFETCH(int, start);

    ChatBuffer buffer;
    fill(buffer, lines);
    const ChatSearch search(text, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
    const ChatMatch found = forward ? search.forward(buffer, fromLine, fromOffset)
                                    : search.backward(buffer, fromLine, fromOffset);
    const ChatMatch expected = line < 0 ? ChatMatch() : ChatMatch{line, start, int(text.size())};
    QCOMPARE(found, expected);
    // Rereading the span proves start and length index the line's text as a QString, not its
    // stored bytes.
    if (found.isValid())
        QCOMPARE(buffer.lineText(found.line)
                     .mid(found.start, found.length)
                     .compare(text, search.caseSensitivity()),
                 0);
}

void TestChatSearch::matchesInALine_data()
{
    QTest::addColumn<QString>("lineText");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<QList<int>>("starts");

    // matchesIn returns the start of each non-overlapping match, left to right.
    QTest::newRow("each one") << u"Ab ab AB"_qs << u"ab"_qs << false << QList<int>{0, 3, 6};
    QTest::newRow("its case only") << u"Ab ab AB"_qs << u"ab"_qs << true << QList<int>{3};
    QTest::newRow("no overlap") << u"aaaaa"_qs << u"aa"_qs << true << QList<int>{0, 2};
    QTest::newRow("none") << u"hello"_qs << u"x"_qs << false << QList<int>{};
    QTest::newRow("empty text") << u"hello"_qs << QString() << false << QList<int>{};
}

void TestChatSearch::matchesInALine()
{
    QFETCH(QString, lineText);
    QFETCH(QString, text);
    QFETCH(bool, matchCase);
    QFETCH(QList<int>, starts);

    const std::vector<int> found =
        ChatSearch(text, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive).matchesIn(lineText);
    QCOMPARE(QList<int>(found.begin(), found.end()), starts);
}

void TestChatSearch::hundredThousandLines()
{
    // One needle far from either end of a long conversation, found from both sides and from
    // past it, in both case modes.
    ChatBuffer buffer;
    for (int i = 0; i < 100000; ++i) {
        // The needle line's prefix before "Needle" is 11 units, hence start 11 and length 6 below;
        // the accented filler in every other line puts non-ASCII text next to the search in both
        // case modes.
        const QString line = i == 61234 ? u"<erin> the Needle is here"_qs
                                        : u"<bob> line %1 with some \u00e9t\u00e9 text"_qs.arg(i);
        buffer.appendLine(FormattedLine{line, {}}, 10);
    }
    const ChatMatch needle{61234, 11, 6};
    for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        const ChatSearch search(cs == Qt::CaseSensitive ? u"Needle"_qs : u"nEEDLE"_qs, cs);
        QCOMPARE(search.forward(buffer, 0, 0), needle);
        QCOMPARE(search.backward(buffer, buffer.lineCount(), 0), needle);
        // Starting just past the needle, a forward search must wrap round almost the whole buffer
        // to reach it.
        QCOMPARE(search.forward(buffer, 61235, 0), needle);
        // Nothing before offset 11 matches in the needle's own line, so the backward search wraps
        // round the whole buffer and ends on the same match.
        QCOMPARE(search.backward(buffer, 61234, 11), needle);
        // A text one letter longer than the needle matches nowhere, which takes a full pass.
        QVERIFY(!ChatSearch(u"needles"_qs, cs).forward(buffer, 0, 0).isValid());
    }
}

void TestChatSearch::slicedSearchLetsTheEventLoopRun_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("fromLine");

    QTest::newRow("backward from the end") << u"NEEDLE"_qs << false << false << 6000;
    QTest::newRow("forward, wrapping round") << u"needle"_qs << true << true << 200;
    QTest::newRow("nowhere") << u"haystack"_qs << false << true << 0;
}

void TestChatSearch::slicedSearchLetsTheEventLoopRun()
{
    QFETCH(QString, text);
    QFETCH(bool, matchCase);
    QFETCH(bool, forward);
    QFETCH(int, fromLine);
    ChatBuffer buffer;
    fillLong(buffer);
    const ChatSearch search(text, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
    // The whole, unsliced search gives the result the sliced one must report.
    const ChatMatch whole =
        forward ? search.forward(buffer, fromLine, 0) : search.backward(buffer, fromLine, 0);

    SlicedChatSearch sliced;
    QSignalSpy finished(&sliced, &SlicedChatSearch::finished);
    sliced.start(buffer, search, forward, fromLine, 0);
    // Back in the caller's hands with the search under way.
    QVERIFY(sliced.isRunning());
    QVERIFY(finished.isEmpty());
    // The slices run only while the event loop turns, here inside wait().
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().value<ChatMatch>(), whole);
    QVERIFY(!sliced.isRunning());
    // No slice read much more than its share of the 24 MB.
    QVERIFY2(sliced.slices() >= int(buffer.lineCount() * 4000 / SlicedChatSearch::SliceBytes),
             qPrintable(QString::number(sliced.slices())));
}

void TestChatSearch::aNewSlicedSearchStopsTheOldOne()
{
    ChatBuffer buffer;
    fillLong(buffer);
    SlicedChatSearch sliced;
    QSignalSpy finished(&sliced, &SlicedChatSearch::finished);
    sliced.start(buffer, ChatSearch(u"needle"_qs, Qt::CaseSensitive), false, 6000, 0);
    // The second start replaces the first before any event-loop turn.
    sliced.start(buffer, ChatSearch(u"<bob> 5999 "_qs, Qt::CaseSensitive), false, 6000, 0);
    // The second is found in its first slice; the first never reports.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().value<ChatMatch>(), (ChatMatch{5999, 0, 11}));
    QTest::qWait(200); // many slices' time: that nothing comes needs a wait
    QCOMPARE(finished.size(), 1);

    // Cancelled, a search reports nothing at all.
    sliced.start(buffer, ChatSearch(u"needle"_qs, Qt::CaseSensitive), false, 6000, 0);
    // Cancelled straight after start, before any later slice can run.
    sliced.cancel();
    QTest::qWait(200); // many slices' time: that nothing comes needs a wait
    QCOMPARE(finished.size(), 1);
}

void TestChatSearch::slicedSearchSurvivesLinesDroppedOnTheWay()
{
    ChatBuffer buffer;
    // With the cap at 6000, filling the buffer leaves it full, so the next append makes it drop
    // its oldest lines.
    buffer.setMaxLines(6000);
    fillLong(buffer);
    SlicedChatSearch sliced;
    QSignalSpy finished(&sliced, &SlicedChatSearch::finished);
    sliced.start(buffer, ChatSearch(u"needle"_qs, Qt::CaseSensitive), false, 6000, 0);
    QVERIFY(sliced.isRunning());
    // The oldest tenth goes, the needle's line with it, while the search reads.
    fillLong(buffer, 1, -1);
    QCOMPARE(buffer.lineCount(), 5400);
    // The running search ends on an empty match rather than on a line index that now holds other
    // text.
    QCOMPARE(nthResult(finished, 1), ChatMatch());

    // A needle reached only after lines went is found where it is now: searching up from line
    // 5000 wraps round to it at the end.
    buffer.appendLine(FormattedLine{u"needle"_qs, {}}, 10);
    QCOMPARE(buffer.lineCount(), 5401);
    // No line above 5000 holds the needle, so the backward search wraps round to the end.
    sliced.start(buffer, ChatSearch(u"needle"_qs, Qt::CaseSensitive), false, 5000, 0);
    QVERIFY(sliced.isRunning());
    fillLong(buffer, 600, -1);
    // The 600 new lines push the buffer past its cap again; 601 lines leave the front, so the
    // needle moves from 5400 to 5400 - 601 = 4799.
    QCOMPARE(nthResult(finished, 2), (ChatMatch{5400 - 601, 0, 6}));

    // Clearing the buffer ends the search with nothing found.
    sliced.start(buffer, ChatSearch(u"haystack"_qs, Qt::CaseSensitive), false, buffer.lineCount(),
                 0);
    QVERIFY(sliced.isRunning());
    // Clearing while the search runs leaves it nothing to read.
    buffer.clear();
    QCOMPARE(nthResult(finished, 3), ChatMatch());
    QVERIFY(!sliced.isRunning());
}

// The GUI-less main gives the event loop that sliced searches and QSignalSpy::wait need.
QTEST_GUILESS_MAIN(TestChatSearch)
#include "tst_chatsearch.moc"
