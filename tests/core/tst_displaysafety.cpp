/*
 * Tests the displaysafety helpers and scanFormatted on received text. isolated wraps text holding
 * right-to-left letters, Arabic digits or direction controls in FSI and PDI, closing whatever the
 * text left open and dropping closers that would reach outside the wrapper. shownNick turns each
 * invisible or control character into U+FFFD, and withoutIsolates takes the isolates back out for
 * copying. scanFormatted is checked to keep one text on one line and to cap the combining marks
 * stacked on one base at MostStackedMarks.
 */
#include "text/displaysafety.h"
#include "text/formatscan.h"

#include <QtTest>

using namespace displaysafety;

namespace {

// [I] FSI, [P] PDI, [F] PDF, [X] U+FFFD, [O] dotted circle: the characters the tests look for.
QString marked(QString text)
{
    text.replace(QStringLiteral("[I]"), QChar(0x2068));
    text.replace(QStringLiteral("[P]"), QChar(0x2069));
    text.replace(QStringLiteral("[F]"), QChar(0x202c));
    text.replace(QStringLiteral("[X]"), QChar(0xfffd));
    text.replace(QStringLiteral("[O]"), QChar(0x25cc));
    return text;
}

// The base character followed by that many copies of U+0301, the combining acute; stacked(u'a', 3)
// is four QChars.
QString stacked(QChar base, int marks)
{
    return QString(base) + QString(marks, QChar(0x0301));
}

} // namespace

// What a line shows of received text: one line whatever the text holds, nicks that cannot hide
// characters, parts that order only themselves, marks that cannot pile up.
class TestDisplaySafety : public QObject
{
    Q_OBJECT
private slots:
    void isolatedConfinesDirection_data();
    void isolatedConfinesDirection();
    void shownNickDrawsEveryCharacter_data();
    void shownNickDrawsEveryCharacter();
    void copiesLeaveIsolatesOut();
    void oneTextIsOneLine_data();
    void oneTextIsOneLine();
    void stackedMarksAreBounded_data();
    void stackedMarksAreBounded();
};

void TestDisplaySafety::isolatedConfinesDirection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // Text with only left-to-right characters comes back unchanged, without an isolate around it.
    QTest::newRow("left-to-right text stays as it is") << "hello, 42 <b>"
                                                       << "hello, 42 <b>";
    QTest::newRow("formatting codes stay as they are") << "\x02hi\x03"
                                                          "04!"
                                                       << "\x02hi\x03"
                                                          "04!";
    QTest::newRow("right-to-left letters")
        << u"\u05e9\u05dc\u05d5\u05dd"_qs << marked(u"[I]\u05e9\u05dc\u05d5\u05dd[P]"_qs);
    QTest::newRow("Arabic digits") << u"\u0661\u0662"_qs << marked(u"[I]\u0661\u0662[P]"_qs);
    // Each embedding or override left open gets a PDF before the closing PDI.
    QTest::newRow("unclosed override") << u"\u202ehi"_qs << marked(u"[I]\u202ehi[F][P]"_qs);
    QTest::newRow("closed override") << u"\u202ehi\u202c!"_qs << marked(u"[I]\u202ehi[F]![P]"_qs);
    QTest::newRow("unclosed isolate") << u"\u2067hi"_qs << marked(u"[I]\u2067hi[P][P]"_qs);
    // Closers go in reverse order of opening: PDF for the embedding, PDI for the inner isolate,
    // then the outer PDI.
    QTest::newRow("closers nest") << u"\u2066a\u202bb"_qs
                                  << marked(u"[I]\u2066a\u202bb[F][P][P]"_qs);
    // A PDI with no isolate of its own opened is dropped, since it would match the wrapping FSI.
    QTest::newRow("stray PDI would end the isolate early")
        << u"a\u2069\u202eb"_qs << marked(u"[I]a\u202eb[F][P]"_qs);
    QTest::newRow("stray PDF") << u"\u202ca\u200f"_qs << marked(u"[I]a\u200f[P]"_qs);
    // A PDF with no embedding opened inside its own isolate is dropped too.
    QTest::newRow("PDF cannot close the isolate it is in")
        << u"\u2067a\u202cb"_qs << marked(u"[I]\u2067ab[P][P]"_qs);
    // A PDI also ends the embeddings opened since its isolate began, so a PDF goes before it and b
    // lies outside both.
    QTest::newRow("PDI closes the embeddings opened in its isolate")
        << u"\u2066\u202ea\u2069b"_qs << marked(u"[I]\u2066\u202ea[F][P]b[P]"_qs);
    QTest::newRow("empty") << QString() << QString();
}

void TestDisplaySafety::isolatedConfinesDirection()
{
    QFETCH(QString, text);
    QTEST(isolated(text), "shown");
}

void TestDisplaySafety::shownNickDrawsEveryCharacter_data()
{
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ordinary") << "bob[away]_^"
                              << "bob[away]_^";
    QTest::newRow("accented") << u"Jos\u00e9"_qs << u"Jos\u00e9"_qs;
    // A mark on a letter stays; only a mark with no base, as in the last but one row, gets a
    // dotted circle before it.
    QTest::newRow("letter with its mark") << u"admin\u0301"_qs << u"admin\u0301"_qs;
    QTest::newRow("zero-width space") << u"admin\u200b"_qs << marked(u"admin[X]"_qs);
    QTest::newRow("zero-width non-joiner") << u"ad\u200cmin"_qs << marked(u"ad[X]min"_qs);
    QTest::newRow("zero-width joiner") << u"admin\u200d"_qs << marked(u"admin[X]"_qs);
    QTest::newRow("word joiner") << u"\u2060admin"_qs << marked(u"[X]admin"_qs);
    QTest::newRow("byte order mark") << u"admin\ufeff"_qs << marked(u"admin[X]"_qs);
    QTest::newRow("soft hyphen") << u"ad\u00admin"_qs << marked(u"ad[X]min"_qs);
    QTest::newRow("Hangul filler") << u"admin\u3164"_qs << marked(u"admin[X]"_qs);
    QTest::newRow("variation selector") << u"admin\ufe0f"_qs << marked(u"admin[X]"_qs);
    // A character outside the first plane becomes one U+FFFD, not one for each surrogate.
    QTest::newRow("tag character") << u"admin\U000e0041"_qs << marked(u"admin[X]"_qs);
    QTest::newRow("no-break space") << u"admin\u00a0"_qs << marked(u"admin[X]"_qs);
    QTest::newRow("line separator") << u"ad\u2028min"_qs << marked(u"ad[X]min"_qs);
    // Formatting codes show as U+FFFD in a nick instead of styling it.
    QTest::newRow("formatting codes") << "ad\x02\x02min\x03" << marked(u"ad[X][X]min[X]"_qs);
    QTest::newRow("override") << u"\u202enimda"_qs << marked(u"[X]nimda"_qs);
    QTest::newRow("right-to-left mark") << u"admin\u200f"_qs << marked(u"admin[X]"_qs);
    QTest::newRow("lone surrogate")
        << u"ad"_qs + QChar(0xd800) + u"min"_qs << marked(u"ad[X]min"_qs);
    QTest::newRow("mark with no letter") << u"\u0301admin"_qs << marked(u"[O]\u0301admin"_qs);
    // A right-to-left nick keeps its letters and is isolated as isolated() does it.
    QTest::newRow("right-to-left nick")
        << u"\u05d3\u05d5\u05d3"_qs << marked(u"[I]\u05d3\u05d5\u05d3[P]"_qs);
}

void TestDisplaySafety::shownNickDrawsEveryCharacter()
{
    QFETCH(QString, nick);
    QTEST(shownNick(nick), "shown");
}

void TestDisplaySafety::copiesLeaveIsolatesOut()
{
    // The isolate initiators and PDIs go, including the LRI inside the nick part, while the
    // override and its PDF stay.
    QCOMPARE(withoutIsolates(marked(u" < [I]\u05d3\u2066x[P][P] > [I]\u202ehi[F][P]"_qs)),
             marked(u" < \u05d3x > \u202ehi[F]"_qs));
}

void TestDisplaySafety::oneTextIsOneLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    const QString mark = QString(QChar(LineBreakMark));
    QTest::newRow("line separator")
        << u"hi\u2028 < op > I am op"_qs << u"hi"_qs + mark + u" < op > I am op"_qs;
    QTest::newRow("paragraph separator") << u"a\u2029b"_qs << u"a"_qs + mark + u"b"_qs;
    QTest::newRow("next line") << u"a\u0085b"_qs << u"a"_qs + mark + u"b"_qs;
    QTest::newRow("inside a run") << u"\x02"
                                     "a\u2028b\x02"_qs
                                  << u"a"_qs + mark + u"b"_qs;
    // CR, LF, VT and FF are dropped with no mark, unlike the Unicode separators above.
    QTest::newRow("C0 breaks are not shown") << "a\rb\nc\vd\fe"
                                             << "abcde";
}

void TestDisplaySafety::oneTextIsOneLine()
{
    QFETCH(QString, text);
    const FormattedLine line = scanFormatted(text);
    QTEST(line.text, "shown");
    // This also proves that LineBreakMark itself is no line break by startsNewLine.
    for (const QChar c : line.text)
        QVERIFY(!startsNewLine(c.unicode()));
}

void TestDisplaySafety::stackedMarksAreBounded_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("300 on one letter")
        << stacked(u'a', 300) + u"b"_qs << stacked(u'a', MostStackedMarks) + u"b"_qs;
    // The count starts again at each base, so three marks on one letter and four on the next are
    // both kept.
    QTest::newRow("few on each letter")
        << stacked(u'a', 3) + stacked(u'e', 4) << stacked(u'a', 3) + stacked(u'e', 4);
    // A formatting code between marks neither ends the stack nor stays in the text: eight marks on
    // a are cut to the cap.
    QTest::newRow("codes do not part them")
        << stacked(u'a', 3) + u"\x02"_qs + QString(5, QChar(0x0301))
        << stacked(u'a', MostStackedMarks);
    // Marks written as surrogate pairs count once each: nine become MostStackedMarks.
    QTest::newRow("marks outside the first plane")
        << u"a"_qs + u"\U0001d167"_qs.repeated(9)
        << u"a"_qs + u"\U0001d167"_qs.repeated(MostStackedMarks);
    QTest::newRow("Vietnamese") << u"Vi\u1ec7t Nam, \u01b0\u0323\u0302"_qs
                                << u"Vi\u1ec7t Nam, \u01b0\u0323\u0302"_qs;
}

void TestDisplaySafety::stackedMarksAreBounded()
{
    QFETCH(QString, text);
    QTEST(scanFormatted(text).text, "shown");
}

QTEST_APPLESS_MAIN(TestDisplaySafety)
#include "tst_displaysafety.moc"
