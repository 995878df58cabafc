#include "branchfixture.h"
#include "text/appendformatted.h"
#include "text/mentiondetector.h"

#include <QtTest>

// Which room lines name the user, and what a mention leaves behind: a highlighted line and one
// call to the presenter.
class TestMentionDetector : public QObject, private BranchFixture
{
    Q_OBJECT
private slots:
    void detector_data();
    void detector();
    void sameNick_data();
    void sameNick();

    // Qt calls init before every test function, so even the pure detector rows run with the
    // fixture started.
    void init() { start(); }
    void cleanup() { stop(); }
    void roomLines_data();
    void roomLines();
    void nickChangeMovesMentions();
    void clearedViewForgetsHighlights();
};

void TestMentionDetector::detector_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("nick");
    QTest::addColumn<int>("from"); // where what was said starts; ASCII before it
    QTest::addColumn<bool>("mentions");
    // The lambda takes from last with a default of 0, so most rows can leave it out while the
    // columns stay in the order text, nick, from, mentions.
    const auto row = [](const char *name, const QString &text, const QString &nick, bool mentions,
                        int from = 0) { QTest::newRow(name) << text << nick << from << mentions; };
    row("alone", u"alice"_qs, u"alice"_qs, true);
    row("in a sentence", u"hi alice, how are you?"_qs, u"alice"_qs, true);
    row("at the end", u"ask alice"_qs, u"alice"_qs, true);
    row("other case", u"ALICE!"_qs, u"alice"_qs, true);
    // Braces fold to brackets, the pipe to the backslash and the letters to lower case, so all six
    // characters of "{bob}|" match "[BOB]\".
    row("brackets fold", u"thanks {bob}|"_qs, u"[BOB]\\"_qs, true);
    row("tilde folds to caret", u"hey ~x"_qs, u"^X"_qs, true);
    // The @ is not a nick character, so it bounds the word as punctuation does.
    row("rank sign before", u"@alice"_qs, u"alice"_qs, true);
    row("inside a word", u"malice"_qs, u"alice"_qs, false);
    row("followed by letters", u"alicea"_qs, u"alice"_qs, false);
    row("followed by digit", u"alice2 here"_qs, u"alice"_qs, false);
    // Underscore, hyphen and backtick count as nick characters, so each of the three "alice" is
    // joined to one of them and none is a whole word.
    row("nick characters bound the word", u"alice_ and alice- `alice"_qs, u"alice"_qs, false);
    // The first hit inside "malice" is rejected and the search goes on to the second, which the
    // blank and the end of the text bound.
    row("later whole word", u"malice, alice"_qs, u"alice"_qs, true);
    // These rows put characters outside ASCII at both ends: é and U+1D400 are letters and join the
    // nick to a word, while ¿, » and the emoji are not letters and bound it. They take two or four
    // bytes in UTF-8, and the last two are surrogate pairs in the QString, so each search must
    // judge the whole character, not its first unit.
    row("letter before, two bytes", u"\u00e9alice"_qs, u"alice"_qs, false);
    row("letter after, two bytes", u"alice\u00e9"_qs, u"alice"_qs, false);
    row("punctuation around, two bytes", u"\u00bfalice\u00bb"_qs, u"alice"_qs, true);
    row("letter after, four bytes", u"alice\U0001D400"_qs, u"alice"_qs, false);
    row("emoji after", u"alice\U0001F600"_qs, u"alice"_qs, true);
    row("non-ASCII nick, case ignored", u"salut \u00c9lodie"_qs, u"\u00e9lodie"_qs, true);
    row("non-ASCII nick inside a word", u"x\u00e9lodie"_qs, u"\u00e9lodie"_qs, false);
    row("long nick", QString(70, u'a') + u" hi"_qs, QString(70, u'A'), true);
    // With from at 1, the nick at position 0 is skipped and nothing else in the text matches.
    row("only after from", u"alice: hello"_qs, u"alice"_qs, false, 1);
    row("found after from", u"alice: alice"_qs, u"alice"_qs, true, 1);
    // The search starts at "alice", but the "n" before from is still read as a letter that joins
    // it to "Annalice".
    row("text before from still bounds", u"Annalice"_qs, u"alice"_qs, false, 3);
    // An empty nick gives false rather than matching at every position.
    row("empty nick", u"alice"_qs, QString(), false);
    row("empty text", QString(), u"alice"_qs, false);
    row("nick longer than text", u"ali"_qs, u"alice"_qs, false);
}

// Both searches, on the text and on its UTF-8 as a chat buffer keeps it, give the same answer.
void TestMentionDetector::detector()
{
    QFETCH(QString, text);
    QFETCH(QString, nick);
    QFETCH(int, from);
    // The QStringView search reads from as UTF-16 units and the byte search reads it as bytes; the
    // two agree only because every row keeps ASCII before from, where one unit is one byte.
    QTEST(mentions::containsNick(QStringView(text), nick, from), "mentions");
    const QByteArray utf8 = text.toUtf8();
    QTEST(mentions::containsNick(QByteArrayView(utf8), nick, from), "mentions");
}

void TestMentionDetector::sameNick_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("case") << "Alice"
                          << "aLICE" << true;
    // Each character on the left folds to the one in the same place on the right, so "a[]\~" and
    // "A{}|^" are one nick.
    QTest::newRow("rfc1459 pairs") << "a[]\\~"
                                   << "A{}|^" << true;
    // The comparison covers the whole length, so a shorter prefix is another nick.
    QTest::newRow("prefix") << "alice"
                            << "alic" << false;
    QTest::newRow("other") << "alice"
                           << "bob" << false;
}

void TestMentionDetector::sameNick()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QTEST(mentions::sameNick(a, b), "same");
}

void TestMentionDetector::roomLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("call"); // empty: no mention
    // The literal is split after \x02 because a hex escape would otherwise take the "A" after it
    // as another digit. The presenter's text has the formatting codes removed, but it keeps
    // "Alice" in the case it was sent.
    QTest::newRow("message") << QByteArray(":Ann!a@h PRIVMSG #velmora :hi \x02"
                                           "Alice\x02!\r\n")
                             << "mention Ann|hi Alice!";
    // For an action, the presenter gets the sender's nick and then the action text, without the
    // \x01 markers or the word ACTION.
    QTest::newRow("action") << QByteArray(":Ann!a@h PRIVMSG #velmora :\x01"
                                          "ACTION waves at "
                                          "alice\x01\r\n")
                            << "mention Ann|Ann waves at alice";
    // The sender folds to the user's own nick, so the user's echoed line is not a mention.
    QTest::newRow("own line echoed")
        << QByteArray(":ALICE!a@h PRIVMSG #velmora :alice here\r\n") << "";
    QTest::newRow("part of a word") << QByteArray(":Ann!a@h PRIVMSG #velmora :malice\r\n") << "";
    QTest::newRow("private message") << QByteArray(":Ann!a@h PRIVMSG alice :hi alice\r\n") << "";
    QTest::newRow("notice") << QByteArray(":Ann!a@h NOTICE #velmora :hi alice\r\n") << "";
    // After removing the codes and the colour number 04 that follows \x03, the text reads "alice".
    QTest::newRow("codes inside the nick") << QByteArray(":Ann!a@h PRIVMSG #velmora :hi al\x02i\x03"
                                                         "04ce\r\n")
                                           << "mention Ann|hi alice";
    QTest::newRow("colour number before the nick") << QByteArray(":Ann!a@h PRIVMSG #velmora :\x03"
                                                                 "04alice\r\n")
                                                   << "mention Ann|alice";
    // Once \x02 is removed, the text reads "malice", so the nick is inside a word.
    QTest::newRow("code joins words") << QByteArray(":Ann!a@h PRIVMSG #velmora :m\x02"
                                                    "alice\r\n")
                                      << "";
    QTest::newRow("action without a blank") << QByteArray(":Ann!a@h PRIVMSG #velmora :\x01"
                                                          "ACTIONalice\x01\r\n")
                                            << "";
}

void TestMentionDetector::roomLines()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, call);
    ChatBuffer &room = m_session->roomBuffer();
    const int before = room.lineCount();
    // Bob's lines frame the tested line: the first puts a known line at index before, and the
    // arrival of the last shows that the tested line has been handled.
    run(":Bob!b@h PRIVMSG #velmora :first\r\n" + line + ":Bob!b@h PRIVMSG #velmora :last\r\n");
    // QTRY_VERIFY polls, because the lines given to run are not all shown by the time it returns.
    QTRY_VERIFY(room.lineCount() > before + 1 &&
                room.lineText(room.lineCount() - 1).endsWith(u"last"));
    const QStringList mentions = m_presenter.calls.filter(QStringLiteral("mention "));
    // Each row expects at most one mention call, so an empty call means the filtered list must be
    // empty.
    QCOMPARE(mentions, call.isEmpty() ? QStringList() : QStringList{call});
    QVERIFY(!room.isHighlighted(before));
    QVERIFY(!room.isHighlighted(room.lineCount() - 1));
    // Only lines sent to the room are sure to be shown at before + 1, so the highlight there is
    // checked only for those.
    if (line.contains("PRIVMSG #velmora"))
        QCOMPARE(room.isHighlighted(before + 1), !call.isEmpty());
}

void TestMentionDetector::nickChangeMovesMentions()
{
    // After the NICK line, "alice?" brings no mention call and "zed!" brings one, so detection
    // follows the renamed nick.
    run(":alice!a@h NICK :zed\r\n:Ann!a@h PRIVMSG #velmora :alice?\r\n"
        ":Ann!a@h PRIVMSG #velmora :zed!\r\n");
    QTRY_COMPARE(m_presenter.calls.filter(QStringLiteral("mention ")),
                 QStringList{u"mention Ann|zed!"_qs});
}

void TestMentionDetector::clearedViewForgetsHighlights()
{
    ChatBuffer &room = m_session->roomBuffer();
    run(":Ann!a@h PRIVMSG #velmora :alice\r\n");
    QTRY_VERIFY(room.lineCount() > 0 && room.isHighlighted(room.lineCount() - 1));
    room.clear();
    appendFormatted(room, u"plain"_qs);
    QVERIFY(!room.isHighlighted(0));
    room.highlightLine(5); // not appended yet
    QVERIFY(!room.isHighlighted(5));
}

QTEST_GUILESS_MAIN(TestMentionDetector)
#include "tst_mentiondetector.moc"
