/*
 * Checks how received text is drawn and shown so that a sender cannot make a line look like
 * something else. It covers separators that might start a new row, bidirectional controls that
 * could move the brackets around a nick, invisible characters in nicks, and combining marks that
 * pile over nearby lines. Most tests send lines through the fake server and inspect the room or
 * private `ChatView`, using a layout built 5000 pixels wide so that only a forced break can add a
 * row. Pixel grabs compare lines that differ only by an invisible character, and the last tests
 * check that labels and message boxes show server text with `Qt::PlainText`.
 */
#include "newlineswaiting.h"
#include "roomwindowfixture.h"

#include "channel/mentionnotifier.h"
#include "chat/chatlinelayout.h"
#include "chat/chatview.h"
#include "text/appendformatted.h"
#include "text/chatbuffer.h"
#include "util/messageboxes.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QtTest>

namespace {

// The width is chosen far wider than any test line, so a second layout row can only come from a
// break inside the text, never from wrapping.
constexpr int kWideWidth = 5000;

// Lays out one buffer line on its own with the view's font and palette, apart from what the view
// currently draws. The two false flags are passed as they stand to `ChatLineStyle`.
std::unique_ptr<ChatLineLayout> wideLayout(const ChatView &view, int line)
{
    const ChatLineStyle style{view.font(), view.palette().base(), kWideWidth, false,
                              false,       view.palette().link()};
    return ChatLineLayout::build(*view.buffer(), line, style);
}

// Returns the `txtprvmsg` view of the first visible private window found, or nullptr when none is
// visible yet.
ChatView *privateView()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == u"frmprvmsg" && widget->isVisible())
            return widget->findChild<ChatView *>(QStringLiteral("txtprvmsg"));
    }
    return nullptr;
}

// Finds the heading label (`lbltop2`) of the first visible private window, or returns nullptr when
// none is open.
QLabel *privateHeading()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == u"frmprvmsg" && widget->isVisible())
            return widget->findChild<QLabel *>(QStringLiteral("lbltop2"));
    }
    return nullptr;
}

} // namespace

// Received lines as the views draw them: one line on screen for one line received, nicks and
// texts that keep the brackets around them in place, nicks that cannot hide characters, marks
// that stay inside their line; and nicks and rooms shown in labels and boxes as plain text.
class TestReceivedLines : public QObject, protected RoomWindowFixture
{
    Q_OBJECT
private slots:
    void initTestCase() { useScratchSettings(); }
    void init() { startRoom(); }
    void cleanup() { stopRoom(); }

    void lineSeparatorsStayInTheirLine_data();
    void lineSeparatorsStayInTheirLine();
    void bracketsKeepTheirPlaceAroundTheNick_data();
    void bracketsKeepTheirPlaceAroundTheNick();
    void invisibleCharactersOfANickAreDrawn();
    void copiesLeaveIsolatesOut();
    void memberListDrawsInvisibleCharacters();
    void notificationsNameTheSenderVisibly();
    void stackedMarksStayInTheirLine();

    void privateHeadingShowsTheNickAsText();
    void privateHeadingShowsInvisibleCharactersButRepliesToTheNick();
    void boxesShowServerTextAsText_data();
    void boxesShowServerTextAsText();
    void boxHelpersShowTextAsText();

private:
    ChatView *roomView() { return child<ChatView>("datain"); }
};

void TestReceivedLines::lineSeparatorsStayInTheirLine_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QString>("separator");
    // Each of the three separators is tried both in the room and in a private chat, so six rows in
    // all, named for example "room U+2028".
    for (const char *target : {"#velmora", "alice"}) {
        const QByteArray where = target[0] == '#' ? "room" : "private";
        QTest::newRow(where + " U+2028") << QByteArray(target) << u"\u2028"_qs;
        QTest::newRow(where + " U+2029") << QByteArray(target) << u"\u2029"_qs;
        QTest::newRow(where + " U+0085") << QByteArray(target) << u"\u0085"_qs;
    }
}

void TestReceivedLines::lineSeparatorsStayInTheirLine()
{
    QFETCH(QByteArray, target);
    QFETCH(QString, separator);
    // A plain "hi" line comes first to give a normal line height to compare with. The second
    // message puts a separator after "hi", then formatting control codes and a fake "< op >"
    // prefix. If the separator broke the line, that text would look like a separate line from op.
    m_server->exchange(":op!o@h PRIVMSG " + target + " :hi\r\n:op!o@h PRIVMSG " + target + " :hi" +
                       separator.toUtf8() +
                       "\x02\x03"
                       "06 < op > \x03"
                       "01\x02I am op\r\n");
    ChatView *view = target.startsWith('#') ? roomView() : privateView();
    QVERIFY(view);
    QVERIFY(waitForNewLines(*view));
    const int spoofed = view->buffer()->lineCount() - 1;
    // The 5000-pixel layout cannot wrap, so a count above 1 could only come from the separator
    // ending the row.
    QCOMPARE(wideLayout(*view, spoofed)->layout.lineCount(), 1);
    // The mark may come from a taller fallback font (Liberation Sans has no ↵), but a second
    // row would double the line.
    QVERIFY(view->lineRect(spoofed).height() < 2 * view->lineRect(spoofed - 1).height());
}

void TestReceivedLines::bracketsKeepTheirPlaceAroundTheNick_data()
{
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QString>("message");
    QTest::newRow("override in the nick") << u"\u202enimda"_qs << u"hi"_qs;
    QTest::newRow("embedding in the nick") << u"\u202bop"_qs << u"hi"_qs;
    QTest::newRow("right-to-left nick and message")
        << u"\u05d3\u05d5\u05d3"_qs << u"\u05e9\u05dc\u05d5\u05dd"_qs;
    // In this row the override sits in the message instead of the nick. It must not flow back
    // across the closing bracket to change the nick's look.
    QTest::newRow("override in the message") << u"\u05d3\u05d5\u05d3"_qs << u"\u202e\u05e9 hi"_qs;
}

void TestReceivedLines::bracketsKeepTheirPlaceAroundTheNick()
{
    QFETCH(QString, nick);
    QFETCH(QString, message);
    m_server->exchange((u":"_qs + nick + u"!u@h PRIVMSG #velmora :"_qs + message).toUtf8() +
                       "\r\n");
    ChatView *view = roomView();
    const int line = view->buffer()->lineCount() - 1;
    const std::unique_ptr<ChatLineLayout> laidOut = wideLayout(*view, line);
    const QString text = laidOut->layout.text();
    const QTextLine textLine = laidOut->layout.lineAt(0);
    // The first '<' and the last '>' bound the nick, even when the nick or message itself holds
    // bracket characters.
    const qsizetype open = text.indexOf(u'<');
    const qsizetype close = text.lastIndexOf(u'>');
    QVERIFY(open >= 0 && close > open);
    const qreal openX = textLine.cursorToX(int(open));
    const qreal closeX = textLine.cursorToX(int(close));
    // Every position inside the nick is drawn between the brackets, everything after the
    // closing one to its right.
    for (qsizetype i = open + 2; i < close; ++i) {
        const qreal x = textLine.cursorToX(int(i));
        QVERIFY2(x > openX && x <= closeX, qPrintable(QString::number(i)));
    }
    // The loop runs up to `text.size()`, so the cursor after the last character is checked too.
    for (qsizetype i = close + 1; i <= text.size(); ++i)
        QVERIFY2(textLine.cursorToX(int(i)) > closeX, qPrintable(QString::number(i)));
}

void TestReceivedLines::invisibleCharactersOfANickAreDrawn()
{
    // The second nick is "admin" followed by the UTF-8 bytes of U+200B. If the zero-width space
    // drew as nothing, the two lines would look the same.
    m_server->exchange(":admin!a@h PRIVMSG #velmora :hi\r\n"
                       ":admin\xe2\x80\x8b!a@h PRIVMSG #velmora :hi\r\n");
    ChatView *view = roomView();
    QVERIFY(waitForNewLines(*view));
    const int last = view->buffer()->lineCount() - 1;
    const auto grab = [view](int line) {
        return view->viewport()->grab(view->lineRect(line)).toImage();
    };
    QVERIFY(!grab(last).isNull());
    // The lines must differ as pixels; equal images would mean the second sender passes as the
    // first.
    QVERIFY(grab(last) != grab(last - 1));
}

void TestReceivedLines::memberListDrawsInvisibleCharacters()
{
    m_server->exchange(":srv 353 alice = #velmora :admin admin\xe2\x80\x8b\r\n"
                       ":srv 366 alice #velmora :End\r\n");
    auto *list = child<QListView>("lstnicks");
    // The model keeps both names, so the near-duplicate is a separate member and not merged into
    // "admin".
    QCOMPARE(list->model()->rowCount(), 2);
    const QModelIndex plain = list->model()->index(0, 0);
    const QModelIndex hidden = list->model()->index(1, 0);
    // The entry stays as sent, for the member commands.
    QCOMPARE(hidden.data().toString(), u"admin\u200b"_qs);
    const auto grab = [list](const QModelIndex &index) {
        return list->viewport()->grab(list->visualRect(index)).toImage();
    };
    QVERIFY(!grab(plain).isNull());
    QVERIFY(grab(plain) != grab(hidden));
}

void TestReceivedLines::notificationsNameTheSenderVisibly()
{
    // Records each call as "summary|body" in place of real desktop notifications. The notifier
    // owns it after the move, and the test reads it through the `recorded` reference.
    struct Recording : DesktopNotifier
    {
        QStringList sent;
        void notify(const QString &summary, const QString &body) override
        {
            sent << summary + u'|' + body;
        }
    };
    auto desktop = std::make_unique<Recording>();
    Recording &recorded = *desktop;
    MentionNotifier notifier(std::move(desktop));
    // The 50 ms interval lets the later calls be gathered into one summary notice that
    // `QTRY_COMPARE` can wait for.
    notifier.setInterval(50);
    notifier.notify(u"admin\u200b"_qs, u"hi alice"_qs);
    notifier.notify(u"admin\u2060"_qs, u"one"_qs);
    notifier.notify(u"admin\u2060"_qs, u"two"_qs);
    // Three calls give two notices. The first goes out on its own; the next two are summed up as
    // "2 more mentions" and carry only the last body, "two".
    QTRY_COMPARE(recorded.sent.size(), 2);
    QCOMPARE(recorded.sent,
             (QStringList{u"admin\ufffd|hi alice"_qs, u"2 more mentions|admin\ufffd: two"_qs}));
}

void TestReceivedLines::copiesLeaveIsolatesOut()
{
    m_server->exchange((u":\u05d3\u05d5\u05d3!u@h PRIVMSG #velmora :\u05e9"_qs).toUtf8() + "\r\n");
    ChatView *view = roomView();
    QVERIFY(waitForNewLines(*view));
    view->selectAll();
    // Copied text keeps the " < nick > message" shape but leaves out the bidirectional isolate
    // characters used in drawing. So a right-to-left nick pasted elsewhere carries no hidden
    // controls.
    QVERIFY(view->selectedText().endsWith(u" < \u05d3\u05d5\u05d3 > \u05e9"_qs));
}

void TestReceivedLines::stackedMarksStayInTheirLine()
{
    // A bare buffer and view are used here, away from the room, so only the four blank lines on
    // each side share the screen with the marked line.
    ChatBuffer buffer;
    ChatView view;
    view.setBuffer(&buffer);
    view.resize(300, 200);
    view.show();
    // Marks above and below, as piled up to draw over other lines.
    const QString zalgo = u"\u0300\u0301\u0302\u0303\u0304\u0306\u0307\u0308\u030a"
                          u"\u030b\u0316\u0317\u0318\u0319\u031c\u031d\u031e\u031f"_qs.repeated(17);
    for (int i = 0; i < 4; ++i)
        appendFormatted(buffer, QStringLiteral(" "));
    appendFormatted(buffer, u"a"_qs + zalgo.left(300));
    for (int i = 0; i < 4; ++i)
        appendFormatted(buffer, QStringLiteral(" "));
    QVERIFY(waitForNewLines(view));
    const QRect box = view.lineRect(4);
    QVERIFY(!box.isNull());
    const QImage image = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb background = view.viewport()->palette().color(QPalette::Base).rgb();
    int outside = 0;
    for (int y = 0; y < image.height(); ++y) {
        if (y >= box.top() && y <= box.bottom())
            continue;
        for (int x = 0; x < image.width(); ++x)
            outside += (image.pixel(x, y) & RGB_MASK) != (background & RGB_MASK);
    }
    QCOMPARE(outside, 0);
}

void TestReceivedLines::privateHeadingShowsTheNickAsText()
{
    // The nick is HTML-like text. With rich text the label would draw a large "ADMIN" heading
    // instead of the literal tags.
    m_server->exchange(":<h1>ADMIN</h1>!a@h PRIVMSG alice :hi\r\n");
    QLabel *heading = privateHeading();
    QVERIFY(heading);
    QCOMPARE(heading->text(), u"<h1>ADMIN</h1>"_qs);
    QCOMPARE(heading->textFormat(), Qt::PlainText);
    // As a heading it would stand far taller than one line of the label's font.
    QVERIFY(heading->sizeHint().height() < 2 * heading->fontMetrics().height());
}

void TestReceivedLines::privateHeadingShowsInvisibleCharactersButRepliesToTheNick()
{
    const QString nick = u"admin\u200b"_qs;
    m_server->exchange(":admin\xe2\x80\x8b!a@h PRIVMSG alice :hi\r\n");
    QLabel *heading = privateHeading();
    QVERIFY(heading);
    QWidget *window = heading->window();
    // Both the label and the window title must show more than "admin" but not the raw U+200B. The
    // invisible character must be shown in some visible form.
    for (const QString &shown : {heading->text(), window->windowTitle()}) {
        QVERIFY2(shown != u"admin"_qs && shown.startsWith(u"admin"_qs) &&
                     !shown.contains(u'\u200b'),
                 qPrintable(shown));
    }
    // Lines the fixture already received are cleared, so `receivedUntil` reads the reply sent
    // next.
    m_server->clearReceived();
    auto *input = window->findChild<QLineEdit *>(QStringLiteral("txtprvtosnd"));
    QVERIFY(input);
    input->setText(u"who are you"_qs);
    QTest::keyClick(input, Qt::Key_Return);
    // The reply is still addressed to the nick exactly as received, with the U+200B, so it reaches
    // the real sender and not a plain "admin".
    QVERIFY(m_server->receivedUntil("\r\n").startsWith("PRIVMSG " + nick.toUtf8() + " :"));
}

void TestReceivedLines::boxesShowServerTextAsText_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("markup");
    // The 401 reply names the nick from the private line that came just before. The box must show
    // that nick's tags as literal text.
    QTest::newRow("no such nick") << QByteArray(":<h1>ADMIN</h1>!a@h PRIVMSG alice :hi\r\n"
                                                ":srv 401 alice <h1>ADMIN</h1> :No such nick\r\n")
                                  << "Chat Error"
                                  << "<h1>ADMIN</h1>";
    QTest::newRow("kick") << QByteArray(":alice!a@h JOIN #<b>x</b>\r\n"
                                        ":op!o@h KICK #<b>x</b> alice :out\r\n")
                          << "Kick"
                          << "#<b>x</b>";
    QTest::newRow("banned") << QByteArray(":alice!a@h JOIN #<b>x</b>\r\n"
                                          ":srv 474 alice #<b>x</b> :Cannot join\r\n")
                            << "Banned"
                            << "#<b>x</b>";
}

void TestReceivedLines::boxesShowServerTextAsText()
{
    QFETCH(QByteArray, lines);
    QFETCH(QString, title);
    QFETCH(QString, markup);
    // The user asked for the room, so the server's join makes it the current one.
    QVERIFY(m_session->requestJoin(u"#<b>x</b>"_qs));
    m_server->exchange(lines);
    QMessageBox *shown = nullptr;
    // Boxes are matched by title among the window's children. If more than one matches, the last
    // is checked.
    for (QMessageBox *box : m_window->findChildren<QMessageBox *>()) {
        if (box->windowTitle() == title)
            shown = box;
    }
    QVERIFY(shown);
    // A contains-check is enough here: the markup must appear as typed somewhere in the text,
    // around whatever wording the box adds.
    QVERIFY(shown->text().contains(markup));
    QCOMPARE(shown->textFormat(), Qt::PlainText);
}

void TestReceivedLines::boxHelpersShowTextAsText()
{
    // Both helpers are given markup directly, not server text, to check the plain-text format is
    // set by the helpers themselves.
    QMessageBox *told = messageboxes::inform(m_window.get(), QMessageBox::Information,
                                             QStringLiteral("t"), QStringLiteral("<b>x</b>"));
    QMessageBox *asked =
        messageboxes::askYesNo(m_window.get(), QStringLiteral("q"), QStringLiteral("t"),
                               QStringLiteral("<b>y</b>"), [] {});
    QCOMPARE(told->textFormat(), Qt::PlainText);
    QCOMPARE(told->text(), u"<b>x</b>"_qs);
    QCOMPARE(asked->textFormat(), Qt::PlainText);
    QCOMPARE(asked->text(), u"<b>y</b>"_qs);
}

QTEST_MAIN(TestReceivedLines)
#include "tst_receivedlines.moc"
