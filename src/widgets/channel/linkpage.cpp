/*
 * Draws the browser button icons in code, names each button from the page number, and defers
 * creating the web view. Until the view exists, an address arrives in m_waiting. view() creates
 * the view at the stored geometry, navigate() creates it straight away only when the page is
 * visible or already has a view, and showEvent loads whatever address is waiting.
 */
#include "linkpage.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#ifdef VELMORA_WEB_ENGINE
#include <QWebEngineView>
#else
#include "util/pageaddressview.h"
#endif

#include <utility>

namespace {

// Simple browser-button pictures drawn in code.
QIcon browserIcon(const QString &kind)
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 86, 128), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (kind == u"back" || kind == u"forward") {
        QPainterPath arrow;
        const bool back = kind == u"back";
        arrow.moveTo(back ? 16 : 8, 5);
        arrow.lineTo(back ? 8 : 16, 12);
        arrow.lineTo(back ? 16 : 8, 19);
        p.drawPath(arrow);
    } else if (kind == u"refresh") {
        // Arc angles are in sixteenths of a degree. The arc starts at 60° and sweeps 290°
        // anticlockwise, leaving a 70° gap, and the two lines draw an arrowhead near the arc's
        // start at the upper right.
        p.drawArc(QRectF(5, 5, 14, 14), 60 * 16, 290 * 16);
        p.drawLine(QPointF(17, 3), QPointF(17.5, 8));
        p.drawLine(QPointF(17.5, 8), QPointF(12.5, 8.5));
    } else {
        p.setPen(QPen(QColor(176, 30, 30), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(7, 7, 17, 17);
        p.drawLine(17, 7, 7, 17);
    }
    return QIcon(pixmap);
}

} // namespace

LinkPage::LinkPage(int page, LinkPages::Page home, QWidget *parent)
    : QWidget(parent), m_page(page), m_home(home)
{
    auto addButton = [this](int index, const QString &kind, const QString &tip,
                            void (LinkPage::*command)()) {
        auto *button = new QToolButton(this);
        button->setObjectName(QStringLiteral("imgweb%1").arg(index));
        button->setIcon(browserIcon(kind));
        button->setToolTip(tip);
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, command);
    };
    // For page 2, first is 7: back is imgweb7, refresh imgweb8, forward imgweb9 and stop imgweb15.
    // Across pages 0 to 3 the names run from imgweb1 to imgweb16 without repeating.
    const int first = page * 3 + 1;
    addButton(first, QStringLiteral("back"), QStringLiteral("Back"), &LinkPage::back);
    addButton(first + 1, QStringLiteral("refresh"), QStringLiteral("Refresh"), &LinkPage::refresh);
    addButton(first + 2, QStringLiteral("forward"), QStringLiteral("Forward"), &LinkPage::forward);
    addButton(13 + page, QStringLiteral("stop"), QStringLiteral("Page Stop"), &LinkPage::stop);

    // The href value is never read; the link only needs to emit linkActivated, and goHome ignores
    // its argument.
    auto *home_link = new QLabel(QStringLiteral("<a href=\"home\">Home</a>"), this);
    home_link->setObjectName(QStringLiteral("imghome%1").arg(page + 1));
    home_link->setToolTip(QStringLiteral("Step Back To Main Page"));
    QFont linkFont(QStringLiteral("Arial"));
    linkFont.setPointSizeF(8.25);
    linkFont.setBold(true);
    linkFont.setUnderline(true);
    home_link->setFont(linkFont);
    connect(home_link, &QLabel::linkActivated, this, &LinkPage::goHome);
}

WebView *LinkPage::view()
{
    // A child created after its parent is already showing stays hidden until show() is called.
    // m_viewRect carries over any geometry that was set before the view existed.
    if (!m_view) {
        m_view = new WebView(this);
        m_view->setObjectName(QStringLiteral("web%1").arg(m_page));
        m_view->setGeometry(m_viewRect);
        m_view->show();
    }
    return m_view;
}

void LinkPage::setViewGeometry(const QRect &rect)
{
    m_viewRect = rect;
    if (m_view)
        m_view->setGeometry(rect);
}

QUrl LinkPage::url() const
{
    return m_view ? m_view->url() : m_waiting;
}

void LinkPage::navigate(const QUrl &url)
{
    // A hidden page with no view only stores the address, and a later call replaces an earlier
    // one, so navigating a tab nobody has opened never creates a web view.
    if (m_view || isVisible())
        view()->setUrl(url);
    else
        m_waiting = url;
}

void LinkPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // std::exchange empties m_waiting before loading, so a later show does not load the address
    // again; from then on url() reports the view's own address.
    if (!m_waiting.isEmpty())
        view()->setUrl(std::exchange(m_waiting, QUrl()));
}

void LinkPage::goHome()
{
    stop();
    navigate(home());
}

void LinkPage::back()
{
    if (m_view)
        m_view->back();
}

void LinkPage::refresh()
{
    if (m_view)
        m_view->reload();
}

void LinkPage::forward()
{
    if (m_view)
        m_view->forward();
}

void LinkPage::stop()
{
    if (m_view)
        m_view->stop();
}
