/*
 * Tests SableCoolButton's painting and its mouse, hover and key handling. Painting is checked by
 * grabbing the widget into an image and sorting its pixels: by exact colour for icons, by
 * lightness against the face colour for edges, and by bounding box for caption ink. Input is
 * checked with synthetic enter, leave, mouse and key events and signal spies. init builds a fresh
 * window holding a 160 by 48 button with a 14 pixel font before every test, and cleanup deletes
 * it, so no test sees another's settings. Each data-driven test reads its rows from the matching
 * _data function.
 */
#include "controls/sablecoolbutton.h"

#include <QEnterEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <tuple>
#include <utility>

namespace {

// The interaction edges() sets up before it grabs the image.
enum class State
{
    Normal,
    Hovered,
    Pressed
};
// Results of shadeOf. This is a plain enum, so the data rows store it as int and compare it with
// int.
enum Shade
{
    Darker = -1,
    Same = 0,
    Lighter = 1
};

// These colours differ from the white face and the blue caption, and inkBox leaves them out, so
// icon pixels and caption ink can be told apart by exact colour.
const QColor kIconColour(0, 160, 0);
const QColor kHoverIconColour(200, 0, 200);

// A one-colour square, so the icon's painted area is found by exact colour match. The default of
// 16 matches the icon size that layout() expects.
QPixmap solidPixmap(const QColor &colour, int size = 16)
{
    QPixmap pixmap(size, size);
    pixmap.fill(colour);
    return pixmap;
}

// Sends an enter event at the widget's centre straight to the widget, without moving the real
// pointer, so the button sees hovering that the platform never reported.
void hover(QWidget *widget)
{
    const QPointF inside = QRectF(widget->rect()).center();
    QEnterEvent enter(inside, inside, widget->mapToGlobal(inside));
    QCoreApplication::sendEvent(widget, &enter);
}

// The matching leave event. It carries no position.
void unhover(QWidget *widget)
{
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &leave);
}

// Same only on an exact match. Otherwise the HSL lightness decides, so a pixel of another hue with
// equal lightness counts as Darker.
int shadeOf(const QColor &pixel, const QColor &background)
{
    if (pixel == background)
        return Same;
    return pixel.lightness() > background.lightness() ? Lighter : Darker;
}

// The bounding box and the number of the pixels whose colour passes the test.
template<typename Test> std::pair<QRect, int> pixelsWhere(const QImage &image, Test test)
{
    // Starts as a null rectangle and zero. Uniting a null QRect with a pixel's rectangle gives
    // just that pixel, so the first match starts the box. With no match the result stays null and
    // 0, which callers test with isNull or compare with 0.
    std::pair<QRect, int> found;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (test(image.pixelColor(x, y)))
                found = {found.first | QRect(x, y, 1, 1), found.second + 1};
        }
    }
    return found;
}

// Exact colour equality only; a blended edge pixel of another colour does not count.
QRect boxOf(const QImage &image, const QColor &colour)
{
    return pixelsWhere(image, [&](const QColor &c) { return c == colour; }).first;
}

int countOf(const QImage &image, const QColor &colour)
{
    return pixelsWhere(image, [&](const QColor &c) { return c == colour; }).second;
}

// Bounding box of every pixel that is neither the background nor one of the icon colours.
QRect inkBox(const QImage &image, const QColor &background)
{
    // Anti-aliased caption pixels blend blue with white and so count as ink; the icons are solid
    // squares and never blend.
    const auto ink = [&](const QColor &c) {
        return c != background && c != kIconColour && c != kHoverIconColour;
    };
    return pixelsWhere(image, ink).first;
}

} // namespace

// QTest runs each private slot as a test function and calls init and cleanup around every one of
// them.
class TestSableCoolButton : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void defaults();
    void edges_data();
    void edges();
    void focusRectangle();
    void disabledCaptionUsesTheShadowColour();
    void layout_data();
    void layout();
    void pressedContentShiftsOnePixel_data();
    void pressedContentShiftsOnePixel();
    void hoverIcon_data();
    void hoverIcon();
    void mouseClicks();
    void pressMoveOutReleaseDoesNotClick();
    void pointerEvents();
    void keys_data();
    void keys();

private:
    // A plain white surface with only the caption and icon on it.
    void makePlain()
    {
        // With both border styles and the focus rectangle off, every pixel that is not white is
        // caption or icon.
        m_button->setBorderEdged(false);
        m_button->setUseBorders(false);
        m_button->setShowFocus(false);
        m_button->setButtonBackColor(Qt::white);
        m_button->setButtonTextColor(Qt::blue);
    }
    // grab renders only the button, so image coordinates are button-local and start at 0,0.
    QImage image() const { return m_button->grab().toImage(); }
    QSize captionSize() const
    {
        // The width comes from horizontalAdvance and the height from the font's line height.
        // layout() draws its reference caption inside this size.
        const QFontMetrics metrics(m_button->font());
        return QSize(metrics.horizontalAdvance(m_button->text()), metrics.height());
    }

    // Owns the button as a child, so deleting the window deletes the button too.
    QWidget *m_window = nullptr;
    SableCoolButton *m_button = nullptr;
};

void TestSableCoolButton::init()
{
    m_window = new QWidget;
    m_window->resize(260, 120);
    m_button = new SableCoolButton(m_window);
    // The button ends at 170 by 58 in a 260 by 120 window, which leaves room outside it;
    // pointerEvents uses the window's bottom-right corner as "outside".
    m_button->setGeometry(10, 10, 160, 48);
    QFont font = m_button->font();
    font.setPixelSize(14);
    m_button->setFont(font);
    m_window->show();
    // Grabs and pointer events need a mapped window. Without this wait the first test could run
    // before the window is shown.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestSableCoolButton::cleanup()
{
    // Deleting the window takes the button with it. Both pointers are reset so neither dangles
    // until the next init.
    delete m_window;
    m_window = nullptr;
    m_button = nullptr;
}

void TestSableCoolButton::defaults()
{
    // A standalone button that is never shown; its defaults are read straight from the getters.
    SableCoolButton button;
    QCOMPARE(button.text(), u"SableButton"_qs);
    QCOMPARE(button.text(), u"SableButton"_qs);
    QVERIFY(button.useBorders());
    QVERIFY(button.showFocus());
    QVERIFY(button.borderEdged());
    QCOMPARE(button.iconPosition(), int(SableCoolButton::IconBeforeCaption));
    QCOMPARE(button.buttonTextColor(), button.palette().color(QPalette::ButtonText));
    QCOMPARE(button.buttonBackColor(), button.palette().color(QPalette::Button));
    QVERIFY(button.buttonIcon().isNull());
    QVERIFY(button.buttonIconMouseMove().isNull());

    const QPixmap icon = solidPixmap(kIconColour);
    button.setButtonIcon(icon);
    button.setButtonBackColor(Qt::yellow);
    // 7 is neither 0 nor 1. The value is kept as given and can be read back through the
    // "iconPosition" property.
    button.setIconPosition(7);
    QCOMPARE(button.buttonIcon().cacheKey(), icon.cacheKey());
    QCOMPARE(button.buttonBackColor(), QColor(Qt::yellow));
    QCOMPARE(button.property("iconPosition").toInt(), 7);
}

void TestSableCoolButton::edges_data()
{
    QTest::addColumn<State>("state");
    QTest::addColumn<bool>("useBorders");
    QTest::addColumn<bool>("borderEdged");
    // For a 48 pixel high image, row 1 checks y=1 and y=46.
    QTest::addColumn<int>("row"); // distance of the checked rows from the top and bottom
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");

    // Etched style: a dark outer top and a light outer bottom, reversed one row in, and the plain
    // face from row 2 on.
    QTest::newRow("normal: etched frame")
        << State::Normal << true << true << 0 << int(Darker) << int(Lighter);
    QTest::newRow("normal: etched inner")
        << State::Normal << true << true << 1 << int(Lighter) << int(Darker);
    QTest::newRow("normal: nothing inside")
        << State::Normal << true << true << 2 << int(Same) << int(Same);
    QTest::newRow("normal: no frame")
        << State::Normal << true << false << 0 << int(Same) << int(Same);
    QTest::newRow("hovered: raised inset")
        << State::Hovered << true << true << 2 << int(Lighter) << int(Darker);
    QTest::newRow("hovered: raised outside")
        << State::Hovered << true << false << 0 << int(Lighter) << int(Darker);
    QTest::newRow("hovered: no borders")
        << State::Hovered << false << true << 2 << int(Same) << int(Same);
    QTest::newRow("pressed: sunken outer")
        << State::Pressed << true << true << 0 << int(Darker) << int(Lighter);
    // The inner bottom and right take the palette's midlight, whichever side of the face it is.
    const QPalette pal = QApplication::palette();
    // The expected shade is worked out from the application palette when the data is built, so the
    // row holds on styles whose midlight is darker than the button face.
    QTest::newRow("pressed: sunken inner")
        << State::Pressed << true << false << 1 << int(Darker)
        << shadeOf(pal.color(QPalette::Midlight), pal.color(QPalette::Button));
    QTest::newRow("pressed: no borders")
        << State::Pressed << false << false << 0 << int(Same) << int(Same);
}

void TestSableCoolButton::edges()
{
    QFETCH(State, state);
    QFETCH(bool, useBorders);
    QFETCH(bool, borderEdged);
    QFETCH(int, row);
    QFETCH(int, top);
    QFETCH(int, bottom);

    m_button->setUseBorders(useBorders);
    m_button->setBorderEdged(borderEdged);
    // Pressing at the centre makes sure the press lands inside the button.
    const QPoint centre = m_button->rect().center();
    if (state == State::Hovered)
        hover(m_button);
    if (state == State::Pressed)
        QTest::mousePress(m_button, Qt::LeftButton, {}, centre);

    const QImage shot = image();
    const QColor back = m_button->buttonBackColor();
    // The middle column and the middle row keep away from the corners, where two edges meet.
    const int x = shot.width() / 2;
    QCOMPARE(shadeOf(shot.pixelColor(x, row), back), top);
    // For a 48 pixel high image and row 0, the bottom pixel checked is y=47.
    QCOMPARE(shadeOf(shot.pixelColor(x, shot.height() - 1 - row), back), bottom);
    // The left and right sides follow the top and bottom.
    const int y = shot.height() / 2;
    QCOMPARE(shadeOf(shot.pixelColor(row, y), back), top);
    QCOMPARE(shadeOf(shot.pixelColor(shot.width() - 1 - row, y), back), bottom);

    // Releases the button so it is not left down.
    if (state == State::Pressed)
        QTest::mouseRelease(m_button, Qt::LeftButton, {}, centre);
}

void TestSableCoolButton::focusRectangle()
{
    m_button->setBorderEdged(false);
    // The window must be active before setFocus takes effect; QTRY_VERIFY waits for the focus
    // change.
    m_window->activateWindow();
    m_button->setFocus();
    QTRY_VERIFY(m_button->hasFocus());

    const QColor back = m_button->buttonBackColor();
    const auto checkDots = [&](const QImage &shot, bool expected) {
        // For a 160 by 48 button, right is 156. The top row y=3 has dots where x is odd, and the
        // right column x=156 has dots where y is even, for y from 4 to 43.
        const int right = shot.width() - 4;
        const int bottom = shot.height() - 4;
        for (int x = 3; x <= right; ++x) {
            const bool dot = expected && (x + 3) % 2 == 0;
            QCOMPARE(shot.pixelColor(x, 3) != back, dot);
        }
        for (int y = 4; y < bottom; ++y) {
            const bool dot = expected && (right + y) % 2 == 0;
            QCOMPARE(shot.pixelColor(right, y) != back, dot);
        }
        // Nothing outside the rectangle.
        QCOMPARE(shot.pixelColor(2, shot.height() / 2), back);
        QCOMPARE(shot.pixelColor(right + 1, shot.height() / 2), back);
    };

    checkDots(image(), true);
    // A failed QCOMPARE inside the lambda returns only from the lambda, so the test stops here
    // rather than running the later passes.
    if (QTest::currentTestFailed())
        return;
    m_button->setShowFocus(false);
    checkDots(image(), false);
    if (QTest::currentTestFailed())
        return;
    m_button->setShowFocus(true);
    m_button->clearFocus();
    QTRY_VERIFY(!m_button->hasFocus());
    checkDots(image(), false);
}

void TestSableCoolButton::disabledCaptionUsesTheShadowColour()
{
    makePlain();
    m_button->setButtonTextColor(Qt::red);
    QFont font = m_button->font();
    font.setPixelSize(24);
    font.setBold(true);
    m_button->setFont(font);
    m_button->setText(u"MMMM"_qs);

    QVERIFY(countOf(image(), Qt::red) > 0);
    m_button->setEnabled(false);
    const QImage shot = image();
    const QColor shadow = m_button->palette().color(QPalette::Dark);
    // If the shadow colour were white, the shadow pixel count could not tell shadow text from the
    // white background.
    QVERIFY(shadow != QColor(Qt::white));
    QCOMPARE(countOf(shot, Qt::red), 0);
    QVERIFY(countOf(shot, shadow) > 0);
}

void TestSableCoolButton::layout_data()
{
    QTest::addColumn<int>("iconPosition");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("withIcon");

    // Position 0 puts the icon above the caption, position 1 puts it before the caption, and other
    // values are covered by the rows with 5.
    QTest::newRow("above, no caption") << 0 << QString() << true;
    QTest::newRow("above, caption") << 0 << u"Send"_qs << true;
    QTest::newRow("above, no icon") << 0 << u"Send"_qs << false;
    QTest::newRow("before, caption") << 1 << u"Block This User"_qs << true;
    QTest::newRow("before, no icon") << 1 << u"Block This User"_qs << false;
    QTest::newRow("other value, icon") << 5 << u"Add"_qs << true;
    QTest::newRow("other value, no icon") << 5 << u"Add"_qs << false;
}

void TestSableCoolButton::layout()
{
    QFETCH(int, iconPosition);
    QFETCH(QString, caption);
    QFETCH(bool, withIcon);

    makePlain();
    m_button->setText(caption);
    if (withIcon)
        m_button->setButtonIcon(solidPixmap(kIconColour));
    // Values other than 0 and 1 keep the icon where the last layout put it.
    const QPoint lastPlace = boxOf(image(), kIconColour).topLeft();
    m_button->setIconPosition(iconPosition);

    const QImage shot = image();
    const int w = shot.width();
    const int h = shot.height();
    const QSize text = captionSize();
    const int icon = 16;

    QPoint iconAt;
    QPoint captionAt;
    if (iconPosition == 0) {
        // An integer lift of 170/15 = 11 pixels. With h=48 the icon's top is (48-16)/2-11 = 5, and
        // the caption starts at (48+text height)/2 below the centre.
        const int lift = caption.isEmpty() ? 0 : 170 / 15;
        iconAt = QPoint((w - icon) / 2, (h - icon) / 2 - lift);
        captionAt = QPoint((w - text.width()) / 2,
                           withIcon ? (h + text.height()) / 2 : (h - text.height()) / 2);
    } else {
        // Position 1 centres the icon and caption as one group. With w=160 and a caption 100 wide,
        // the icon is at x=(160-116)/2=22 and the caption at 22+16+5=43.
        iconAt =
            iconPosition == 1 ? QPoint((w - (text.width() + icon)) / 2, (h - icon) / 2) : lastPlace;
        captionAt = QPoint(withIcon ? iconAt.x() + icon + 5 : (w - text.width()) / 2,
                           (h - text.height()) / 2);
    }

    if (withIcon)
        QCOMPARE(boxOf(shot, kIconColour), QRect(iconAt, QSize(icon, icon)));
    else
        QCOMPARE(countOf(shot, kIconColour), 0);

    // The caption's ink only; icon colours are left out.
    const QRect ink = inkBox(shot, Qt::white);
    if (caption.isEmpty()) {
        QVERIFY(ink.isNull());
        return;
    }
    QVERIFY(!ink.isNull());
    // The same caption painted on its own at the expected place leaves the same ink.
    QImage reference(shot.size(), shot.format());
    reference.fill(Qt::white);
    QPainter painter(&reference);
    painter.setFont(m_button->font());
    painter.setPen(Qt::blue);
    painter.drawText(QRect(captionAt, text), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     caption);
    painter.end();
    QCOMPARE(ink, inkBox(reference, Qt::white));
}

void TestSableCoolButton::pressedContentShiftsOnePixel_data()
{
    QTest::addColumn<bool>("useBorders");
    QTest::addColumn<int>("iconPosition");
    QTest::newRow("borders, before") << true << 1;
    QTest::newRow("no borders, before") << false << 1;
    QTest::newRow("no borders, other value") << false << 3;
}

void TestSableCoolButton::pressedContentShiftsOnePixel()
{
    QFETCH(bool, useBorders);
    QFETCH(int, iconPosition);

    makePlain();
    m_button->setIconPosition(iconPosition);
    m_button->setButtonIcon(solidPixmap(kIconColour));
    const QImage up = image();
    // up is grabbed before borders are switched on. Cropping 3 pixels from each side keeps the
    // pressed look's edges out of the ink box.
    const QRect inner = up.rect().adjusted(3, 3, -3, -3);
    m_button->setUseBorders(useBorders);

    const QPoint centre = m_button->rect().center();
    // A second round shows that the one-pixel shift does not pile up from one press to the next.
    for (int round = 0; round < 2; ++round) {
        QTest::mousePress(m_button, Qt::LeftButton, {}, centre);
        const QImage down = image();
        QCOMPARE(boxOf(down, kIconColour), boxOf(up, kIconColour).translated(1, 1));
        QCOMPARE(inkBox(down.copy(inner), Qt::white),
                 inkBox(up.copy(inner), Qt::white).translated(1, 1));
        QTest::mouseRelease(m_button, Qt::LeftButton, {}, centre);
        // Releasing puts everything back where it was, however often it is pressed.
        QCOMPARE(image(), up);
    }
}

void TestSableCoolButton::hoverIcon_data()
{
    QTest::addColumn<bool>("withHoverIcon");
    QTest::newRow("hover icon") << true;
    QTest::newRow("no hover icon") << false;
}

void TestSableCoolButton::hoverIcon()
{
    QFETCH(bool, withHoverIcon);

    makePlain();
    m_button->setButtonIcon(solidPixmap(kIconColour));
    if (withHoverIcon)
        m_button->setButtonIconMouseMove(solidPixmap(kHoverIconColour));
    // The resting icon's place; the hover icon must take exactly this box.
    const QRect place = boxOf(image(), kIconColour);
    QVERIFY(!place.isNull());

    hover(m_button);
    QVERIFY(m_button->isHovered());
    QImage shot = image();
    // A hover icon replaces the normal icon in the same place; without one, the normal icon stays.
    QCOMPARE(boxOf(shot, withHoverIcon ? kHoverIconColour : kIconColour), place);
    QCOMPARE(countOf(shot, withHoverIcon ? kIconColour : kHoverIconColour), 0);

    unhover(m_button);
    QVERIFY(!m_button->isHovered());
    shot = image();
    QCOMPARE(boxOf(shot, kIconColour), place);
    QCOMPARE(countOf(shot, kHoverIconColour), 0);
}

void TestSableCoolButton::mouseClicks()
{
    QSignalSpy clicks(m_button, &QAbstractButton::clicked);
    const QPoint centre = m_button->rect().center();

    // Right and middle clicks must neither emit clicked nor leave the button down.
    QTest::mouseClick(m_button, Qt::RightButton, {}, centre);
    QTest::mouseClick(m_button, Qt::MiddleButton, {}, centre);
    QCOMPARE(clicks.count(), 0);
    QVERIFY(!m_button->isDown());

    QTest::mouseClick(m_button, Qt::LeftButton, {}, centre);
    QCOMPARE(clicks.count(), 1);
}

void TestSableCoolButton::pressMoveOutReleaseDoesNotClick()
{
    QSignalSpy clicks(m_button, &QAbstractButton::clicked);
    const QPoint centre = m_button->rect().center();
    // 20 pixels past the right edge, at the centre's height.
    const QPoint outside(m_button->width() + 20, centre.y());

    QTest::mousePress(m_button, Qt::LeftButton, {}, centre);
    QVERIFY(m_button->isDown());
    // Built by hand so that it carries the held left button in its buttons.
    QMouseEvent move(QEvent::MouseMove, outside, m_button->mapToGlobal(outside), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(m_button, &move);
    QVERIFY(!m_button->isDown());
    unhover(m_button);
    QTest::mouseRelease(m_button, Qt::LeftButton, {}, outside);
    QCOMPARE(clicks.count(), 0);

    // No sunken edge is left behind.
    const QImage shot = image();
    // The resting etched look: a dark outer top row and a plain face at row 2, where the pressed
    // look would differ.
    QCOMPARE(shadeOf(shot.pixelColor(shot.width() / 2, 0), m_button->buttonBackColor()),
             int(Darker));
    QCOMPARE(shot.pixelColor(shot.width() / 2, 2), m_button->buttonBackColor());
}

// Through the window, as the platform delivers the pointer's moves, presses and releases.
void TestSableCoolButton::pointerEvents()
{
    // Events go through the QWindow, so Qt works out the enter and leave that reach the button.
    QWindow *window = m_window->windowHandle();
    const QPoint origin = m_button->pos();
    const QPoint outside(m_window->width() - 5, m_window->height() - 5);
    QSignalSpy clicks(m_button, &QAbstractButton::clicked);
    QSignalSpy moves(m_button, &SableCoolButton::mouseEntered);
    QSignalSpy downs(m_button, &SableCoolButton::mouseDown);
    QSignalSpy ups(m_button, &SableCoolButton::mouseUp);
    QSignalSpy leaves(m_button, &SableCoolButton::mouseLeft);
    using Event = std::tuple<int, int, int>; // button, x, y
    const auto events = [](const QSignalSpy &spy) {
        QList<Event> list;
        for (const QList<QVariant> &args : spy)
            list << Event(args.at(0).toInt(), args.at(2).toInt(), args.at(3).toInt());
        return list;
    };

    QTest::mouseMove(window, outside);
    QTest::mouseMove(window, origin + QPoint(20, 12));
    QTest::mouseMove(window, origin + QPoint(30, 14));
    // Only the first move into the button emits mouseEntered; the second move inside emits
    // nothing.
    QCOMPARE(events(moves), (QList<Event>{{Qt::NoButton, 20, 12}}));
    QCOMPARE(leaves.count(), 0);

    // The right click emits mouseDown and mouseUp but not clicked; the shift-left click emits all
    // three.
    QTest::mouseClick(window, Qt::RightButton, {}, origin + QPoint(30, 14));
    QTest::mouseClick(window, Qt::LeftButton, Qt::ShiftModifier, origin + QPoint(40, 16));
    QCOMPARE(clicks.count(), 1);
    const QList<Event> pressed{{Qt::RightButton, 30, 14}, {Qt::LeftButton, 40, 16}};
    QCOMPARE(events(downs), pressed);
    QCOMPARE(events(ups), pressed);
    QCOMPARE(downs.at(1).at(1).value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);

    // Released away from the button: neither a click nor MouseUp.
    QTest::mousePress(window, Qt::LeftButton, {}, origin + QPoint(40, 16));
    QTest::mouseMove(window, outside);
    QTest::mouseRelease(window, Qt::LeftButton, {}, outside);
    QTest::mouseMove(window, outside + QPoint(1, 1));
    QCOMPARE(clicks.count(), 1);
    // The third press emits mouseDown. Releasing outside emits no mouseUp, and the move away emits
    // one mouseLeft.
    QCOMPARE(downs.count(), 3);
    QCOMPARE(ups.count(), 2);
    QCOMPARE(leaves.count(), 1);
    QVERIFY(!m_button->isHovered());
    QCOMPARE(moves.count(), 1);
}

void TestSableCoolButton::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    // Only space presses the button and clicks it on release; return and enter do neither.
    QTest::newRow("space") << int(Qt::Key_Space) << 1;
    QTest::newRow("return") << int(Qt::Key_Return) << 0;
    QTest::newRow("enter") << int(Qt::Key_Enter) << 0;
}

void TestSableCoolButton::keys()
{
    QFETCH(int, key);
    QFETCH(int, expected);

    m_window->activateWindow();
    m_button->setFocus();
    QTRY_VERIFY(m_button->hasFocus());
    QSignalSpy clicks(m_button, &QAbstractButton::clicked);

    QTest::keyPress(m_button, Qt::Key(key));
    // The button is down between press and release, and the click comes only on release.
    QCOMPARE(m_button->isDown(), expected == 1);
    QCOMPARE(clicks.count(), 0);
    QTest::keyRelease(m_button, Qt::Key(key));
    QCOMPARE(clicks.count(), expected);
    QVERIFY(!m_button->isDown());
}

// QTEST_MAIN supplies main; the moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestSableCoolButton)
#include "tst_sablecoolbutton.moc"
