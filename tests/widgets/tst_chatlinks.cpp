/*
 * Tests link handling in chat views on two levels: a bare ChatView holding one formatted line,
 * built by LinkView, and the fixture's room and private windows fed by a scripted server. Click
 * and hover points are computed from the view's character rectangles through pointOf and
 * pointOfText, so they land on given text instead of fixed pixels. The colour tests hold
 * readableOn and readableOnWhite to a contrast ratio of at least 4.5 against the background and a
 * hue within 2 of the input. The window tests swap the LinkOpener callbacks for lambdas that
 * record their argument, so each test sees what would be opened or started.
 */
#include "chat/chatview.h"
#include "irc/ircsession.h"
#include "newlineswaiting.h"
#include "private/conversationwindow.h"
#include "private/conversationwindows.h"
#include "roomwindowfixture.h"
#include "text/appendformatted.h"
#include "text/chatbuffer.h"
#include "util/ircbackground.h"
#include "util/linkopener.h"

#include <QAbstractButton>
#include <QHelpEvent>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

// Addresses in conversation views: drawn as links, a hand and the address over them, opened by
// a click (a drag selects instead), and what the room and private windows do with a click.
class TestLinks : public QObject, public RoomWindowFixture
{
    Q_OBJECT
private slots:
    // There is no init here: the bare-view tests need no room, so each window test calls startRoom
    // and stopRoom itself.
    void initTestCase() { useScratchSettings(); }
    void clickOpensTheAddressUnderTheMouse_data();
    void clickOpensTheAddressUnderTheMouse();
    void hoverShowsHandAndAddress();
    void dragFromLinkSelectsAndOpensNothing();
    void linksAreUnderlinedInTheLinkColour();
    void lightLinkColourIsDarkenedOnWhite();
    void colourIsMadeReadableOnItsBackground_data();
    void colourIsMadeReadableOnItsBackground();
    void roomWindowOpensJoinsOrStarts_data();
    void roomWindowOpensJoinsOrStarts();
    void privateWindowOpensLinks();
};

namespace {

// A shown view with one line in it.
struct LinkView
{
    // buffer is declared before view, so it is built first and destroyed last, outliving the view
    // that points at it.
    ChatBuffer buffer;
    ChatView view;

    explicit LinkView(const QString &line)
    {
        view.setBuffer(&buffer);
        view.resize(420, 120);
        // The view is shown before the line goes in, so the line is laid out in a visible view.
        view.show();
        appendFormatted(buffer, line);
        // Waits until the view has taken in the appended line, so that character positions can be
        // measured.
        QVERIFY(waitForNewLines(view));
    }
};

// The middle of the character at offset in line, in viewport coordinates.
QPoint pointOf(const ChatView &view, int line, int offset)
{
    // textIndex turns the line number into the offset of its first character; characterRect takes
    // that whole-text offset plus the offset within the line.
    return view.characterRect(view.textIndex().lineStart(line) + offset).center();
}

// Where the first occurrence of part is drawn in the view's last line.
QPoint pointOfText(const ChatView &view, const QString &part)
{
    // The last line is used, so in a window that is the newest message.
    const int line = view.textIndex().lineCount() - 1;
    const int offset = int(view.buffer()->lineText(line).indexOf(part));
    return pointOf(view, line, offset);
}

} // namespace

void TestLinks::clickOpensTheAddressUnderTheMouse_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("clicked"); // text clicked on; empty: past the end of the line
    QTest::addColumn<QString>("opened");  // empty: nothing

    // The address comes right after a colour code, and the sentence's full stop is not part of it,
    // so the address ends at "1" and a click on ". now" opens nothing.
    const QString sentence = u"\x02<bob>\x02 see \x03"
                             "4http://a.example/p?q=1. now"_qs;
    QTest::newRow("formatted link") << sentence << u"example"_qs << u"http://a.example/p?q=1"_qs;
    QTest::newRow("trailing full stop") << sentence << u". now"_qs << QString();
    QTest::newRow("text beside") << sentence << u"see"_qs << QString();
    QTest::newRow("www in brackets") << u"(www.b.example)"_qs << u"b.ex"_qs << u"www.b.example"_qs;
    QTest::newRow("unopened bracket") << u"(www.b.example)"_qs << u")"_qs << QString();
    QTest::newRow("past the end of a line ending in a link")
        << u"go ftp://c.example"_qs << QString() << QString();
}

void TestLinks::clickOpensTheAddressUnderTheMouse()
{
    QFETCH(QString, line);
    QFETCH(QString, clicked);
    QFETCH(QString, opened);
    LinkView v(line);
    QVERIFY(QTest::qWaitForWindowExposed(&v.view));
    QSignalSpy activated(&v.view, &ChatView::linkActivated);
    // An empty clicked column clicks 5 pixels from the viewport's right edge, on the row of "go",
    // past the end of the line.
    const QPoint at = clicked.isEmpty() ? QPoint(v.view.viewport()->width() - 5,
                                                 pointOfText(v.view, u"go"_qs).y())
                                        : pointOfText(v.view, clicked);
    QTest::mouseClick(v.view.viewport(), Qt::LeftButton, {}, at);
    // Exactly one activation carrying the expected address, or none when opened is empty; the size
    // check rules out a second emission.
    QCOMPARE(activated.size() == 1 ? activated.first().first().toString() : QString(), opened);
    QVERIFY(activated.size() <= 1);
    // A plain click, on a link or not, leaves no selection.
    QVERIFY(!v.view.hasSelection());
}

void TestLinks::hoverShowsHandAndAddress()
{
    LinkView v(u"read www.d.example/x or not"_qs);
    QVERIFY(QTest::qWaitForWindowExposed(&v.view));
    QWidget *viewport = v.view.viewport();
    const struct
    {
        QString over;
        Qt::CursorShape cursor;
        QString tip;
    } cases[] = {{u"d.ex"_qs, Qt::PointingHandCursor, u"http://www.d.example/x"_qs},
                 {u"read"_qs, Qt::IBeamCursor, QString()},
                 {u"/x"_qs, Qt::PointingHandCursor, u"http://www.d.example/x"_qs},
                 {u"or"_qs, Qt::IBeamCursor, QString()}};
    for (const auto &c : cases) {
        const QPoint at = pointOfText(v.view, c.over);
        QTest::mouseMove(viewport, at);
        QCOMPARE(viewport->cursor().shape(), c.cursor);
        // A ToolTip help event is sent at the same point to ask for the tip. For text beside the
        // address an empty string is expected, whether no tip shows or the tip shows no text.
        QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &help);
        // QTRY waits for the tip to appear or go away, since a tip from the previous case may
        // still be shown.
        QTRY_COMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), c.tip);
    }
}

void TestLinks::dragFromLinkSelectsAndOpensNothing()
{
    LinkView v(u"at https://e.example/long/path here"_qs);
    QVERIFY(QTest::qWaitForWindowExposed(&v.view));
    QSignalSpy activated(&v.view, &ChatView::linkActivated);
    // Pressing on the link and moving away from it selects from the link onward and emits nothing.
    const QPoint from = pointOfText(v.view, u"e.example"_qs);
    const QPoint to = pointOfText(v.view, u"here"_qs);
    QTest::mousePress(v.view.viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(v.view.viewport(), (from + to) / 2);
    QTest::mouseMove(v.view.viewport(), to);
    QTest::mouseRelease(v.view.viewport(), Qt::LeftButton, {}, to);
    QCOMPARE(activated.size(), 0);
    QVERIFY2(v.view.selectedText().startsWith(u"e.example/long/path"_qs),
             qPrintable(v.view.selectedText()));

    // Back onto the link and released there: still a drag, not a click.
    QTest::mousePress(v.view.viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(v.view.viewport(), to);
    // The release is one pixel right of the press point, back on the link.
    QTest::mouseMove(v.view.viewport(), from + QPoint(1, 0));
    QTest::mouseRelease(v.view.viewport(), Qt::LeftButton, {}, from + QPoint(1, 0));
    QCOMPARE(activated.size(), 0);
}

void TestLinks::linksAreUnderlinedInTheLinkColour()
{
    // The address sits inside red text, so over the address the link colour must replace the red.
    LinkView v(u"\x03"
               "4red http://f.example red"_qs);
    QVERIFY(QTest::qWaitForWindowExposed(&v.view));
    const QRgb link = v.view.palette().color(QPalette::Link).rgb();
    const QImage image = v.view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // linkBox joins two character rectangles around the address. Every link-coloured pixel must
    // lie within it, allowing one pixel on each side and three below for the underline.
    const QRect linkBox = v.view.characterRect(3).united(v.view.characterRect(20));
    QRect linkPixels;
    int redPixels = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // RGB_MASK drops the alpha byte, so only colour is compared.
            const QRgb pixel = image.pixel(x, y) & RGB_MASK;
            if (pixel == (link & RGB_MASK))
                linkPixels |= QRect(x, y, 1, 1);
            // Any red pixel inside the box fails the test: the text's own colour must not show
            // through there.
            redPixels += pixel == (qRgb(255, 0, 0) & RGB_MASK) && linkBox.contains(x, y);
        }
    }
    QVERIFY(!linkPixels.isEmpty());
    QVERIFY2(linkBox.adjusted(-1, -1, 1, 3).contains(linkPixels), "link colour outside the link");
    // The underline: a row of link colour across the address, below its letters' middle.
    bool underlined = false;
    // Rows from the box's middle down to the lowest link pixel are scanned. A row counts as
    // underline when more than three quarters of the box width is link colour, e.g. over 75 pixels
    // of a 100-pixel box.
    for (int y = linkBox.center().y(); y <= linkPixels.bottom(); ++y) {
        int run = 0;
        for (int x = linkBox.left(); x <= linkBox.right(); ++x)
            run += (image.pixel(x, y) & RGB_MASK) == (link & RGB_MASK);
        underlined = underlined || run > linkBox.width() * 3 / 4;
    }
    QVERIFY(underlined);
    QCOMPARE(redPixels, 0);
}

void TestLinks::lightLinkColourIsDarkenedOnWhite()
{
    // A light blue is darkened until it reaches 4.5 contrast on white, keeping its hue; a plain
    // blue that is already readable comes back unchanged.
    const QColor light(140, 200, 255);
    const QColor readable = readableOnWhite(light);
    QVERIFY(readable.lightness() < light.lightness());
    QVERIFY(qAbs(readable.hslHue() - light.hslHue()) <= 2);
    QVERIFY(contrastRatio(readable, Qt::white) >= 4.5);
    QCOMPARE(readableOnWhite(QColor(0, 0, 255)), QColor(0, 0, 255));

    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Link, light);
    QApplication::setPalette(palette);
    // A ChatView made after the palette change applies readableOnWhite to the application's link
    // colour.
    ChatView view;
    QCOMPARE(view.palette().color(QPalette::Link), readable);
    // The default palette is put back so later tests start from it.
    QApplication::setPalette(QPalette());
}

void TestLinks::colourIsMadeReadableOnItsBackground_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QColor>("background");
    // The column gives the expected direction of change, not an amount.
    QTest::addColumn<int>("lightness"); // -1 darker, 0 kept, 1 lighter

    QTest::newRow("readable on white") << QColor(0, 99, 0) << QColor(Qt::white) << 0;
    QTest::newRow("light on white") << QColor(255, 200, 0) << QColor(Qt::white) << -1;
    QTest::newRow("dark green on dark grey") << QColor(0, 99, 0) << QColor(43, 43, 43) << 1;
    QTest::newRow("navy on black") << QColor(0, 0, 127) << QColor(Qt::black) << 1;
    // Light green is already readable on dark grey, so it is kept as it is.
    QTest::newRow("light on dark") << QColor(200, 255, 200) << QColor(43, 43, 43) << 0;
    QTest::newRow("grey on mid grey") << QColor(128, 128, 128) << QColor(160, 160, 160) << -1;
    // When the colour equals the background, white can only get darker and black can only get
    // lighter.
    QTest::newRow("white on white") << QColor(Qt::white) << QColor(Qt::white) << -1;
    QTest::newRow("black on black") << QColor(Qt::black) << QColor(Qt::black) << 1;
}

void TestLinks::colourIsMadeReadableOnItsBackground()
{
    QFETCH(QColor, colour);
    QFETCH(QColor, background);
    QFETCH(int, lightness);
    const QColor readable = readableOn(colour, background);
    QVERIFY2(contrastRatio(readable, background) >= 4.5, qPrintable(readable.name()));
    if (lightness == 0)
        QCOMPARE(readable, colour);
    else
        QCOMPARE(readable.lightness() > colour.lightness(), lightness > 0);
    // Hue is checked only for coloured inputs that were changed; greys have no hue to keep.
    if (colour.hslSaturation() > 0 && lightness != 0)
        QVERIFY(qAbs(readable.hslHue() - colour.hslHue()) <= 2);
}

void TestLinks::roomWindowOpensJoinsOrStarts_data()
{
    // PORT is replaced with the scripted server's port before use, so the row can point at the
    // room's own server.
    QTest::addColumn<QString>("address"); // PORT stands for the port of the room's server
    QTest::addColumn<QString>("box");     // the box shown first, or nothing
    QTest::addColumn<bool>("yes");        // the box's answer
    QTest::addColumn<QString>("browser");
    QTest::addColumn<QString>("instance");
    QTest::addColumn<QByteArray>("sent");

    const QString other = u"ircs://irc.example.net:6697/%23velmora"_qs;
    // This address gives no port, so the question shows 6667, and the port differs from the room's
    // own server.
    const QString anotherPort = u"irc://127.0.0.1/velmora"_qs;
    QTest::newRow("web") << u"https://g.example/a"_qs << QString() << false
                         << u"https://g.example/a"_qs << QString() << QByteArray();
    // A link to this server's host and port joins the room by name, with '#' added, and shows no
    // box.
    QTest::newRow("this room") << u"irc://127.0.0.1:PORT/velmora"_qs << QString() << false
                               << QString() << QString() << QByteArray("JOIN #velmora\n");
    QTest::newRow("other room") << u"irc://127.0.0.1:PORT/fun_club"_qs << QString() << false
                                << QString() << QString() << QByteArray("JOIN #fun_club\n");
    QTest::newRow("other network, Yes") << other << u"Open a connection to irc.example.net:6697?"_qs
                                        << true << QString() << other << QByteArray();
    QTest::newRow("other network, No") << other << u"Open a connection to irc.example.net:6697?"_qs
                                       << false << QString() << QString() << QByteArray();
    QTest::newRow("this host, another port, Yes")
        << anotherPort << u"Open a connection to 127.0.0.1:6667?"_qs << true << QString()
        << anotherPort << QByteArray();
    // Refused rows show a box answered with Ok whatever the yes column says; nothing is started or
    // joined.
    QTest::newRow("refused: port 0")
        << u"irc://127.0.0.1:0/velmora"_qs
        << u"This link cannot be opened: bad port in irc://127.0.0.1:0/velmora."_qs << true
        << QString() << QString() << QByteArray();
    QTest::newRow("refused: comma in the room")
        << u"irc://irc.example.net/a%2Cb"_qs
        << u"This link cannot be opened: the room name must not hold blanks or commas."_qs << true
        << QString() << QString() << QByteArray();
}

// A link to another server asks before it starts anything, a link the new program would
// refuse says why, and one of this server's room joins it.
void TestLinks::roomWindowOpensJoinsOrStarts()
{
    QFETCH(QString, address);
    QFETCH(QString, box);
    QFETCH(bool, yes);
    QFETCH(QString, browser);
    QFETCH(QString, instance);
    QFETCH(QByteArray, sent);
    // Each row starts its own room, because the server port can change between rows.
    startRoom();
    const QString port = QString::number(m_server->port());
    address.replace(u"PORT"_qs, port);
    instance.replace(u"PORT"_qs, port);
    QString opened, started;
    LinkOpener &opener = m_window->linkOpener();
    // The lambdas capture opened and started by reference; they stay set until stopRoom at the end
    // of the row.
    opener.openInBrowser = [&](const QUrl &url) { opened = url.toString(); };
    opener.startInstance = [&](const QString &argument) { started = argument; };

    // send doesn't wait for the client, so QTRY waits until the line is shown in the room view.
    m_server->send(":bob!b@h PRIVMSG #velmora :try " + address.toUtf8() + "\r\n");
    ChatView *view = m_window->roomView();
    QTRY_VERIFY(view->buffer()->lineText(view->buffer()->lineCount() - 1).contains(address));
    QVERIFY(waitForNewLines(*view));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, pointOfText(*view, address.mid(8)));

    QMessageBox *shown = nullptr;
    // The last visible box under the window is kept.
    for (QMessageBox *candidate : m_window->findChildren<QMessageBox *>())
        if (candidate->isVisible())
            shown = candidate;
    QCOMPARE(shown ? shown->text() : QString(), box);
    if (shown) {
        QVERIFY(started.isEmpty());
        // A box that isn't the question must be the refusal, which has only an Ok button.
        const bool question = shown->objectName() == u"linkquestion"_qs;
        QCOMPARE(shown->objectName(), question ? u"linkquestion"_qs : u"linkrefused"_qs);
        QAbstractButton *answer =
            shown->button(question ? (yes ? QMessageBox::Yes : QMessageBox::No) : QMessageBox::Ok);
        QVERIFY(answer);
        answer->click();
    }
    QCOMPARE(opened, browser);
    QCOMPARE(started, instance);
    // Nothing is sent for a link of another server: a PING's answer comes first.
    m_server->send("PING :check\r\n");
    const QByteArray received = m_server->receivedUntil("PONG :check\n");
    QVERIFY(received.contains("PONG :check\n"));
    // Only whether a JOIN went out is compared with the row.
    QCOMPARE(received.contains("JOIN"), !sent.isEmpty());
    stopRoom();
}

void TestLinks::privateWindowOpensLinks()
{
    startRoom();
    QString opened;
    // The private windows have their own LinkOpener, separate from the room window's.
    m_window->conversations().linkOpener().openInBrowser = [&](const QUrl &url) {
        opened = url.toString();
    };
    m_server->send(":bob!b@h PRIVMSG alice :look at www.h.example/\r\n");
    // existing(0) is the first conversation slot, which the first private message takes.
    QTRY_VERIFY(m_window->conversations().existing(0) &&
                m_window->conversations().existing(0)->isVisible());
    auto *view = m_window->conversations().existing(0)->findChild<ChatView *>(u"txtprvmsg"_qs);
    QVERIFY(view);
    QVERIFY(QTest::qWaitForWindowExposed(view));
    // Waits until pointOfText gives a non-null point, that is, until the message has been laid
    // out.
    QTRY_VERIFY(!pointOfText(*view, u"h.example"_qs).isNull());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, pointOfText(*view, u"h.example"_qs));
    QCOMPARE(opened, u"http://www.h.example/"_qs);
    stopRoom();
}

// QTEST_MAIN builds the application object and runs every slot of TestLinks.
QTEST_MAIN(TestLinks)
#include "tst_chatlinks.moc"
