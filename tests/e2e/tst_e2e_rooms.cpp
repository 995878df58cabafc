#include "irc/ircsession.h"
#include "session/sessionvariables.h"
#include "support/ircclient.h"
#include "support/ircnetwork.h"
#include "support/sessionrecorder.h"

#include <QtTest>

// Three rooms on one connection to a real InspIRCd: each hears its own people, the user
// switches between them and talks in each, leaves one, and after a lost connection finds the
// other two joined again with what was said before.
class TestEndToEndRooms : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void threeRoomsOnOneConnection();

private:
    static bool holds(const ChatBuffer &buffer, const QString &text)
    {
        for (int i = 0; i < buffer.lineCount(); ++i) {
            if (buffer.lineText(i).contains(text))
                return true;
        }
        return false;
    }

    IrcNetwork m_network;
};

void TestEndToEndRooms::initTestCase()
{
    if (!IrcNetwork::inspircdAvailable())
        QSKIP("InspIRCd is not installed (apt-get install inspircd)");
    QVERIFY2(m_network.start(), qPrintable(m_network.lastError()));
}

void TestEndToEndRooms::threeRoomsOnOneConnection()
{
    SessionVariables vars{u"alice"_qs, QString(), u"#velmora"_qs, 0};
    IrcSession session(vars);
    RecordingPresenter presenter;
    session.setPresenter(&presenter);
    session.setServer(m_network.host(), m_network.port());
    session.connectToServer();
    QTRY_VERIFY_WITH_TIMEOUT(session.room().isIn(), 15000);
    for (const QString &room : {u"#second"_qs, u"#third"_qs}) {
        QVERIFY(session.requestJoin(room));
        QTRY_COMPARE_WITH_TIMEOUT(session.room().name(), room, 10000); // asked for: shown
    }
    QCOMPARE(session.rooms().names(), (QStringList{u"#velmora"_qs, u"#second"_qs, u"#third"_qs}));

    // Someone in each room; each line lands in its own room only.
    IrcClient opal;
    IrcClient ruby;
    QVERIFY(opal.connectAndRegister(m_network.host(), m_network.port(), "opal"));
    QVERIFY(ruby.connectAndRegister(m_network.host(), m_network.port(), "ruby"));
    QVERIFY(opal.join("#velmora") && opal.join("#second"));
    QVERIFY(ruby.join("#third"));
    opal.send("PRIVMSG #velmora :hello velmora");
    opal.send("PRIVMSG #second :hello second");
    ruby.send("PRIVMSG #third :hello third");
    RoomList &rooms = session.rooms();
    Room &velmora = *rooms.find(u"#velmora");
    Room &second = *rooms.find(u"#second");
    Room &third = *rooms.find(u"#third");
    QTRY_VERIFY_WITH_TIMEOUT(holds(third.buffer(), u"hello third"_qs), 10000);
    QTRY_VERIFY(holds(velmora.buffer(), u"hello velmora"_qs));
    QTRY_VERIFY(holds(second.buffer(), u"hello second"_qs));
    QVERIFY(!holds(velmora.buffer(), u"hello second"_qs) &&
            !holds(second.buffer(), u"hello third"_qs) &&
            !holds(third.buffer(), u"hello velmora"_qs));
    QVERIFY(second.members().findExact(u"opal") >= 0);
    QCOMPARE(third.members().findExact(u"opal"), -1);
    QVERIFY(third.members().findExact(u"ruby") >= 0);

    // The user talks in the room shown, whichever it is.
    session.showRoom(rooms.indexOf(&second));
    QCOMPARE(vars.room(), u"#second"_qs);
    QVERIFY(session.sendOrRefuse(u"PRIVMSG #second :from alice"_qs));
    QVERIFY(opal.waitForLine(QRegularExpression(u"^:alice!\\S+ PRIVMSG #second :from alice"_qs)));
    // A nick change is told in every room the person is in, and only there.
    opal.send("NICK opaline");
    QTRY_VERIFY(holds(second.buffer(), u"opal is now known as opaline"_qs));
    QTRY_VERIFY(holds(velmora.buffer(), u"opal is now known as opaline"_qs));
    QVERIFY(!holds(third.buffer(), u"now known as opaline"_qs));

    // Leaving the third room takes it away; the other two stay.
    QVERIFY(session.requestPart(rooms.indexOf(&third)));
    QTRY_COMPARE(rooms.names(), (QStringList{u"#velmora"_qs, u"#second"_qs}));
    QVERIFY(ruby.waitForLine(QRegularExpression(u"^:alice!\\S+ PART :?#third"_qs)));

    // A lost connection: both rooms are joined again on the next one, with their history.
    session.reconnect();
    QTRY_VERIFY_WITH_TIMEOUT(holds(second.buffer(), u"Rejoined #second"_qs), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(holds(velmora.buffer(), u"Rejoined #velmora"_qs), 15000);
    QVERIFY(holds(second.buffer(), u"hello second"_qs));
    QVERIFY(holds(velmora.buffer(), u"hello velmora"_qs));
    QTRY_VERIFY(second.members().findExact(u"opaline") >= 0);
    QCOMPARE(rooms.names(), (QStringList{u"#velmora"_qs, u"#second"_qs}));
    QCOMPARE(session.room().name(), u"#second"_qs);

    session.disconnectFromServer();
    QTRY_VERIFY(session.connection().isClosed());
}

QTEST_GUILESS_MAIN(TestEndToEndRooms)
#include "tst_e2e_rooms.moc"
