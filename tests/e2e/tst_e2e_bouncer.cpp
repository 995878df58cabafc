#include "support/ircnetwork.h"
#include "support/recordedsession.h"
#include "support/zncbouncer.h"

#include <QtTest>

// The session signed in through a real ZNC in front of InspIRCd: the server password goes
// first, the bouncer's second room opens beside the first without disturbing it, what was said
// while away is played back once, and a new connection finds both rooms again.
class TestEndToEndBouncer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void signsInThroughTheBouncer();

private:
    IrcNetwork m_network;
    ZncBouncer m_znc;
};

void TestEndToEndBouncer::initTestCase()
{
    if (!IrcNetwork::inspircdAvailable() || !ZncBouncer::zncAvailable())
        QSKIP("InspIRCd and ZNC are not installed (apt-get install inspircd znc)");
    QVERIFY2(m_network.start(), qPrintable(m_network.lastError()));
    QVERIFY2(m_znc.start(m_network), qPrintable(m_znc.lastError()));
}

void TestEndToEndBouncer::signsInThroughTheBouncer()
{
    QVERIFY(m_znc.sayInRoom(u"#velmora"_qs, u"said while you were away"_qs));
    QVERIFY(m_znc.sayInRoom(u"#other"_qs, u"over in the other room"_qs));

    SessionVariables variables{ZncBouncer::nick(), QString(), u"#velmora"_qs};
    RecordedSession recorded(variables, m_znc.host(), m_znc.port());
    IrcSession &session = recorded.session;
    const RecordingLog &roomLog = recorded.roomLog;
    session.setServerPassword(QString::fromUtf8(ZncBouncer::loginPassword()));
    session.connectToServer();

    QVERIFY(roomLog.waitForLineWith(u"said while you were away"_qs, 20000));
    QTRY_VERIFY_WITH_TIMEOUT(session.rooms().find(u"#other"), 10000);
    const ChatBuffer &other = session.rooms().find(u"#other")->buffer();
    const auto otherHas = [&other](const QString &text) {
        for (int i = 0; i < other.lineCount(); ++i) {
            if (other.lineText(i).contains(text))
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(otherHas(u"over in the other room"_qs), 10000);
    // The attach names the room's members; the user is among them.
    QTRY_VERIFY(session.members().findExact(ZncBouncer::nick()) >= 0 ||
                session.members().findExact(u'@' + ZncBouncer::nick()) >= 0);
    QCOMPARE(session.room().name(), u"#velmora"_qs);
    QVERIFY(session.isConnected());
    const QStringList lines = roomLog.lines;
    const auto count = [&lines](const QString &text) {
        return std::count_if(lines.cbegin(), lines.cend(),
                             [&text](const QString &line) { return line.contains(text); });
    };
    QCOMPARE(count(u"said while you were away"_qs), 1);
    // The playback carries its own times (server-time): said before this connection, each
    // line shows when.
    QVERIFY(session.serverFacts().hasCapability(u"server-time"));
    const QString playedBack = lines.filter(u"said while you were away"_qs).first();
    QVERIFY2(QRegularExpression(u"\\[\\d\\d:\\d\\d\\] "_qs).match(playedBack).hasMatch(),
             qPrintable(playedBack));
    // The other room's line is in its own room only.
    QCOMPARE(count(u"over in the other room"_qs), 0);
    QCOMPARE(session.rooms().names(), (QStringList{u"#velmora"_qs, u"#other"_qs}));
    // Nobody is listed twice, though the bouncer named the members of both rooms.
    const QStringList members = session.members().entries();
    QCOMPARE(QSet<QString>(members.cbegin(), members.cend()).size(), members.size());

    // Connected again, the bouncer attaches both rooms again: each goes on where it was.
    session.reconnect();
    QTRY_VERIFY_WITH_TIMEOUT(otherHas(u"Rejoined #other"_qs), 20000);
    QVERIFY(roomLog.waitForLineWith(u"Rejoined #velmora"_qs, 10000));
    QCOMPARE(session.rooms().names(), (QStringList{u"#velmora"_qs, u"#other"_qs}));
    QVERIFY(otherHas(u"over in the other room"_qs));

    session.disconnectFromServer();
    QTRY_VERIFY(session.connection().isClosed());
}

QTEST_GUILESS_MAIN(TestEndToEndBouncer)
#include "tst_e2e_bouncer.moc"
