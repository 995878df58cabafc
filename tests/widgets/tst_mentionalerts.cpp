/*
 * Runs a room window against a test server fed raw IRC lines and checks how mentions of the user
 * "alice" are handled. Lines naming her are marked highlighted in the room's ChatBuffer. While the
 * window is not active, MentionAlerts also emits alerted, counts unseen mentions in the tray tip,
 * and sends desktop notifications. init replaces the notifier's desktop with a RecordingNotifier
 * that writes into m_sent. Each test gets a fresh room from startRoom and stopRoom over scratch
 * settings. floodIsBounded installs a ManualPaceClock so the notifier's interval ends only when
 * the test advances it.
 */
#include "channel/mentionalerts.h"
#include "chat/chatview.h"
#include "roomwindowfixture.h"
#include "startuptesting.h"
#include "text/chatbuffer.h"
#include "util/paceclock.h"
#ifdef VELMORA_HAVE_DBUS
#include "util/freedesktopnotifier.h"
#endif

#include <QAction>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Every notification asked of the desktop, as "summary|body".
class RecordingNotifier : public DesktopNotifier
{
public:
    // Keeps a reference to the list, so the list must outlive the notifier. Here that list is the
    // fixture's m_sent.
    explicit RecordingNotifier(QStringList &sent) : m_sent(sent) {}
    void notify(const QString &summary, const QString &body) override
    {
        m_sent << summary + u'|' + body;
    }

private:
    QStringList &m_sent;
};

// The tray tip with no mention count. Expected tips append " — N unseen mention(s)" to it.
const QString PlainTip = TrayIcon::tipField(QStringLiteral("--<<|Velmora Messenger|>>--"));

} // namespace

// Room lines that name the user: highlighted in the view, and while the room window is not
// active, an alert, a count in the tray icon's tip and a desktop notification.
class TestMentionAlerts : public QObject, public RoomWindowFixture
{
    Q_OBJECT
private slots:
    void initTestCase() { useScratchSettings(); }
    void init();
    void cleanup() { stopRoom(); }
    void mentionWhileAway();
    void mentionWhileActive();
    void notificationsSwitchedOffAndRemembered();
    void floodIsBounded();
    void highlightIsDrawn();
#ifdef VELMORA_HAVE_DBUS
    void notificationBodyIsPlainAndBounded_data();
    void notificationBodyIsPlainAndBounded();
#endif

private:
    void leaveWindow();
    QAction *notifySwitch()
    {
        return child<QAction>("mnunotifymentions");
    }

    // Shown only to take focus away from the room window.
    QWidget m_otherWindow;
    QStringList m_sent;
};

void TestMentionAlerts::init()
{
    startRoom();
    m_sent.clear();
    // This runs after startRoom because it needs the window that startRoom creates. It runs before
    // any line arrives, so every notification is recorded.
    m_window->mentionAlerts().notifier().setDesktop(std::make_unique<RecordingNotifier>(m_sent));
}

// Another window of the program takes the focus, as when the user works elsewhere.
void TestMentionAlerts::leaveWindow()
{
    QVERIFY(startuptest::showActive(&m_otherWindow));
    // QTRY waits because the change of active window reaches the room window through the event
    // loop.
    QTRY_VERIFY(!m_window->isActiveWindow());
}

void TestMentionAlerts::mentionWhileAway()
{
    leaveWindow();
    QSignalSpy alerts(&m_window->mentionAlerts(), &MentionAlerts::alerted);
    ChatBuffer &room = *m_window->roomView()->buffer();
    const int first = room.lineCount();
    // Only the first line counts as a mention: the match ignores case, skips the user's own echo
    // and skips "malice". The private line does not reach the room buffer, as the count of three
    // shows.
    m_server->exchange(":bob!b@h PRIVMSG #velmora :hi Alice!\r\n"
                       ":alice!a@h PRIVMSG #velmora :alice echoed\r\n"
                       ":bob!b@h PRIVMSG #velmora :malice\r\n"
                       ":bob!b@h PRIVMSG alice :alice, in private\r\n");
    QTRY_COMPARE(room.lineCount(), first + 3);
    QCOMPARE(room.isHighlighted(first), true);
    QCOMPARE(room.isHighlighted(first + 1), false);
    QCOMPARE(room.isHighlighted(first + 2), false);
    QCOMPARE(alerts.count(), 1);
    QCOMPARE(m_sent, QStringList{u"bob|hi Alice!"_qs});
    // One mention gives the singular wording.
    QCOMPARE(m_tray->toolTip(), PlainTip + u" \u2014 1 unseen mention"_qs);

    // A CTCP ACTION that names the user counts as a mention too and raises the tip to two.
    m_server->exchange(":bob!b@h PRIVMSG #velmora :\x01"
                       "ACTION pokes alice\x01\r\n");
    QTRY_COMPARE(m_tray->toolTip(), PlainTip + u" \u2014 2 unseen mentions"_qs);

    m_window->activateWindow();
    QTRY_VERIFY(m_window->isActiveWindow());
    // Activating the window marks every mention seen and clears the count from the tip.
    QCOMPARE(m_window->mentionAlerts().unseen(), 0);
    QCOMPARE(m_tray->toolTip(), PlainTip);
}

void TestMentionAlerts::mentionWhileActive()
{
    QVERIFY(startuptest::showActive(m_window.get()));
    QSignalSpy alerts(&m_window->mentionAlerts(), &MentionAlerts::alerted);
    ChatBuffer &room = *m_window->roomView()->buffer();
    m_server->exchange(":bob!b@h PRIVMSG #velmora :alice: look\r\n");
    // A mention is highlighted even while the window is active, but it raises no alert,
    // notification or count.
    QTRY_VERIFY(room.lineCount() > 0 && room.isHighlighted(room.lineCount() - 1));
    QCOMPARE(alerts.count(), 0);
    QCOMPARE(m_sent, QStringList());
    QCOMPARE(m_tray->toolTip(), PlainTip);
}

void TestMentionAlerts::notificationsSwitchedOffAndRemembered()
{
    QVERIFY(notifySwitch()->isCheckable());
    // The switch starts on when nothing is stored.
    QCOMPARE(notifySwitch()->isChecked(), true); // on until the user says otherwise
    notifySwitch()->trigger();
    // Switching it off stores "0" under Store/notifymentions at once.
    QCOMPARE(loadSetting(u"Store"_qs, u"notifymentions"_qs).toString(), u"0"_qs);

    leaveWindow();
    QSignalSpy alerts(&m_window->mentionAlerts(), &MentionAlerts::alerted);
    m_server->exchange(":bob!b@h PRIVMSG #velmora :alice?\r\n");
    QTRY_COMPARE(alerts.count(), 1); // the task bar and the tip still tell
    QCOMPARE(m_sent, QStringList());

    stopRoom();
    startRoom();
    // After the room restarts, the stored "0" is read back and the switch stays off.
    QCOMPARE(notifySwitch()->isChecked(), false);
    notifySwitch()->trigger();
    QCOMPARE(loadSetting(u"Store"_qs, u"notifymentions"_qs).toString(), u"1"_qs);
}

void TestMentionAlerts::floodIsBounded()
{
    // The interval ends when the test says, however long the flood takes to read.
    ManualPaceClock clock;
    // The minimum gap between notifications is set to 300 units of the manual clock.
    m_window->mentionAlerts().notifier().setInterval(300);
    leaveWindow();
    QByteArray flood;
    for (int i = 0; i < 1000; ++i)
        flood += ":bob!b@h PRIVMSG #velmora :alice " + QByteArray::number(i) + "\r\n";
    m_server->exchange(flood);
    // The unseen count stops at CountedMentions, and the tip shows it as "99+".
    QTRY_COMPARE(m_window->mentionAlerts().unseen(), int(MentionAlerts::CountedMentions));
    QCOMPARE(m_tray->toolTip(), PlainTip + u" \u2014 99+ unseen mentions"_qs);
    // Only the first mention goes out at once. The rest are held for the interval.
    QCOMPARE(m_sent, QStringList{u"bob|alice 0"_qs});
    clock.advance(299);
    QCOMPARE(m_sent.size(), 1);
    // The rest go out as one when the interval ends, and nothing more follows.
    clock.advance(1);
    QCOMPARE(m_sent.size(), 2);
    // The held mentions go out as one summary that carries the last one: its sender and text.
    QCOMPARE(m_sent.last(), u"99+ more mentions|bob: alice 999"_qs);
    clock.advance(10 * 300);
    // Ten more intervals pass with nothing sent, because nothing is left to send.
    QCOMPARE(m_sent.size(), 2);

    // A single mention held back goes out as itself.
    m_server->exchange(":ann!b@h PRIVMSG #velmora :alice one\r\n");
    // The interval has ended, so a new mention goes out immediately.
    QCOMPARE(m_sent.size(), 3);
    m_server->exchange(":ann!b@h PRIVMSG #velmora :alice two\r\n");
    // A second mention within the interval is held.
    QCOMPARE(m_sent.size(), 3);
    clock.advance(300);
    QCOMPARE(m_sent.size(), 4);
    // A single held mention is sent with its own sender and text, not as a summary.
    QCOMPARE(m_sent.mid(2), (QStringList{u"ann|alice one"_qs, u"ann|alice two"_qs}));
}

void TestMentionAlerts::highlightIsDrawn()
{
    ChatView *view = m_window->roomView();
    ChatBuffer &room = *view->buffer();
    m_server->exchange(":bob!b@h PRIVMSG #velmora :plain\r\n:bob!b@h PRIVMSG #velmora :alice!\r\n");
    QTRY_VERIFY(room.lineCount() >= 2 && room.lineText(room.lineCount() - 1).endsWith(u"alice!"));
    const int mention = room.lineCount() - 1;
    QTRY_VERIFY(!view->lineRect(mention).isNull());
    const QImage shot = view->viewport()->grab().toImage();
    const auto colourAt = [&](int line) {
        const QRect rect = view->lineRect(line);
        // The pixel is sampled two pixels inside the line's right edge, at its vertical centre.
        return shot.pixelColor(rect.right() - 2, rect.center().y());
    };
    // An ordinary line has a white background there.
    QCOMPARE(colourAt(mention - 1), QColor(Qt::white));
    const QColor highlight = colourAt(mention);
    // The mention's background must differ from white and still be light, with lightness over 200.
    // On failure, its colour name is printed.
    QVERIFY2(highlight != QColor(Qt::white) && highlight.lightness() > 200,
             qPrintable(highlight.name()));
}

#ifdef VELMORA_HAVE_DBUS
void TestMentionAlerts::notificationBodyIsPlainAndBounded_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("sent");
    QTest::newRow("plain") << "hi alice"
                           << "hi alice";
    QTest::newRow("markup escaped") << "<b>alice</b> & co"
                                    << "&lt;b&gt;alice&lt;/b&gt; &amp; co";
    // A 400-character body is cut to 300 characters followed by an ellipsis.
    QTest::newRow("cut") << QString(400, u'a') << QString(300, u'a') + QChar(0x2026);
}

void TestMentionAlerts::notificationBodyIsPlainAndBounded()
{
    QFETCH(QString, body);
    QTEST(FreedesktopNotifier::bodyText(body), "sent");
}
#endif

QTEST_MAIN(TestMentionAlerts)
#include "tst_mentionalerts.moc"
