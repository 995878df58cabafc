/*
 * Checks two reading settings of the room window against a live fake server: the timestamp switch
 * and the text zoom. Each test starts a fresh room in `init` and stops it in `cleanup`, and all of
 * them share one scratch settings store set up once in `initTestCase`. The timestamp test sends
 * lines before and after toggling, then reads the last buffer line for a leading "[hh:mm] " stamp.
 * The zoom tests act through keys, the wheel and direct calls on the shared `ChatZoom`. They
 * compare drawn line heights against those measured at the starting size.
 */
#include "chat/chatview.h"
#include "chat/chatzoom.h"
#include "roomwindowfixture.h"
#include "text/chatbuffer.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QWheelEvent>

// How the conversations read: times in front of the lines and the size of the text, each set
// from the room window and kept for the next start.
class TestReadingSettings : public QObject, private RoomWindowFixture
{
    Q_OBJECT
private slots:
    void initTestCase() { useScratchSettings(); }
    void init() { startRoom(); }
    void cleanup()
    {
        // `ChatZoom` is one shared instance that outlives each room, so it is reset here.
        // Otherwise a size left by one test would be the starting size of the next.
        ChatZoom::instance().reset();
        stopRoom();
    }
    void timestampsInEveryViewAndRemembered();
    void zoomKeysScaleTheConversationViews();
    void ctrlWheelZoomsAndPlainWheelScrolls();

private:
    ChatView *privateView(const QByteArray &line);
    // The height of a view's newest line as drawn; 0 when it has none.
    static int newestLineHeight(const ChatView *view)
    {
        const int count = view->buffer() ? view->buffer()->lineCount() : 0;
        return count > 0 ? view->lineRect(count - 1).height() : 0;
    }
};

// Sends one server line and polls until a visible private window's `ChatView` holds more than one
// line. When several such windows are visible, the last one found is kept. It returns nullptr if
// none is ready within `qWaitFor`'s timeout, and callers `QVERIFY` that.
ChatView *TestReadingSettings::privateView(const QByteArray &line)
{
    m_server->send(line);
    ChatView *found = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->objectName() == u"frmprvmsg"_qs && window->isVisible())
                found = window->findChild<ChatView *>();
        }
        return found && found->buffer() && found->buffer()->lineCount() > 1;
    });
    return shown ? found : nullptr;
}

void TestReadingSettings::timestampsInEveryViewAndRemembered()
{
    QAction *toggle = m_window->menus().timestamps;
    QCOMPARE(toggle->objectName(), u"mnutimestamps"_qs);
    QCOMPARE(toggle->text(), u"Show &Timestamps"_qs);
    QVERIFY(m_window->menus().settings->actions().contains(toggle));
    QVERIFY(!toggle->isChecked());

    // Matches a stamp such as "[14:05] " only at the very start of a line, so a time inside the
    // message text does not count.
    const QRegularExpression stamped(u"^\\[\\d\\d:\\d\\d\\] "_qs);
    ChatBuffer &room = m_session->roomBuffer();
    m_server->send(":bob!b@h PRIVMSG #velmora :before\r\n");
    // The check waits for "before" to arrive, so the later check on an unstamped line is made
    // against this message and not an older one.
    QTRY_VERIFY(room.lineCount() > 0 && room.lineText(room.lineCount() - 1).contains(u"before"));
    QVERIFY(!stamped.match(room.lineText(room.lineCount() - 1)).hasMatch());

    toggle->trigger();
    m_server->send(":bob!b@h PRIVMSG #velmora :after\r\n");
    QTRY_VERIFY(room.lineText(room.lineCount() - 1).contains(u"after"));
    QVERIFY(stamped.match(room.lineText(room.lineCount() - 1)).hasMatch());
    // A private conversation opened after the switch is set must stamp its lines too, not only the
    // room buffer.
    const ChatView *conversationView = privateView(":carol!c@h PRIVMSG alice :psst\r\n");
    QVERIFY(conversationView);
    const ChatBuffer *conversation = conversationView->buffer();
    const QString said = conversation->lineText(conversation->lineCount() - 1);
    QVERIFY2(stamped.match(said).hasMatch() && said.contains(u"psst"), qPrintable(said));

    {
        ChannelWindow another(*m_session);
        QVERIFY(another.menus().timestamps->isChecked());
    }
    toggle->trigger();
    m_server->send(":bob!b@h PRIVMSG #velmora :later\r\n");
    QTRY_VERIFY(room.lineText(room.lineCount() - 1).contains(u"later"));
    QVERIFY(!stamped.match(room.lineText(room.lineCount() - 1)).hasMatch());
    // A window built after turning it off must come up unchecked, which shows the off state was
    // written back as well.
    ChannelWindow afterwards(*m_session);
    QVERIFY(!afterwards.menus().timestamps->isChecked());
}

void TestReadingSettings::zoomKeysScaleTheConversationViews()
{
    ChatView *roomView = m_window->roomView();
    // The topic also uses a `ChatView`; it is measured only to check that zoom leaves its height
    // alone.
    auto *topic = child<ChatView>("rtbtopic");
    QVERIFY(topic);
    m_server->send(":srv 332 alice #velmora :the topic\r\n"
                   ":bob!b@h PRIVMSG #velmora :hello\r\n");
    ChatView *conversation = privateView(":carol!c@h PRIVMSG alice :psst\r\n");
    QVERIFY(conversation);
    auto *input = child<QLineEdit>("dataout");
    m_window->activateWindow();
    input->setFocus();
    // The zoom keys are sent to the line edit, so focus must really be there before the presses
    // are judged.
    QTRY_COMPARE(QApplication::focusWidget(), input);

    // Heights are 0 until a view has a drawn line, so both views must first show their messages to
    // give a baseline.
    QTRY_VERIFY(newestLineHeight(roomView) > 0 && newestLineHeight(conversation) > 0);
    const int roomHeight = newestLineHeight(roomView);
    const int privateHeight = newestLineHeight(conversation);
    const int topicHeight = topic->height();

    QTest::keyClick(input, Qt::Key_Plus, Qt::ControlModifier);
    // Both Ctrl+Plus and Ctrl+= zoom in, and together the two presses bring the shared size to 125
    // percent.
    QTest::keyClick(input, Qt::Key_Equal, Qt::ControlModifier); // Ctrl+plus without Shift
    QCOMPARE(ChatZoom::instance().percent(), 125);
    QVERIFY(newestLineHeight(roomView) > roomHeight);
    QVERIFY(newestLineHeight(conversation) > privateHeight);
    QCOMPARE(topic->height(), topicHeight);
    QCOMPARE(input->text(), QString()); // the keys typed nothing
    // The new size is stored at once under Store/chatzoom, as the text "125".
    QCOMPARE(loadSetting(u"Store"_qs, u"chatzoom"_qs).toString(), u"125"_qs);

    // Four Ctrl+Minus presses go from 125 to below the starting size. Ctrl+0 must then give back
    // the exact starting heights in both views, not just similar ones.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(input, Qt::Key_Minus, Qt::ControlModifier);
    QVERIFY(newestLineHeight(roomView) < roomHeight);
    QTest::keyClick(input, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(newestLineHeight(roomView), roomHeight);
    QCOMPARE(newestLineHeight(conversation), privateHeight);

    // Bounded both ways: a held key stops at the largest and smallest size.
    for (int i = 0; i < 30; ++i)
        ChatZoom::instance().zoomIn();
    QCOMPARE(ChatZoom::instance().percent(), 300);
    for (int i = 0; i < 30; ++i)
        ChatZoom::instance().zoomOut();
    QCOMPARE(ChatZoom::instance().percent(), 50);
    // A stored size that is no step, or no number, is read as the nearest step or as none.
    ChatZoom::instance().setPercent(137);
    QCOMPARE(ChatZoom::instance().percent(), 125);
}

void TestReadingSettings::ctrlWheelZoomsAndPlainWheelScrolls()
{
    ChatView *view = m_window->roomView();
    QByteArray lines;
    // A hundred lines are enough to give the view a scroll range, so the bar's maximum is above 0.
    for (int i = 0; i < 100; ++i)
        lines += ":bob!b@h PRIVMSG #velmora :line " + QByteArray::number(i) + "\r\n";
    m_server->send(lines);
    QScrollBar *bar = view->verticalScrollBar();
    // The view must have settled at the bottom before the wheel is tried, or the "still at
    // maximum" check would prove nothing.
    QTRY_VERIFY(bar->maximum() > 0 && bar->value() == bar->maximum());
    const auto wheel = [view](Qt::KeyboardModifiers modifiers) {
        const QPointF pos(10, 10);
        // A vertical angle delta of 120 is one wheel notch upward. Only the modifiers differ
        // between the two calls.
        QWheelEvent event(pos, view->viewport()->mapToGlobal(pos), QPoint(), QPoint(0, 120),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view->viewport(), &event);
    };
    wheel(Qt::ControlModifier);
    // One Ctrl notch from the reset size gives 110. The event is taken as zoom, not scroll, so the
    // bar stays at its maximum.
    QCOMPARE(ChatZoom::instance().percent(), 110);
    QCOMPARE(bar->value(), bar->maximum()); // still following the newest line
    // Without Ctrl the same notch leaves the zoom at 110 and scrolls up, which moves the bar off
    // its maximum.
    wheel(Qt::NoModifier);
    QCOMPARE(ChatZoom::instance().percent(), 110);
    QVERIFY(bar->value() < bar->maximum());
}

QTEST_MAIN(TestReadingSettings)
#include "tst_readingsettings.moc"
