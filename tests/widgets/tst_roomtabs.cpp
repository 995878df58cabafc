#include "channel/roomtabs.h"
#include "chat/chatview.h"
#include "roomwindowfixture.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>

// Several rooms in the one room window: the tabs above the room view, what they count while a
// room is not shown, switching with the mouse and the keys, leaving from a tab, and the rooms
// joined again at the next start when the user asks.
class TestRoomTabs : public QObject, private RoomWindowFixture
{
    Q_OBJECT
private slots:
    void initTestCase() { useScratchSettings(); }
    void init();
    void cleanup() { stopRoom(); }

    void titleNamesTheRoomTheLoginChose();
    void tabsShowOnlyWithSeveralRooms();
    void hiddenRoomsCountLinesAndMentions();
    void keysSwitchRooms();
    void closingATabLeavesTheRoom();
    void roomsAreRememberedOnlyWhenAsked();

private:
    RoomTabs *tabs() { return m_window->roomTabs(); }
    Room &room(const char16_t *name) { return *m_session->rooms().find(name); }
};

// Signed in and in "#velmora", and, as a bouncer would do it, in "#b" too.
void TestRoomTabs::init()
{
    startRoom();
    m_server->send(":srv 001 alice :Welcome\r\n:srv 376 alice :End\r\n");
    const QByteArray signIn = m_server->receivedUntil("JOIN #velmora");
    QVERIFY2(signIn.contains("JOIN #velmora"), signIn.constData());
    QVERIFY(tabs()->isHidden());
    QVERIFY(m_window->windowTitle().startsWith(u"#velmora - "_qs));
    m_server->send(":alice!a@h JOIN :#velmora\r\n:srv 353 alice = #velmora :alice bob dave\r\n"
                   ":srv 366 alice #velmora :End\r\n"
                   ":alice!a@h JOIN :#b\r\n:srv 353 alice = #b :alice carol\r\n"
                   ":srv 366 alice #b :End\r\n");
    QTRY_COMPARE(m_session->rooms().count(), 2);
    QTRY_COMPARE(room(u"#b").members().count(), 2);
}

// The room window is made before the login's room reaches the session, as at a real start.
void TestRoomTabs::titleNamesTheRoomTheLoginChose()
{
    SessionVariables vars(QStringLiteral("carol"), QString(), QString());
    IrcSession session(vars);
    session.setServer(QStringLiteral("127.0.0.1"), m_server->port());
    ChannelWindow window(session, m_tray.get());
    vars.signIn(QStringLiteral("carol"), QString(), QStringLiteral("#lobby"));
    session.connectToServer();
    QVERIFY2(window.windowTitle().startsWith(u"#lobby - "_qs), qPrintable(window.windowTitle()));
    session.closeConnection();
}

void TestRoomTabs::tabsShowOnlyWithSeveralRooms()
{
    QVERIFY(tabs()->isVisible());
    QCOMPARE(tabs()->count(), 2);
    QCOMPARE(tabs()->tabText(0), u"#velmora"_qs);
    QTRY_COMPARE(tabs()->tabText(1), u"#b (1)"_qs); // its own join line, not read yet
    QCOMPARE(tabs()->currentIndex(), 0);
    // The tabs take the top of the room view's place; the view shows the shown room only.
    ChatView *view = m_window->roomView();
    QVERIFY(tabs()->geometry().bottom() < view->geometry().top());
    QCOMPARE(tabs()->geometry().left(), view->geometry().left());
    QCOMPARE(view->buffer(), &room(u"#velmora").buffer());

    tabs()->setCurrentIndex(1);
    QCOMPARE(m_session->room().name(), u"#b"_qs);
    QCOMPARE(view->buffer(), &room(u"#b").buffer());
    QCOMPARE(child<QListView>("lstnicks")->model(), &room(u"#b").members());
    QCOMPARE(child<QLabel>("lblusers")->text(), u"Total Users = [2]"_qs);
    QVERIFY(m_window->windowTitle().startsWith(u"#b - "_qs));
    // What the user types goes to the room shown.
    auto *input = child<QLineEdit>("dataout");
    input->setText(u"hello b"_qs);
    QTest::keyClick(input, Qt::Key_Return);
    QVERIFY(m_server->receivedUntil("PRIVMSG #b :").contains("PRIVMSG #b :"));
}

void TestRoomTabs::hiddenRoomsCountLinesAndMentions()
{
    m_server->send(":carol!c@h PRIVMSG #b :one\r\n:carol!c@h PRIVMSG #b :alice, two\r\n"
                   ":bob!b@h PRIVMSG #velmora :shown\r\n");
    QTRY_COMPARE(tabs()->unreadLines(1), 3);
    QCOMPARE(tabs()->mentions(1), 1);
    QTRY_COMPARE(tabs()->tabText(1), u"#b (3) @1"_qs);
    QVERIFY(tabs()->tabTextColor(1).isValid());
    const ChatBuffer &shown = room(u"#velmora").buffer();
    QTRY_VERIFY(shown.lineText(shown.lineCount() - 1).contains(u"shown"));
    QCOMPARE(tabs()->unreadLines(0), 0); // the shown room counts nothing
    QCOMPARE(tabs()->tabText(0), u"#velmora"_qs);

    tabs()->setCurrentIndex(1);
    QCOMPARE(tabs()->tabText(1), u"#b"_qs);
    // The marker stands above the first of the lines not read.
    const ChatBuffer &b = room(u"#b").buffer();
    QCOMPARE(m_window->roomView()->unreadMarkerLine(), b.lineCount() - 3);
    QCOMPARE(tabs()->unreadLines(1), 0);
    QVERIFY(!tabs()->tabTextColor(1).isValid());
}

void TestRoomTabs::keysSwitchRooms()
{
    m_session->requestJoin(u"#c"_qs);
    m_server->send(":alice!a@h JOIN :#c\r\n");
    QTRY_COMPARE(m_session->room().name(), u"#c"_qs); // asked for: shown
    auto *input = child<QLineEdit>("dataout");
    input->setFocus();
    struct Step
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char16_t *shown;
    };
    const Step steps[] = {{Qt::Key_Tab, Qt::ControlModifier, u"#velmora"},
                          {Qt::Key_Tab, Qt::ControlModifier, u"#b"},
                          {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, u"#velmora"},
                          {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, u"#c"},
                          {Qt::Key_2, Qt::AltModifier, u"#b"},
                          {Qt::Key_9, Qt::AltModifier, u"#b"}, // no ninth room
                          {Qt::Key_1, Qt::AltModifier, u"#velmora"}};
    for (const Step &step : steps) {
        QTest::keyClick(input, step.key, step.modifiers);
        QCOMPARE(m_session->room().name(), QString::fromUtf16(step.shown));
        QCOMPARE(tabs()->currentIndex(), m_session->rooms().currentIndex());
    }
    QVERIFY(input->hasFocus());
}

void TestRoomTabs::closingATabLeavesTheRoom()
{
    m_server->clearReceived();
    emit tabs()->tabCloseRequested(1);
    const QByteArray sent = m_server->receivedUntil("PART #b");
    QVERIFY2(sent.contains("PART #b"), sent.constData());
    QCOMPARE(m_session->rooms().count(), 2); // until the server says so
    m_server->send(":alice!a@h PART #b\r\n");
    QTRY_COMPARE(m_session->rooms().count(), 1);
    QCOMPARE(tabs()->count(), 1);
    QVERIFY(tabs()->isHidden());
    QCOMPARE(m_window->roomView()->buffer(), &room(u"#velmora").buffer());

    // Leaving the room shown shows its neighbour in every view.
    m_session->requestJoin(u"#c"_qs);
    m_server->send(":alice!a@h JOIN :#c\r\n:srv 353 alice = #c :alice zed\r\n");
    QTRY_COMPARE(m_session->room().name(), u"#c"_qs);
    QTRY_COMPARE(m_session->members().count(), 2);
    m_server->send(":alice!a@h PART #c\r\n");
    QTRY_COMPARE(m_session->rooms().count(), 1);
    QCOMPARE(m_window->roomView()->buffer(), &room(u"#velmora").buffer());
    QCOMPARE(child<QListView>("lstnicks")->model(), &room(u"#velmora").members());
    QCOMPARE(child<QListView>("lstnicks")->model()->rowCount(), 3);
    QVERIFY(m_window->windowTitle().startsWith(u"#velmora - "_qs));
}

void TestRoomTabs::roomsAreRememberedOnlyWhenAsked()
{
    QAction *toggle = m_window->menus().rejoinRooms;
    QCOMPARE(toggle->objectName(), u"mnurejoinrooms"_qs);
    QCOMPARE(QString(toggle->text()).remove(u'&'), u"Rejoin these rooms next time"_qs);
    QVERIFY(m_window->menus().settings->actions().contains(toggle));
    QVERIFY(!toggle->isChecked());

    auto nextStart = [this] {
        SessionVariables vars{u"alice"_qs, QString(), u"#velmora"_qs, 0};
        IrcSession session(vars);
        ChannelWindow window(session);
        return session.rooms().names();
    };
    QCOMPARE(nextStart(), QStringList{u"#velmora"_qs});

    toggle->trigger();
    QCOMPARE(nextStart(), (QStringList{u"#velmora"_qs, u"#b"_qs}));
    m_session->requestJoin(u"#c"_qs);
    m_server->send(":alice!a@h JOIN :#c\r\n");
    QTRY_COMPARE(m_session->rooms().count(), 3);
    QCOMPARE(nextStart(), (QStringList{u"#velmora"_qs, u"#b"_qs, u"#c"_qs}));

    toggle->trigger();
    QCOMPARE(nextStart(), QStringList{u"#velmora"_qs});
}

QTEST_MAIN(TestRoomTabs)
#include "tst_roomtabs.moc"
