/*
 * Tests the About box and the Today window. The About box is checked for its labels, images and OK
 * button, and for reusing one open box across repeated showOnce calls whose encryption text
 * follows the latest call; closing it by OK or Esc must delete it. For the Today window, a
 * loopback web server serves the page and counts requests: the page loads once while hidden, Esc
 * only hides the window, showing it again fetches nothing, and the room window's Today menu brings
 * the page back each time. Without the web engine build the same paths run against an address view
 * that fetches nothing. main forces the offscreen platform and keeps Chromium on loopback.
 */
#include "channel/channelmenus.h"
#include "channel/channelwindow.h"
#include "controls/sablecoolbutton.h"
#include "dialogs/aboutdialog.h"
#include "dialogs/todaywindow.h"
#include "irc/ircsession.h"
#include "platform/settingsstore.h"
#include "session/linkpages.h"
#include "session/sessionvariables.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#ifdef VELMORA_WEB_ENGINE
#include <QWebEngineView>
#else
#include "util/pageaddressview.h"
#endif

#include <memory>

namespace {

// A web server on loopback that serves every *.html path as a page titled after it, refuses
// everything else and remembers the paths asked for.
class LoopbackWebServer : public QTcpServer
{
public:
    // Listens on loopback on a port the system picks, so parallel test runs cannot collide; base()
    // reports it.
    LoopbackWebServer()
    {
        // Drains every pending connection per signal, since one newConnection can stand for
        // several sockets.
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                // Each socket gets its own buffer, shared into the readyRead lambda, because a
                // request head may arrive over several reads.
                auto head = std::make_shared<QByteArray>();
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket, head] {
                    *head += socket->readAll();
                    // Serves once the blank line ending the headers is in; any request body is
                    // ignored.
                    if (head->contains("\r\n\r\n"))
                        serve(socket, *head);
                });
                // The socket is deleted once it disconnects, whether the peer closed it or serve()
                // did.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // Without a listening port no test here can run, so the whole run stops.
        if (!listen(QHostAddress::LocalHost))
            qFatal("cannot listen on loopback: %s", qPrintable(errorString()));
    }

    QUrl base() const { return QUrl(u"http://127.0.0.1:%1/"_qs.arg(serverPort())); }
    // titleOf("elsewhere.html") is "Page elsewhere.html", the title the served page carries.
    static QString titleOf(const QString &file) { return u"Page "_qs + file; }
    const QStringList &requests() const { return m_requests; }

private:
    void serve(QTcpSocket *socket, const QByteArray &head)
    {
        // "GET /elsewhere.html HTTP/1.1" splits into method, path and version; the path is taken
        // raw, so a query string makes it miss the .html check.
        const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
        // A request line with no space gives an empty path, which is still recorded and answered
        // 404.
        const QString path =
            requestLine.size() > 1 ? QString::fromLatin1(requestLine[1]) : QString();
        // Every request is recorded, served or refused, so tests can count loads and reloads.
        m_requests.append(path);

        QByteArray status = "200 OK";
        QByteArray body;
        if (requestLine.value(0) == "GET" && path.endsWith(u".html")) {
            // mid(1) drops the leading slash; the title is escaped because it goes into the HTML
            // twice, as title and body.
            const QString title = titleOf(path.mid(1)).toHtmlEscaped();
            body = (u"<!DOCTYPE html><html><head><title>%1</title></head><body>%1</body></html>"_qs)
                       .arg(title)
                       .toUtf8();
        } else {
            // A refused request gets an empty body with Content-Length 0.
            status = "404 Not Found";
        }
        // no-store: showing the window again must not be able to hide a reload behind a cache.
        socket->write("HTTP/1.1 " + status +
                      "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store"
                      "\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
        // Together with Connection: close, every request uses a fresh connection, and the
        // disconnect deletes the socket.
        socket->disconnectFromHost();
    }

    QStringList m_requests;
};

// Stops the run instead of returning null, so callers use the result unchecked.
template<typename T> T *named(QWidget *parent, const char *name)
{
    T *child = parent->findChild<T *>(QLatin1String(name));
    if (!child)
        qFatal("%s has no %s", qPrintable(parent->objectName()), name);
    return child;
}

// False when the window does not become active within the wait's default timeout; used through
// QVERIFY.
bool showAndActivate(QWidget *window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// Flushes pending deferred deletes for all objects, so a window that closed with delete-on-close
// is gone and its QPointer null; a window that was only hidden stays.
template<typename T> bool unloaded(const QPointer<T> &window)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return window.isNull();
}

} // namespace

class TestAboutAndToday : public QObject
{
    Q_OBJECT
private slots:
    void aboutBoxTexts_data();
    void aboutBoxTexts();
    void aboutBoxSaysWhetherEncrypted_data();
    void aboutBoxSaysWhetherEncrypted();
    void aboutBoxUnloads_data();
    void aboutBoxUnloads();
    void todayPageLoadsHiddenAndSurvivesEscape();
    void todayMarksMinimizeAndUnload();
    void todayMenuReturnsToTheTodayPage();
};

void TestAboutAndToday::aboutBoxTexts_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("label2");
    QTest::newRow("network's port")
        << u"irc.velmora.chat"_qs << 6667
        << u"Server Description : - irc.velmora.chat , Port : - 6667"_qs;
    QTest::newRow("other port") << u"127.0.0.1"_qs << 16667
                                << u"Server Description : - 127.0.0.1 , Port : - 16667"_qs;
}

void TestAboutAndToday::aboutBoxTexts()
{
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, label2);

    AboutDialog about(host, quint16(port));
    QCOMPARE(about.objectName(), u"frmabout"_qs);
    QCOMPARE(about.windowTitle(), u"About Velmora Messenger ® Ver 1.0"_qs);
    QCOMPARE(named<QLabel>(&about, "Label2")->text(), label2);
    QVERIFY(!named<QLabel>(&about, "Label1")->text().isEmpty());
    QVERIFY(!named<QLabel>(&about, "Label3")->text().isEmpty());
    // Both images must have a pixmap loaded, not merely exist.
    for (const char *image : {"Image1", "Image2"})
        QVERIFY2(!named<QLabel>(&about, image)->pixmap().isNull(), image);
    auto *ok = named<SableCoolButton>(&about, "ok");
    QCOMPARE(ok->text(), u"OK"_qs);
    QCOMPARE(ok->font().family(), u"Comic Sans MS"_qs);
}

void TestAboutAndToday::aboutBoxSaysWhetherEncrypted_data()
{
    QTest::addColumn<QList<bool>>("shows");
    QTest::addColumn<QString>("label4");
    QTest::newRow("plain") << QList<bool>{false} << u"Connection : - not encrypted"_qs;
    QTest::newRow("TLS") << QList<bool>{true} << u"Connection : - encrypted (TLS)"_qs;
    // Shown first over TLS, then plain, into the same pointer: the label must end on the last
    // call's state.
    QTest::newRow("open box follows the session")
        << QList<bool>{true, false} << u"Connection : - not encrypted"_qs;
}

void TestAboutAndToday::aboutBoxSaysWhetherEncrypted()
{
    QFETCH(QList<bool>, shows);
    QPointer<AboutDialog> box;
    QPointer<AboutDialog> first;
    // showOnce is handed the same QPointer each time; first remembers the box from the first call.
    for (bool encrypted : shows) {
        AboutDialog::showOnce(box, u"irc.velmora.chat"_qs, 6697, encrypted, nullptr);
        first = first ? first : box;
    }
    // The later call must reuse the open box rather than make a second one.
    QCOMPARE(box, first);
    QTEST(named<QLabel>(box, "Label4")->text(), "label4");
    // The box was shown with no parent, so the test deletes it.
    delete box;
}

void TestAboutAndToday::aboutBoxUnloads_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("OK") << false;
    QTest::newRow("Esc") << true;
}

void TestAboutAndToday::aboutBoxUnloads()
{
    QFETCH(bool, escape);

    // Only the host is given; the remaining constructor arguments take their defaults.
    QPointer<AboutDialog> about = new AboutDialog(u"irc.velmora.chat"_qs);
    QVERIFY(showAndActivate(about));
    if (escape)
        QTest::keyClick(about, Qt::Key_Escape);
    else
        QTest::mouseClick(named<SableCoolButton>(about, "ok"), Qt::LeftButton);
    // Either way of closing must delete the dialog, not just hide it.
    QVERIFY(unloaded(about));
}

#ifdef VELMORA_WEB_ENGINE
void TestAboutAndToday::todayPageLoadsHiddenAndSurvivesEscape()
{
    LoopbackWebServer server;
    LinkPages::setBase(server.base());
    const QUrl today = LinkPages::url(LinkPages::Today);
    const QString todayPath = u"/"_qs + LinkPages::fileName(LinkPages::Today);
    // The Today page's address lies directly under the loopback base, so the server sees exactly
    // todayPath.
    QCOMPARE(today.path(), todayPath);

    QPointer<TodayWindow> window = new TodayWindow;
    QCOMPARE(window->objectName(), u"webtoday"_qs);
    QCOMPARE(window->windowTitle(), u"Velmora Today"_qs);
    auto *browser = named<QWebEngineView>(window, "webtoday");
    QSignalSpy loads(browser, &QWebEngineView::loadFinished);

    // The room window loads the page before it shows the window.
    window->navigate(today);
    // The page is loaded while the window is still hidden; the first loadFinished must report
    // success.
    QVERIFY(loads.wait(60000));
    QCOMPARE(loads.takeFirst().value(0).toBool(), true);
    QCOMPARE(browser->url(), today);
    QCOMPARE(browser->title(), LoopbackWebServer::titleOf(LinkPages::fileName(LinkPages::Today)));
    // Exactly one request so far, the baseline for checking that showing again fetches nothing.
    QCOMPARE(server.requests().count(todayPath), 1);

    QVERIFY(showAndActivate(window));
    // Esc reaches the window while the page has the keyboard.
    browser->setFocus();
    // Keys typed into a web view go to its focus proxy when it has one, so Esc is sent there.
    QTest::keyClick(browser->focusProxy() ? browser->focusProxy() : browser, Qt::Key_Escape);
    QTRY_VERIFY(!window->isVisible());
    // Esc hides the window but must not delete it, so the loaded page survives.
    QVERIFY(!unloaded(window));

    QVERIFY(showAndActivate(window));
    QTest::qWait(500); // room for a reload to reach the server, if one were started
    QCOMPARE(server.requests().count(todayPath), 1);
    // Zero because takeFirst already removed the first load from the spy: no new load happened.
    QCOMPARE(loads.count(), 0);
    QCOMPARE(browser->url(), today);
    QCOMPARE(browser->title(), LoopbackWebServer::titleOf(LinkPages::fileName(LinkPages::Today)));

    delete window;
    // Resets the base so later code does not build addresses on this server's dead port.
    LinkPages::setBase(QUrl());
}

#else
void TestAboutAndToday::todayPageLoadsHiddenAndSurvivesEscape()
{
    // Without the web engine the window shows the page's address, and fetches nothing itself.
    LoopbackWebServer server;
    LinkPages::setBase(server.base());
    const QUrl today = LinkPages::url(LinkPages::Today);

    QPointer<TodayWindow> window = new TodayWindow;
    QCOMPARE(window->objectName(), u"webtoday"_qs);
    QCOMPARE(window->windowTitle(), u"Velmora Today"_qs);
    auto *view = named<PageAddressView>(window, "webtoday");
    QList<QUrl> opened;
    // The hook captures addresses the view would give the web browser, so nothing leaves the test.
    view->openInBrowser = [&opened](const QUrl &url) { opened.append(url); };

    window->navigate(today);
    QCOMPARE(view->url(), today);
    QCOMPARE(view->addressText(), today.toDisplayString());

    QVERIFY(showAndActivate(window));
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY(!window->isVisible());
    QVERIFY(!unloaded(window));
    QVERIFY(showAndActivate(window));
    QCOMPARE(view->url(), today);

    // The link hands the address to the web browser.
    emit named<QLabel>(view, "pageaddress")->linkActivated(u"open"_qs);
    QCOMPARE(opened, QList<QUrl>{today});
    QTest::qWait(100);
    // After a short wait the server must have seen no request at all: this view never fetches.
    QVERIFY(server.requests().isEmpty());

    delete window;
    LinkPages::setBase(QUrl());
}

#endif

void TestAboutAndToday::todayMarksMinimizeAndUnload()
{
    QPointer<TodayWindow> window = new TodayWindow;
    QVERIFY(showAndActivate(window));
    // Label2 acts as the minimize mark and Label1 as the close mark.
    auto *minimize = named<QLabel>(window, "Label2");
    auto *close = named<QLabel>(window, "Label1");
    QCOMPARE(minimize->toolTip(), u"Minimize"_qs);
    QCOMPARE(close->toolTip(), u"Close"_qs);

    QTest::mouseClick(minimize, Qt::LeftButton);
    QTRY_VERIFY(window->isMinimized());
    // Minimizing keeps the window alive; only the close mark deletes it.
    QVERIFY(!unloaded(window));

    window->showNormal();
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(unloaded(window));
}

#ifdef VELMORA_WEB_ENGINE
void TestAboutAndToday::todayMenuReturnsToTheTodayPage()
{
    QTemporaryDir settingsDir;
    // The room window reads and writes settings, so they go to a scratch file.
    SettingsStore::setCurrent(SettingsStore(settingsDir.filePath(u"settings.json"_qs)));
    LoopbackWebServer server;
    LinkPages::setBase(server.base());
    const QUrl today = LinkPages::url(LinkPages::Today);
    const QString todayFile = LinkPages::fileName(LinkPages::Today);
    const QString elsewhere = u"elsewhere.html"_qs;
    SessionVariables vars{u"alice"_qs, QString(), u"#velmora"_qs, 0};
    IrcSession session(vars);
    ChannelWindow channel(session);
    // One day between rotations, so only the menu causes loads during the test.
    channel.setLinkRotationInterval(24 * 3600 * 1000); // no timed loads of the page meanwhile

    // However far the user browsed from it, the menu brings the page back, every time.
    for (int choice = 1; choice <= 3; ++choice) {
        channel.menus().today->trigger();
        TodayWindow *window = channel.todayWindow();
        QVERIFY(window && window->isVisible());
        auto *browser = named<QWebEngineView>(window, "webtoday");
        QTRY_COMPARE_WITH_TIMEOUT(browser->title(), LoopbackWebServer::titleOf(todayFile), 60000);
        QCOMPARE(browser->url(), today);
        // Each menu choice makes a fresh request: after choice n the server has seen the page n
        // times.
        QCOMPARE(server.requests().count(u"/"_qs + todayFile), choice);

        // Browsing away means the next choice must navigate back, not just reshow the window.
        browser->setUrl(server.base().resolved(QUrl(elsewhere)));
        QTRY_COMPARE_WITH_TIMEOUT(browser->title(), LoopbackWebServer::titleOf(elsewhere), 60000);
        window->hide();
    }
    LinkPages::setBase(QUrl());
}

#else
void TestAboutAndToday::todayMenuReturnsToTheTodayPage()
{
    QTemporaryDir settingsDir;
    SettingsStore::setCurrent(SettingsStore(settingsDir.filePath(u"settings.json"_qs)));
    // This view only shows addresses, so the base needs no server behind it.
    LinkPages::setBase(QUrl(u"http://127.0.0.1:9/"_qs));
    const QUrl today = LinkPages::url(LinkPages::Today);
    SessionVariables vars{u"alice"_qs, QString(), u"#velmora"_qs, 0};
    IrcSession session(vars);
    ChannelWindow channel(session);
    channel.setLinkRotationInterval(24 * 3600 * 1000); // no timed loads of the page meanwhile

    // Wherever the address was moved, the menu brings the today page back, every time.
    for (int choice = 1; choice <= 3; ++choice) {
        channel.menus().today->trigger();
        TodayWindow *window = channel.todayWindow();
        QVERIFY(window && window->isVisible());
        auto *view = named<PageAddressView>(window, "webtoday");
        QCOMPARE(view->url(), today);
        // Moving the address away means the next menu choice must set it back.
        view->setUrl(QUrl(u"http://127.0.0.1:9/elsewhere.html"_qs));
        QVERIFY(view->url() != today);
        window->hide();
    }
    LinkPages::setBase(QUrl());
}

#endif

int main(int argc, char **argv)
{
    // Chromium will not start sandboxed as root, and a test must not reach beyond loopback.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Appended to any flags already set instead of replacing them.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") +
                " --disable-gpu --disable-background-networking --disable-component-update"
                " --no-proxy-server");
    // A QApplication, since every test here builds widgets.
    QApplication app(argc, argv);
    TestAboutAndToday test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_aboutandtoday.moc"
