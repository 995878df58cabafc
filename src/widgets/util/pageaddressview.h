#pragma once

#include <QList>
#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;

// A web page shown by its address, for builds without Qt's web engine (Windows, where it does
// not build with MinGW): a line saying the page opens in the web browser and the address as a
// link that opens it there. It answers the calls the pages make of a web view (setUrl, url,
// back, forward, reload, stop), so a page holds either one the same way. Back and forward move
// through the addresses it was given; with nothing loaded in the program, reload and stop have
// nothing to do.
class PageAddressView : public QWidget
{
    Q_OBJECT
public:
    explicit PageAddressView(QWidget *parent = nullptr);

    void setUrl(const QUrl &url);
    QUrl url() const;
    // The address as the link shows it.
    QString addressText() const;

    void back();
    void forward();
    void reload() {}
    void stop() {}

    // How a clicked address leaves the program; tests record it instead of starting a browser.
    std::function<void(const QUrl &)> openInBrowser;

signals:
    void urlChanged(const QUrl &url);

private:
    void showEntry(qsizetype index);

    QLabel *m_link;
    QList<QUrl> m_history;
    qsizetype m_current = -1;
};
