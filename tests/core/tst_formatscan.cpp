/*
 * Tests the scanner that turns text carrying inline formatting codes into display text plus
 * FormatRun spans of colour, background and styles, along with the helpers built on it:
 * isColourSpec, paletteColour, withoutFormatCodes and appendFormatted. appendFormatted scans a raw
 * line into a ChatBuffer and passes the raw line to the buffer's LineLog. It cuts lines past 32767
 * characters and adds a notice, and it takes its point size and time stamps from other buffers it
 * was pointed at. describe flattens runs into strings so each scan row compares in one QCOMPARE,
 * and RecordingLog keeps what a log received.
 */
#include "text/appendformatted.h"
#include "text/chatbuffer.h"
#include "text/formatscan.h"

#include <QtTest>

namespace {

QString hex(QRgb colour)
{
    // Drops the alpha byte and pads to six lower-case hex digits: qRgb(255, 0, 0) gives "ff0000".
    return QStringLiteral("%1").arg(colour & 0xffffff, 6, 16, QLatin1Char('0'));
}

// "text|rrggbb[/background]|styles" for each run, styles from b (bold), u (underline),
// r (reverse), i (italic), s (strikeout), m (monospace).
QStringList describe(const FormattedLine &line)
{
    QStringList out;
    for (const FormatRun &run : line.runs) {
        QString styles;
        // Letters come out in this fixed order, which is why the all-styles row expects "burism".
        for (const auto &[on, letter] : {std::pair{run.bold, u'b'},
                                         {run.underline, u'u'},
                                         {run.reverse, u'r'},
                                         {run.italic, u'i'},
                                         {run.strikeout, u's'},
                                         {run.monospace, u'm'}})
            if (on)
                styles += letter;
        // A background is listed only when the run has one, so an unset background never shows as
        // a colour.
        const QString colours =
            run.hasBackground ? hex(run.colour) + u'/' + hex(run.background) : hex(run.colour);
        out << QStringLiteral("%1|%2|%3")
                   .arg(line.text.mid(run.start, run.length), colours, styles);
    }
    return out;
}

class RecordingLog : public LineLog
{
public:
    QStringList lines;
    // toString copies the characters, so lines keeps them after write returns.
    void write(QStringView rawLine) override { lines << rawLine.toString(); }
};

} // namespace

class TestFormatScan : public QObject
{
    Q_OBJECT
private slots:
    void scan_data();
    void scan();
    void colourSpecShapes_data();
    void colourSpecShapes();
    void palette();
    void withoutCodes_data();
    void withoutCodes();
    void appendFormattedBounds();
    void appendFormattedLogsAndSizes();
    void stampedViewsStartLinesWithTheTime();
};

void TestFormatScan::scan_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("runs");
    // Code 3 followed by up to two digits sets the foreground; colour 4 is drawn as ff0000 and an
    // unset colour as 000000.
    QTest::newRow("colour then text") << u"\x03"
                                         "4hello"_qs
                                      << QStringList{"hello|ff0000|"};
    QTest::newRow("background drawn") << u"\x03"
                                         "12,5text"_qs
                                      << QStringList{"text|0000ff/7f0000|"};
    // Only two digits are read: 12 sets the colour drawn as 0000ff and the 3 stays as text.
    QTest::newRow("two digits at most") << u"\x03"
                                           "123"_qs
                                        << QStringList{"3|0000ff|"};
    // A comma after the foreground is eaten even with no background digits after it, but only one:
    // in the later row 99,99,x the second comma is shown.
    QTest::newRow("comma swallowed") << u"\x03"
                                        "4,x"_qs
                                     << QStringList{"x|ff0000|"};
    // With no foreground digits the comma is not part of the code and shows as text.
    QTest::newRow("comma first resets") << u"\x03"
                                           ",5"_qs
                                        << QStringList{",5|000000|"};
    QTest::newRow("outside the table") << u"\x03"
                                          "99a"_qs
                                       << QStringList{"a|000000|"};
    QTest::newRow("bold toggles") << u"\x02"
                                     "bold\x02 plain"_qs
                                  << QStringList{"bold|000000|b", " plain|000000|"};
    // A code at the very end has no text to style, so it makes no run.
    QTest::newRow("trailing colour ignored") << u"\x03"
                                                "4x abc\x03"
                                                "4"_qs
                                             << QStringList{"x abc|ff0000|"};
    // Code 15 resets all formatting; the two characters after it share one style and merge into
    // one run.
    QTest::newRow("code 15 ends bold and colour") << u"\x03"
                                                     "4\x02"
                                                     "a\x0f"
                                                     "b\x0f"
                                                     "c"_qs
                                                  << QStringList{"a|ff0000|b", "bc|000000|"};
    QTest::newRow("reverse") << u"x\x16"
                                "y"_qs
                             << QStringList{"x|000000|", "y|000000|r"};
    QTest::newRow("underline") << u"\x1f"
                                  "u\x1f"
                                  "n"_qs
                               << QStringList{"u|000000|u", "n|000000|"};
    QTest::newRow("leading zero") << u"\x03"
                                     "04text"_qs
                                  << QStringList{"text|ff0000|"};
    QTest::newRow("extended background") << u"\x03"
                                            "1,23x"_qs
                                         << QStringList{"x|000000/002747|"};
    // No text means no runs, even when the input held a code.
    QTest::newRow("only a colour code") << u"\x03"_qs << QStringList{};
    QTest::newRow("single space") << u" "_qs << QStringList{" |000000|"};
    QTest::newRow("empty") << QString() << QStringList{};
    // Bold turned on and straight off leaves the style as it was, so a and b stay one run.
    QTest::newRow("same style merged") << u"a\x02\x02"
                                          "b"_qs
                                       << QStringList{"ab|000000|"};
    QTest::newRow("code right after colour") << u"\x03"
                                                "4a\x03\x02"
                                                "b"_qs
                                             << QStringList{"a|ff0000|", "b|000000|b"};
    QTest::newRow("second comma shown") << u"\x03"
                                           "99,99,x"_qs
                                        << QStringList{",x|000000|"};
    QTest::newRow("colour 8 of the display") << u"\x03"
                                                "8y"_qs
                                             << QStringList{"y|ffbe17|"};
    // Other control characters vanish from the text, unlike the tab below.
    QTest::newRow("other controls hidden") << u"a\x01"
                                              "b\x07"
                                              "c\x1b"
                                              "d"_qs
                                           << QStringList{"abcd|000000|"};
    QTest::newRow("tab kept") << u"a\tb"_qs << QStringList{u"a\tb|000000|"_qs};
    QTest::newRow("italic") << u"\x1d"
                               "it\x1d"
                               " no"_qs
                            << QStringList{"it|000000|i", " no|000000|"};
    QTest::newRow("strikeout") << u"\x1e"
                                  "s"_qs
                               << QStringList{"s|000000|s"};
    QTest::newRow("monospace") << u"\x11"
                                  "m"_qs
                               << QStringList{"m|000000|m"};
    QTest::newRow("code 15 ends every style") << u"\x03"
                                                 "4,8\x1d\x1e\x11\x16\x1f\x02x\x0fy"_qs
                                              << QStringList{"x|ff0000/ffbe17|burism", "y|000000|"};
    // A bare code 3 clears both colours; a foreground alone keeps the background, and background
    // 99 clears it.
    QTest::newRow("bare colour code ends the background")
        << u"\x03"
           "4,5a\x03"
           "b"_qs
        << QStringList{"a|ff0000/7f0000|", "b|000000|"};
    QTest::newRow("foreground alone keeps the background")
        << u"\x03"
           "4,5a\x03"
           "12b"_qs
        << QStringList{"a|ff0000/7f0000|", "b|0000ff/7f0000|"};
    QTest::newRow("background 99 is none") << u"\x03"
                                              "4,5a\x03"
                                              "4,99b"_qs
                                           << QStringList{"a|ff0000/7f0000|", "b|ff0000|"};
    QTest::newRow("extended colours")
        << u"\x03"
           "16a\x03"
           "52b\x03"
           "88c\x03"
           "98d"_qs
        << QStringList{"a|470000|", "b|ff0000|", "c|000000|", "d|ffffff|"};
    // Code 4 takes six hex digits in either case, with an optional comma and six more for the
    // background.
    QTest::newRow("hex colour") << u"\x04"
                                   "ff8800hex"_qs
                                << QStringList{"hex|ff8800|"};
    QTest::newRow("hex colour and background") << u"\x04"
                                                  "FF8800,00aa11x"_qs
                                               << QStringList{"x|ff8800/00aa11|"};
    QTest::newRow("bare hex code ends colours") << u"\x03"
                                                   "4,5a\x04"
                                                   "b"_qs
                                                << QStringList{"a|ff0000/7f0000|", "b|000000|"};
    // Fewer than six hex digits make no colour: the code goes and its digits stay as text.
    QTest::newRow("short hex is text") << u"\x04"
                                          "ff88x"_qs
                                       << QStringList{"ff88x|000000|"};
    QTest::newRow("hex comma without a colour is text") << u"\x04"
                                                           "ff8800,zz"_qs
                                                        << QStringList{",zz|ff8800|"};
    // Reverse is kept as a style flag; the run still holds the foreground and background as set,
    // not swapped.
    QTest::newRow("reverse keeps the background") << u"\x03"
                                                     "4,12\x16r"_qs
                                                  << QStringList{"r|ff0000/0000ff|r"};
}

void TestFormatScan::scan()
{
    QFETCH(QString, text);
    QFETCH(QStringList, runs);
    const FormattedLine line = scanFormatted(text);
    QCOMPARE(describe(line), runs);
    // Together the runs cover every character of the display text, so each shown character has a
    // style.
    int covered = 0;
    for (const FormatRun &run : line.runs)
        covered += run.length;
    QCOMPARE(covered, line.text.size());
}

void TestFormatScan::colourSpecShapes_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("valid");
    // Valid shapes are up to two foreground digits, optionally a comma and up to two background
    // digits; the empty string and a comma before digits are also accepted.
    for (const char *valid :
         {"", "1", "12", "1,2", "12,3", "1,23", "1,", "12,", "12,34", ",1", ",12"})
        QTest::addRow("valid '%s'", valid) << QString::fromLatin1(valid) << true;
    // A lone comma, a third digit, a second comma, letters or a trailing blank make the spec
    // invalid.
    for (const char *invalid : {",", "123", "1,234", "a", "1,a", ",,", "1,2,", "1 ", "\xd9\xa3"})
        QTest::addRow("invalid '%s'", invalid) << QString::fromUtf8(invalid) << false;
}

void TestFormatScan::colourSpecShapes()
{
    QFETCH(QString, number);
    QFETCH(bool, valid);
    QCOMPARE(isColourSpec(number), valid);
}

void TestFormatScan::palette()
{
    QCOMPARE(paletteColour(0), qRgb(255, 255, 255));
    QCOMPARE(paletteColour(1), qRgb(0, 0, 0));
    QCOMPARE(paletteColour(8), qRgb(255, 190, 23));
    QCOMPARE(paletteColour(10), qRgb(0, 148, 144));
    QCOMPARE(paletteColour(15), qRgb(184, 184, 184));
    // 16 to 98: the extended colours other clients send.
    QCOMPARE(paletteColour(16), qRgb(0x47, 0, 0));
    QCOMPARE(paletteColour(22), qRgb(0, 0x47, 0x47));
    QCOMPARE(paletteColour(52), qRgb(255, 0, 0));
    QCOMPARE(paletteColour(98), qRgb(255, 255, 255));
    // Indices outside 0 to 98 give black, which is why colour 99 scans as 000000.
    QCOMPARE(paletteColour(99), qRgb(0, 0, 0));
    QCOMPARE(paletteColour(-1), qRgb(0, 0, 0));
}

void TestFormatScan::appendFormattedBounds()
{
    ChatBuffer view;
    // Nothing is appended for empty text, yet the call still reports that the whole line fit.
    QVERIFY(appendFormatted(view, QString()));
    QCOMPARE(view.lineCount(), 0);

    // 32767 characters is the longest line kept whole.
    const QString longest(32767, u'x');
    QVERIFY(appendFormatted(view, longest));
    QCOMPARE(view.lineCount(), 1);
    QCOMPARE(view.lineText(0), longest);

    // Longer lines are cut in the view and its log alike, and the cut is said.
    RecordingLog log;
    view.setLog(&log);
    QVERIFY(!appendFormatted(view, longest + u"yz"_qs));
    QCOMPARE(view.lineCount(), 3);
    QCOMPARE(view.lineText(1), longest);
    QVERIFY(view.lineText(2).contains(u"last 2 characters are not shown"_qs));
    // The log receives the same cut line, then the notice prefixed with code 3 and 4, the colour
    // the scan rows draw as ff0000.
    QCOMPARE(log.lines, (QStringList{longest, u"\x03"
                                              "4"_qs +
                                                  view.lineText(2)}));

    // A pair of surrogates is never split.
    const QString pairAtTheCut = QString(32766, u'x') + u"\U0001F600"_qs;
    QVERIFY(!appendFormatted(view, pairAtTheCut));
    QCOMPARE(view.lineText(3), QString(32766, u'x'));
}

void TestFormatScan::appendFormattedLogsAndSizes()
{
    ChatBuffer room;
    // privateView's own 14 points are not what pointSizeOf gives: with room as its size source, it
    // returns room's 9.75.
    room.setBasePointSize(9.75);
    ChatBuffer privateView;
    privateView.setBasePointSize(14);
    privateView.setSizeSource(&room);
    RecordingLog log;
    privateView.setLog(&log);

    const QString raw = u"\x02\x03"
                        "6 < ann > \x03"
                        "01\x02"
                        "héllo"_qs;
    appendFormatted(privateView, raw);
    // An empty line writes nothing to the log, so the log holds one line, the raw text with its
    // codes.
    appendFormatted(privateView, QString());
    QCOMPARE(log.lines, QStringList{raw});
    QCOMPARE(privateView.lineText(0), u" < ann > héllo"_qs);
    const auto runs = privateView.lineRuns(0);
    // Two runs: the bold nick part in colour 6, then héllo after colour 01 and bold turned off.
    QCOMPARE(runs.size(), size_t(2));
    QCOMPARE(privateView.pointSizeOf(runs[0]), 9.75);
    QCOMPARE(runs[0].colour, paletteColour(6));
    QCOMPARE(runs[0].styles, quint8(ChatBuffer::Bold));
    QCOMPARE(runs[1].styles, quint8(0));
}

void TestFormatScan::stampedViewsStartLinesWithTheTime()
{
    ChatBuffer room;
    ChatBuffer privateView;
    // privateView stamps its lines only while room is stamped; the check after setStamped(false)
    // shows it follows room's later state.
    privateView.setStampSource(&room);
    ChatBuffer topic; // follows nobody: never stamped
    RecordingLog log;
    room.setLog(&log);
    const QString said = u"\x02\x03"
                         "6 < ann > \x03"
                         "01\x02"
                         "hi"_qs;
    // A stamp is [hh:mm] and a blank, eight characters, hence mid(8) below.
    const QRegularExpression stamp(u"^\\[\\d\\d:\\d\\d\\] "_qs);

    appendFormatted(room, said);
    QCOMPARE(room.lineText(0), u" < ann > hi"_qs); // off at first

    room.setStamped(true);
    appendFormatted(room, said);
    appendFormatted(privateView, said);
    appendFormatted(topic, u"topic"_qs);
    QVERIFY2(stamp.match(room.lineText(1)).hasMatch(), qPrintable(room.lineText(1)));
    QCOMPARE(room.lineText(1).mid(8), u" < ann > hi"_qs);
    QVERIFY(stamp.match(privateView.lineText(0)).hasMatch());
    QCOMPARE(topic.lineText(0), u"topic"_qs);
    // The stamp in the notices' colour; the line's own styles start fresh after it.
    const auto runs = room.lineRuns(1);
    // The stamp takes the seven characters of [hh:mm], so the blank is at 7 and the bold nick part
    // starts at 8.
    QCOMPARE(runs[0].colour, paletteColour(6));
    QCOMPARE(runs[0].styles, quint8(0));
    QCOMPARE(runs[1].start, 7); // the blank after the stamp, plain
    QCOMPARE(runs[1].styles, quint8(0));
    QCOMPARE(runs[2].start, 8);
    QCOMPARE(runs[2].styles, quint8(ChatBuffer::Bold));
    // The log has a time of its own: it gets the line as said.
    QCOMPARE(log.lines.last(), said);

    // A line that carries the time it was said keeps that time alone.
    appendFormatted(room, withOwnTime(u"[10:20] "_qs, said));
    // With room stamped, a line given its own time shows only that time, in colour 14, followed by
    // the line's own leading blank, hence the two blanks.
    QCOMPARE(room.lineText(2), u"[10:20]  < ann > hi"_qs);
    QCOMPARE(room.lineRuns(2)[0].colour, paletteColour(14));

    room.setStamped(false);
    appendFormatted(privateView, said);
    QCOMPARE(privateView.lineText(1), u" < ann > hi"_qs);
}

void TestFormatScan::withoutCodes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("plain");
    const QString colour(QChar(0x03));
    const QString hexColour(QChar(0x04));
    const auto row = [](const char *name, const QString &text, const QString &plain) {
        QTest::newRow(name) << text << plain;
    };
    // Every style code goes, including code 15, leaving only the text between them.
    row("styles", u"\x02"_qs + u"bold\x1fu\x16r\x1di\x1es\x11m\x0f"_qs + u"end"_qs,
        u"boldurismend"_qs);
    row("colour with two digits", colour + u"0442"_qs, u"42"_qs);
    row("colour with a background", colour + u"4,12text"_qs, u"text"_qs);
    // As in scanning, only two colour digits are eaten, so the 3 is text.
    row("a third digit is text", colour + u"123"_qs, u"3"_qs);
    row("bare colour code", u"a"_qs + colour + u"b"_qs, u"ab"_qs);
    // A colour number at the end is eaten with its code.
    row("colour number at the end", u"hi"_qs + colour + u"4"_qs, u"hi"_qs);
    row("hex colour", hexColour + u"ff0000,00ff00x"_qs, u"x"_qs);
    // Code 1 is not a formatting code here and stays, while the bold code inside is removed.
    row("CTCP stays", u"\x01"_qs + u"ACTION \x02waves\x01"_qs, u"\x01"_qs + u"ACTION waves\x01"_qs);
    row("plain text", u"no codes, 1,2"_qs, u"no codes, 1,2"_qs);
}

void TestFormatScan::withoutCodes()
{
    QFETCH(QString, text);
    QTEST(withoutFormatCodes(text), "plain");
}

QTEST_GUILESS_MAIN(TestFormatScan)
#include "tst_formatscan.moc"
