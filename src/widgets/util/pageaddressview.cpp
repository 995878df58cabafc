#include "pageaddressview.h"

#include <QBoxLayout>
#include <QDesktopServices>
#include <QLabel>

PageAddressView::PageAddressView(QWidget *parent)
    : QWidget(parent), openInBrowser([](const QUrl &url) { QDesktopServices::openUrl(url); })
{
    auto *note = new QLabel(QStringLiteral("This page opens in your web browser:"), this);
    m_link = new QLabel(this);
    m_link->setObjectName(QStringLiteral("pageaddress"));
    m_link->setTextFormat(Qt::RichText);
    m_link->setWordWrap(true);
    m_link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The link opens the address held here, not one read back from the label's text.
    connect(m_link, &QLabel::linkActivated, this, [this] {
        if (m_current >= 0 && openInBrowser)
            openInBrowser(m_history[m_current]);
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(note);
    layout->addWidget(m_link);
    layout->addStretch(1);
}

void PageAddressView::setUrl(const QUrl &url)
{
    // A new address ends the way forward, as a browser's history does.
    m_history.resize(m_current + 1);
    m_history.append(url);
    showEntry(m_history.size() - 1);
}

QUrl PageAddressView::url() const
{
    return m_current >= 0 ? m_history[m_current] : QUrl();
}

QString PageAddressView::addressText() const
{
    return url().toDisplayString();
}

void PageAddressView::back()
{
    if (m_current > 0)
        showEntry(m_current - 1);
}

void PageAddressView::forward()
{
    if (m_current + 1 < m_history.size())
        showEntry(m_current + 1);
}

void PageAddressView::showEntry(qsizetype index)
{
    m_current = index;
    const QUrl &url = m_history[index];
    // The address comes from the network's pages: it is shown as text, never read as markup.
    m_link->setText(QStringLiteral("<a href=\"open\">%1</a>").arg(addressText().toHtmlEscaped()));
    m_link->setToolTip(addressText());
    emit urlChanged(url);
}
