#include "private/conversationwindow.h"
#include "private/conversationwindows.h"
#include "roomwindowfixture.h"

#include <QApplication>
#include <QScreen>
#include <QtTest>

// On a screen made small by a scale factor (the offscreen screen of 800x600 at scale 2 leaves
// 400x300), every window opens inside the screen's available area.
class TestWindowFit : public QObject, private RoomWindowFixture
{
    Q_OBJECT
private slots:
    void init()
    {
        useScratchSettings();
        startRoom();
    }
    void cleanup() { stopRoom(); }
    void windowsFitTheScreen();
};

void TestWindowFit::windowsFitTheScreen()
{
    const QRect area = m_window->screen()->availableGeometry();
    QVERIFY2(area.height() < m_window->twips().toPixelsY(ChannelLayout::MinimumHeight),
             "the screen must be smaller than the room window's design");
    QVERIFY(area.contains(m_window->frameGeometry()));
    QVERIFY(m_window->minimumHeight() <= area.height());

    ConversationWindows &privates = m_window->conversations();
    privates.open(0, u"bob"_qs);
    ConversationWindow *window = privates.existing(0);
    QVERIFY(window && window->isVisible());
    QVERIFY(area.contains(window->frameGeometry()));
}

int main(int argc, char **argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestWindowFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowfit.moc"
