/*
 * Tests a page view that, lacking a web engine, shows a page's address as a link label and keeps a
 * back and forward list of the addresses it was given. Each test builds its own view and drives it
 * through setUrl, back, forward and the label's linkActivated signal. Opening goes through the
 * view's openInBrowser callback, which one test replaces to record the URLs instead.
 */
#include "util/pageaddressview.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

// A web page shown by its address, where the build has no web engine.
class TestPageAddressView : public QObject
{
    Q_OBJECT
private slots:
    void linkOpensTheAddressShown();
    void addressIsShownAsText();
    void backAndForwardFollowTheAddresses();
};

namespace {
// Finds the address label by its object name; returns null if the view has none, which is why the
// first test verifies it before emitting on it.
QLabel *link(PageAddressView &view)
{
    return view.findChild<QLabel *>(QStringLiteral("pageaddress"));
}
} // namespace

void TestPageAddressView::linkOpensTheAddressShown()
{
    PageAddressView view;
    QList<QUrl> opened;
    // Recording into a list means activating the link starts no browser and lets the test see
    // exactly which URLs were asked for.
    view.openInBrowser = [&opened](const QUrl &url) { opened.append(url); };
    QVERIFY(link(view));
    // Nothing to open before an address is given.
    emit link(view)->linkActivated(QStringLiteral("open"));
    QVERIFY(opened.isEmpty());

    // The query with several parameters joined by & checks that the stored URL is passed on as
    // given, not rebuilt from the label's text.
    const QUrl page(QStringLiteral("http://127.0.0.1:9/today.html?day=1&lang=en"));
    view.setUrl(page);
    emit link(view)->linkActivated(QStringLiteral("open"));
    QCOMPARE(opened, QList<QUrl>{page});
}

void TestPageAddressView::addressIsShownAsText()
{
    PageAddressView view;
    // Angle brackets and quotes in the query would turn into markup unless the label escapes them,
    // so parsing the label back as HTML must give exactly the display string.
    const QUrl page(QStringLiteral("http://127.0.0.1:9/a.html?q=<b>x</b>&t=\"y\""));
    view.setUrl(page);
    QLabel *label = link(view);
    QTextDocument shown;
    shown.setHtml(label->text());
    QCOMPARE(shown.toPlainText(), page.toDisplayString());
    QCOMPARE(label->toolTip(), page.toDisplayString());
}

void TestPageAddressView::backAndForwardFollowTheAddresses()
{
    PageAddressView view;
    // The spy counts urlChanged emissions; back and forward on an empty list, or past either end,
    // must not emit.
    QSignalSpy changes(&view, &PageAddressView::urlChanged);
    const QUrl a(QStringLiteral("http://127.0.0.1:9/a.html"));
    const QUrl b(QStringLiteral("http://127.0.0.1:9/b.html"));
    const QUrl c(QStringLiteral("http://127.0.0.1:9/c.html"));

    view.back();
    view.forward();
    QCOMPARE(view.url(), QUrl());
    QCOMPARE(changes.count(), 0);

    view.setUrl(a);
    view.setUrl(b);
    view.back();
    QCOMPARE(view.url(), a);
    view.back(); // at the first address already
    QCOMPARE(view.url(), a);
    view.forward();
    QCOMPARE(view.url(), b);
    view.forward(); // at the last
    QCOMPARE(view.url(), b);
    // Four changes: two from setUrl, one back and one forward; the two moves past an end add none.
    QCOMPARE(changes.count(), 4);

    // A new address after going back drops the way forward.
    view.back();
    // Going back from b leaves a current, so setting c replaces b: forward has nowhere to go and
    // back returns to a.
    view.setUrl(c);
    view.forward();
    QCOMPARE(view.url(), c);
    view.back();
    QCOMPARE(view.url(), a);
    QCOMPARE(changes.last().value(0).toUrl(), a);
}

QTEST_MAIN(TestPageAddressView)
#include "tst_pageaddressview.moc"
