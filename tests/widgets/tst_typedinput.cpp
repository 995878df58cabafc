#include "chat/chatview.h"
#include "platform/conversationlogfile.h"
#include "platform/conversationlogs.h"
#include "private/conversationwindow.h"
#include "roomwindowfixture.h"

#include <QLineEdit>

// Commands typed in the real room window's and a private window's input boxes, sent with
// Enter to a server that shows every byte the client writes, with the room logged to disk.
class TestTypedInput : public QObject, private RoomWindowFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void actionFromTheRoom();
    void servicesPasswordNeverShownOrLogged();
    void unknownCommandSendsNothing();
    void commandsInAPrivateWindow();
    void localCommandsWorkOffline();

private:
    QLineEdit *roomInput() { return child<QLineEdit>("dataout"); }
    void type(QLineEdit *input, const QString &text)
    {
        input->setFocus();
        input->setText(text);
        QTest::keyClick(input, Qt::Key_Return);
    }
    QByteArray sent() { return m_server->exchange(QByteArray()); }
    static QString viewText(const ChatBuffer &view)
    {
        QStringList lines;
        for (int i = 0; i < view.lineCount(); ++i)
            lines << view.lineText(i);
        return lines.join(u'\n');
    }
    QString roomLog() const
    {
        QFile file(m_logDir.filePath(ConversationLogFile::roomFileName()));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    ConversationWindow *conversationWindowWith(const QString &partner) const
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *window = qobject_cast<ConversationWindow *>(widget);
            if (window && window->isVisible() && window->partner() == partner)
                return window;
        }
        return nullptr;
    }

    QTemporaryDir m_logDir;
    std::unique_ptr<ConversationLogs> m_logs;
};

void TestTypedInput::init()
{
    useScratchSettings();
    startRoom();
    m_logs = std::make_unique<ConversationLogs>(m_logDir.path());
    QString error;
    QVERIFY2(m_logs->openRoomLog(&error), qPrintable(error));
    m_session->keepLogsIn(*m_logs);
}

void TestTypedInput::cleanup()
{
    stopRoom();
    m_logs.reset();
}

void TestTypedInput::actionFromTheRoom()
{
    type(roomInput(), u"/me waves"_qs);
    QCOMPARE(sent(), QByteArray("PRIVMSG #velmora :\x01"
                                "ACTION waves\x01\n"));
    QVERIFY(viewText(m_session->roomBuffer()).endsWith(u"* alice waves"_qs));
    QCOMPARE(roomInput()->text(), QString());

    // "//" sends the line as a message with one "/"; a leading blank sends it as typed.
    type(roomInput(), u"//me too"_qs);
    QVERIFY(sent().endsWith("PRIVMSG #velmora :/me too\n"));
    type(roomInput(), u" /me three"_qs);
    QVERIFY(sent().endsWith("PRIVMSG #velmora : /me three\n"));
}

void TestTypedInput::servicesPasswordNeverShownOrLogged()
{
    type(roomInput(), u"/msg NickServ identify hunter22"_qs);
    type(roomInput(), u"/quote PASS hunter22"_qs);
    QCOMPARE(sent(), QByteArray("PRIVMSG NickServ :identify hunter22\nPASS hunter22\n"));
    const QString shown = viewText(m_session->roomBuffer());
    QVERIFY(shown.contains(u"/msg NickServ identify ****"_qs));
    QVERIFY(shown.contains(u"/quote PASS ****"_qs));
    QVERIFY(!shown.contains(u"hunter22"_qs));
    const QString logged = roomLog();
    QVERIFY(logged.contains(u"identify ****"_qs));
    QVERIFY(!logged.contains(u"hunter22"_qs));
}

void TestTypedInput::unknownCommandSendsNothing()
{
    type(roomInput(), u"/xyz hello"_qs);
    QCOMPARE(sent(), QByteArray());
    QVERIFY(viewText(m_session->roomBuffer())
                .endsWith(u"*** Unknown command /xyz: /help lists the commands; start with // "
                          "to send a line beginning with /"_qs));
    // The line stays for the user to mend.
    QCOMPARE(roomInput()->text(), u"/xyz hello"_qs);

    type(roomInput(), u"/kick"_qs);
    QCOMPARE(sent(), QByteArray());
    QVERIFY(viewText(m_session->roomBuffer()).endsWith(u"*** Usage: /kick NICK [REASON]"_qs));
}

void TestTypedInput::commandsInAPrivateWindow()
{
    type(roomInput(), u"/msg bob hi there"_qs);
    QCOMPARE(sent(), QByteArray("PRIVMSG bob :hi there\n"));
    ConversationWindow *window = nullptr;
    QTRY_VERIFY((window = conversationWindowWith(u"bob"_qs)));
    const int slot = m_session->conversations().findSlot(u"bob"_qs);
    QVERIFY(slot >= 0);
    const ChatBuffer &view = m_session->conversations().view(slot);
    QVERIFY(viewText(view).contains(u"hi there"_qs));
    QVERIFY(!viewText(m_session->roomBuffer()).contains(u"hi there"_qs));

    // In the private window an action goes to the partner; room commands still name the room.
    type(window->inputBox(), u"/me waves"_qs);
    type(window->inputBox(), u"/kick rover"_qs);
    QCOMPARE(sent(), QByteArray("PRIVMSG bob :\x01"
                                "ACTION waves\x01\nKICK #velmora rover\n"));
    QVERIFY(viewText(view).contains(u"* alice waves"_qs));

    // A second /query uses the same window.
    type(roomInput(), u"/query BOB"_qs);
    QCOMPARE(m_session->conversations().findSlot(u"BOB"_qs), slot);

    // Typed to NickServ's own window, the password is masked there too.
    type(roomInput(), u"/query NickServ"_qs);
    ConversationWindow *services = nullptr;
    QTRY_VERIFY((services = conversationWindowWith(u"NickServ"_qs)));
    type(services->inputBox(), u"identify hunter22"_qs);
    QCOMPARE(sent(), QByteArray("PRIVMSG NickServ :identify hunter22\n"));
    const ChatBuffer &servicesView =
        m_session->conversations().view(m_session->conversations().findSlot(u"NickServ"_qs));
    QVERIFY(viewText(servicesView).contains(u"identify ****"_qs));
    QVERIFY(!viewText(servicesView).contains(u"hunter22"_qs));
}

void TestTypedInput::localCommandsWorkOffline()
{
    type(roomInput(), u"/ignore Rover"_qs);
    QVERIFY(m_session->blockedNicks().isBlocked(u"rover"));
    type(roomInput(), u"/unignore ROVER"_qs);
    QVERIFY(!m_session->blockedNicks().isBlocked(u"rover"));

    type(roomInput(), u"/quit gone home"_qs);
    QVERIFY(m_server->receivedUntil("QUIT :gone home\n").endsWith("QUIT :gone home\n"));
    QTRY_VERIFY(!m_session->isConnected());

    // Sends are refused while not connected; the line stays in the box.
    type(roomInput(), u"/whois bob"_qs);
    QVERIFY(viewText(m_session->roomBuffer()).endsWith(u"you are not connected to the server."_qs));
    QCOMPARE(roomInput()->text(), u"/whois bob"_qs);

    // Help and clear need no server.
    type(roomInput(), u"/help"_qs);
    QVERIFY(viewText(m_session->roomBuffer()).contains(u"/quote LINE, /raw"_qs));
    QCOMPARE(roomInput()->text(), QString());
    type(roomInput(), u"/clear"_qs);
    QCOMPARE(m_session->roomBuffer().lineCount(), 0);
}

QTEST_MAIN(TestTypedInput)
#include "tst_typedinput.moc"
