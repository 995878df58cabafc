/*
 * Draws the button itself with one-pixel QPainter fills. paintEvent picks the disabled, pressed or
 * normal face, adds the hot or the focus edge and the frame, then centres the word-wrapped
 * caption. The look follows a few flags: m_hot, m_focused, m_pressedLook and m_pressedByMouse,
 * changed through setHot and showPressed, which both repaint. m_pressedButton records which mouse
 * button began the press. The keyboard, focus and shortcut paths set it to the left button, so the
 * pressed face and the click rules treat them like a left press. clicked() comes only from
 * runClick, and the four corner pixels are cut out of both the mask and hitButton.
 */
#include "xpbutton.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

namespace {

// One horizontal run of pixels from x1 to x2 inclusive.
void hline(QPainter &p, int y, int x1, int x2, const QColor &c)
{
    if (x2 >= x1)
        p.fillRect(QRect(x1, y, x2 - x1 + 1, 1), c);
}

void pixel(QPainter &p, int x, int y, const QColor &c)
{
    p.fillRect(QRect(x, y, 1, 1), c);
}

// A colour that darkens by a fixed step per row until its blue part drops below a floor.
struct Gradient
{
    int r, g, b;
    int dr, dg, db;
    int floor;
    QColor colour() const { return QColor(r, g, b); }
    // Stepping stops once blue is below the floor. Example for the normal face {255,255,253, step
    // 1, floor 230}: the last step runs at b 230, so after 24 rows the colour stays at
    // (231,231,229).
    void step()
    {
        if (b >= floor) {
            r -= dr;
            g -= dg;
            b -= db;
        }
    }
};

// The two frame pixels beside each corner: along the top or bottom edge, and along the side.
void softenCorners(QPainter &p, int w, int h, const QColor &along, const QColor &side)
{
    // Example for 75×23: the along pixels are (1,0), (73,0), (1,22) and (73,22), and the side
    // pixels are (0,1), (74,1), (0,21) and (74,21). The corner pixels themselves are masked off.
    const int xs[] = {1, w - 2};
    const int ys[] = {0, h - 1};
    for (int x : xs) {
        for (int y : ys)
            pixel(p, x, y, along);
    }
    const int sx[] = {0, w - 1};
    const int sy[] = {1, h - 2};
    for (int x : sx) {
        for (int y : sy)
            pixel(p, x, y, side);
    }
}

void normalFace(QPainter &p, int w, int h)
{
    const int right = w - 1;
    Gradient g{255, 255, 253, 1, 1, 1, 230};
    // The gradient fills rows 3 to h−3, and the three fixed lines after it overwrite rows h−4 to
    // h−2 to shade the bottom.
    for (int y = 3; y <= h - 3; ++y) {
        hline(p, y, 0, right, g.colour());
        g.step();
    }
    hline(p, h - 2, 0, right, QColor(214, 208, 197));
    hline(p, h - 3, 0, right, QColor(226, 223, 214));
    hline(p, h - 4, 0, right, QColor(236, 235, 230));
}

void pressedFace(QPainter &p, int w, int h)
{
    const int right = w - 1;
    Gradient g{226, 225, 218, 1, 1, 1, 218};
    // The face is painted in bands of 4 rows, and the band height is clipped so the last band
    // stops above row h−1. Example for h 23: bands start at 3, 7, 11, 15 and 19, and the last
    // covers rows 19 to 21. Its floor equals the starting blue, so only the first band is
    // (226,225,218); the rest are (225,224,217).
    for (int y = 3; y <= h - 2; y += 4) {
        p.fillRect(QRect(0, y, w, qMin(4, h - 1 - y)), g.colour());
        g.step();
    }
    hline(p, 1, 0, right, QColor(209, 204, 192));
    hline(p, 2, 0, right, QColor(220, 216, 207));
    hline(p, h - 3, 0, right, QColor(234, 233, 227));
    hline(p, h - 2, 0, right, QColor(242, 241, 238));
}

void focusEdge(QPainter &p, int w, int h)
{
    hline(p, 1, 1, w - 2, QColor(206, 231, 251));
    hline(p, 2, 1, w - 2, QColor(188, 212, 246));
    Gradient g{186, 211, 246, 4, 3, 1, 228};
    // The sides are two pixels wide and darken row by row; last carries the final shade to the
    // full-width row h−3. Below 7 pixels of height the loop does not run and the starting colour
    // is used.
    QColor last = g.colour();
    for (int y = 3; y <= h - 4; ++y) {
        last = g.colour();
        hline(p, y, 1, 2, last);
        hline(p, y, w - 3, w - 2, last);
        g.step();
    }
    hline(p, h - 3, 1, w - 2, last);
    hline(p, h - 2, 1, w - 2, QColor(97, 125, 229));
    const QColor corner(77, 125, 193);
    pixel(p, 1, 1, corner);
    pixel(p, w - 2, 1, corner);
    pixel(p, 1, h - 2, corner);
    pixel(p, w - 2, h - 2, corner);
}

void hotEdge(QPainter &p, int w, int h)
{
    hline(p, 1, 1, w - 2, QColor(255, 240, 207));
    hline(p, 2, 1, w - 2, QColor(253, 216, 137));
    // The outer and inner columns on each side darken at their own rates, with blue floors of 49
    // and 57.
    Gradient outer{254, 223, 154, 1, 3, 7, 49};
    Gradient inner{252, 210, 121, 1, 4, 8, 57};
    for (int y = 3; y <= h - 3; ++y) {
        pixel(p, 1, y, outer.colour());
        pixel(p, w - 2, y, outer.colour());
        pixel(p, 2, y, inner.colour());
        pixel(p, w - 3, y, inner.colour());
        outer.step();
        inner.step();
    }
    hline(p, h - 2, 1, w - 2, QColor(229, 151, 0));
}

void disabledFace(QPainter &p, int w, int h)
{
    p.fillRect(QRect(0, 0, w, h), QColor(245, 244, 234));
    p.setPen(QColor(201, 199, 186));
    // With the default one-pixel pen, drawRect(0,0,w−1,h−1) lands on the outermost pixel ring, as
    // in frame().
    p.drawRect(0, 0, w - 1, h - 1);
    softenCorners(p, w, h, QColor(216, 213, 199), QColor(234, 233, 222));
}

void frame(QPainter &p, int w, int h)
{
    p.setPen(QColor(0, 60, 116));
    p.drawRect(0, 0, w - 1, h - 1);
    softenCorners(p, w, h, QColor(122, 149, 168), QColor(37, 87, 131));
}

// The client rectangle without its four corner pixels.
QRegion cornerRegion(int w, int h)
{
    // Shared by setMask and hitButton, so the cut corners neither show nor take presses.
    QRegion r(0, 0, w, h);
    for (const QPoint &c : {QPoint(0, 0), QPoint(0, h - 1), QPoint(w - 1, 0), QPoint(w - 1, h - 1)})
        r -= QRegion(c.x(), c.y(), 1, 1);
    return r;
}

// TextShowMnemonic hides a single "&" and underlines the character after it.
constexpr int DrawFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic;

} // namespace

XPButton::XPButton(QWidget *parent) : XPButton(QString(), parent) {}

XPButton::XPButton(const QString &caption, QWidget *parent) : QAbstractButton(parent)
{
    // StrongFocus lets both Tab and a click give the button focus.
    setFocusPolicy(Qt::StrongFocus);
    // The faces are light under every theme, so the caption is black, not the theme's text.
    m_foreColor = QColor(Qt::black);
    m_foreHover = m_foreColor;
    setText(caption);
}

QChar XPButton::accessKeyOf(const QString &caption)
{
    // Example: "&Open" gives 'o', and "Save && E&xit" skips the doubled pair and gives 'x'. A
    // trailing single "&" gives no key.
    if (caption.size() < 2)
        return {};
    // A doubled ampersand is a literal one; the first single ampersand marks the key, the same
    // character the caption shows underlined.
    qsizetype i = caption.indexOf(u'&');
    while (i >= 0 && i + 1 < caption.size()) {
        if (caption.at(i + 1) != u'&')
            return caption.at(i + 1).toLower();
        i = caption.indexOf(u'&', i + 2);
    }
    return {};
}

void XPButton::setForeColor(const QColor &colour)
{
    m_foreColor = colour;
    update();
}

// No repaint here; the new colour shows at the next repaint, for example when setHot changes the
// hot state.
void XPButton::setForeHover(const QColor &colour)
{
    m_foreHover = colour;
}

QSize XPButton::sizeHint() const
{
    // The minimum is 75×23; a caption measuring 100×15 gives 116×23.
    const QSize caption = fontMetrics().size(Qt::TextShowMnemonic, text());
    return QSize(qMax(75, caption.width() + 16), qMax(23, caption.height() + 8));
}

bool XPButton::hitButton(const QPoint &pos) const
{
    // Also used by the mouse move and release handlers to test the pointer.
    return cornerRegion(width(), height()).contains(pos);
}

void XPButton::showPressed(bool pressed, bool byMouse)
{
    m_pressedLook = pressed;
    // The mouse origin is recorded only while pressed, so releasing clears both flags.
    m_pressedByMouse = pressed && byMouse;
    update();
}

void XPButton::runClick()
{
    // The look is reset before the emit, so slots already see m_pressedLook false. clicked() is
    // emitted directly rather than through QAbstractButton::click(), so the checked state is not
    // touched.
    showPressed(false);
    emit clicked();
}

void XPButton::setHot(bool hot)
{
    // The early return makes mouseEntered and mouseLeft fire only on a real change.
    if (m_hot == hot)
        return;
    m_hot = hot;
    update();
    if (hot)
        emit mouseEntered();
    else
        emit mouseLeft();
}

bool XPButton::event(QEvent *e)
{
    // The access-key shortcut clicks at once without a pressed look, and it is swallowed while the
    // button is disabled.
    if (e->type() == QEvent::Shortcut) {
        if (!isEnabled())
            return true;
        m_pressedButton = Qt::LeftButton;
        runClick();
        return true;
    }
    return QAbstractButton::event(e);
}

void XPButton::paintEvent(QPaintEvent *)
{
    const int w = width();
    const int h = height();
    // Zero-size widgets skip painting, which also keeps the w−1 and h−2 arithmetic above zero.
    if (w <= 0 || h <= 0)
        return;
    QPainter p(this);
    p.fillRect(rect(), palette().color(backgroundRole()));
    // Disabled wins over everything. The pressed face is drawn only for a left press, so a right
    // press keeps the normal face, and the hot edge wins over the focus edge.
    if (!isEnabled()) {
        disabledFace(p, w, h);
    } else if (m_pressedLook && m_pressedButton == Qt::LeftButton) {
        pressedFace(p, w, h);
        frame(p, w, h);
    } else {
        normalFace(p, w, h);
        if (m_hot)
            hotEdge(p, w, h);
        else if (m_focused)
            focusEdge(p, w, h);
        frame(p, w, h);
    }

    // The hover colour is used while hot or held down by the mouse; a keyboard press keeps the
    // normal colour.
    QColor colour = m_foreColor;
    if (!isEnabled())
        colour = QColor(161, 161, 146);
    else if (m_hot || m_pressedByMouse)
        colour = m_foreHover;
    p.setPen(colour);
    p.setFont(font());
    const int textHeight =
        p.fontMetrics().boundingRect(QRect(0, 0, w, h), DrawFlags, text()).height();
    // Example: h 23 and a text height of 16 give top = qRound(3.5) = 4.
    const int top = qRound((h - textHeight) / 2.0);
    p.drawText(QRect(0, top, w, textHeight), DrawFlags, text());
}

void XPButton::resizeEvent(QResizeEvent *e)
{
    QAbstractButton::resizeEvent(e);
    // No mask is set for an empty size, since cornerRegion would then subtract pixels outside it.
    if (width() > 0 && height() > 0)
        setMask(cornerRegion(width(), height()));
    update();
}

void XPButton::mousePressEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    emit mouseDown(e->button(), e->modifiers(), pos.x(), pos.y());
    // Any button is recorded and shown pressed, but only a left press gets the sunken face. The
    // double-click flag is cleared, since this is a fresh press.
    m_pressedButton = e->button();
    m_secondPressOfDoubleClick = false;
    showPressed(true, true);
    e->accept();
}

void XPButton::mouseDoubleClickEvent(QMouseEvent *e)
{
    // Qt delivers the second press of a double-click as this event alone; with the left button
    // it holds the button down like any press. Other buttons never press it.
    if (e->button() == Qt::LeftButton && m_pressedButton == Qt::LeftButton) {
        mousePressEvent(e);
        // Set after the call, because mousePressEvent clears it.
        m_secondPressOfDoubleClick = true;
    }
    e->accept();
}

void XPButton::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    emit mouseMoved(e->buttons(), e->modifiers(), pos.x(), pos.y());
    // Only the left button held alone counts. The look flips only when the pointer crosses the
    // edge, to avoid repaints on every move.
    if (e->buttons() == Qt::LeftButton && m_pressedButton == Qt::LeftButton) {
        const bool inside = hitButton(pos);
        if (inside != m_pressedLook)
            showPressed(inside, true);
    } else if (e->buttons() == Qt::NoButton && hitButton(pos)) {
        // Any buttonless move over the shape sets hot again; setHot ignores repeats.
        setHot(true);
    }
    e->accept();
}

void XPButton::mouseReleaseEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    // Unlike clicked(), mouseUp is emitted for every release, inside or out.
    emit mouseUp(e->button(), e->modifiers(), pos.x(), pos.y());
    showPressed(false);
    // A release away from the button cancels the press.
    const bool clicks = e->button() == Qt::LeftButton && m_pressedButton == Qt::LeftButton &&
                        hitButton(pos) && !m_secondPressOfDoubleClick;
    m_secondPressOfDoubleClick = false;
    if (clicks)
        runClick();
    // A release outside clears the hot state, since no leave may follow while the pointer stays
    // outside.
    if (!hitButton(pos))
        setHot(false);
    e->accept();
}

void XPButton::keyPressEvent(QKeyEvent *e)
{
    const int key = e->key();
    // Auto-repeated presses do not change m_lastKey, so holding a key keeps it as the last one
    // pressed.
    if (!e->isAutoRepeat())
        m_lastKey = key;
    bool handled = true;
    switch (key) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_pressedButton = Qt::LeftButton;
        showPressed(true);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Left and Right move to the next widget, and Up and Down to the previous one.
        focusNextChild();
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        focusPreviousChild();
        break;
    default:
        // Left for the window, so that Esc still closes a dialog.
        handled = false;
    }
    // keyDown goes out for every key, handled or not, and characterTyped only for keys that
    // produce text.
    emit keyDown(key, e->modifiers());
    if (!e->text().isEmpty())
        emit characterTyped(e->text());
    e->setAccepted(handled);
}

void XPButton::keyReleaseEvent(QKeyEvent *e)
{
    // Auto-repeat releases are swallowed, so holding Space or Enter clicks only once.
    if (e->isAutoRepeat()) {
        e->accept();
        return;
    }
    const int key = e->key();
    const auto isEnter = [](int k) { return k == Qt::Key_Return || k == Qt::Key_Enter; };
    // A click needs the last real press to be the same kind of key. For example, press Space,
    // press X, then release Space: m_lastKey is X, so only the pressed look is cleared. Return
    // pressed with Enter released still counts as Enter.
    const bool space = key == Qt::Key_Space && m_lastKey == Qt::Key_Space;
    const bool enter = isEnter(key) && isEnter(m_lastKey);
    if (space || enter) {
        m_pressedButton = Qt::LeftButton;
        runClick();
    } else if (key == Qt::Key_Space || isEnter(key)) {
        showPressed(false);
    }
    emit keyUp(key, e->modifiers());
    e->accept();
}

void XPButton::focusInEvent(QFocusEvent *e)
{
    QAbstractButton::focusInEvent(e);
    m_focused = true;
    // This makes a keyboard press that follows the focus count as a left press.
    if (isEnabled())
        m_pressedButton = Qt::LeftButton;
    update();
}

void XPButton::focusOutEvent(QFocusEvent *e)
{
    QAbstractButton::focusOutEvent(e);
    m_focused = false;
    // Losing focus in the middle of a press drops the pressed look.
    showPressed(false);
}

void XPButton::enterEvent(QEnterEvent *e)
{
    QAbstractButton::enterEvent(e);
    // Entering with a button held, for example dragging in from elsewhere, does not make the
    // button hot.
    if (e->buttons() == Qt::NoButton)
        setHot(true);
}

void XPButton::leaveEvent(QEvent *e)
{
    QAbstractButton::leaveEvent(e);
    setHot(false);
    // Only a press made by the mouse is released on leaving; a keyboard press keeps its look.
    if (m_pressedLook && m_pressedByMouse)
        showPressed(false);
}
