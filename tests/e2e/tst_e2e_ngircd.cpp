#include "irc/commands.h"
#include "irc/roomcomposer.h"
#include "support/ircclient.h"
#include "support/ircnetwork.h"
#include "support/recordedsession.h"
#include "text/roomformatting.h"

#include <QtTest>

#include <algorithm>

// The session against a real ngIRCd, which differs from InspIRCd in details a client meets: its
// ISUPPORT spread over three lines, ASCII case mapping, the kicker's nick as the reason of a
// bare KICK, and only the first word kept of a last parameter sent without ":". Covered:
// signing in, talking in the room and privately, being kicked from the room, and seeing that
// another user is away. Each test has a room of its own, opened by opal, a raw client that is
// therefore its operator.
class TestEndToEndNgircd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void signsInAndJoins();
    void talk_data();
    void talk();
    void kickedWithReason_data();
    void kickedWithReason();
    void awayUserIsShown_data();
    void awayUserIsShown();

private:
    IrcSession &session() { return m_recorded->session; }
    const RecordingPresenter &presenter() const { return m_recorded->presenter; }
    // The members as the server's NAMES lists them, and as the session lists them; sorted.
    QStringList serverMembers();
    QStringList sessionMembers();

    IrcNetwork m_network;
    SessionVariables m_vars;
    RoomFormatting m_formatting; // as a new room window has it: no colour, bold or underline
    std::unique_ptr<IrcClient> m_op;
    std::unique_ptr<RecordedSession> m_recorded;
    std::unique_ptr<RoomComposer> m_composer;
    QString m_room;
    int m_round = 0;
};

namespace {

// The first line of view whose text, as the user reads it, contains text; empty when none does.
QString lineWith(const ChatBuffer &view, const QString &text)
{
    const QStringList lines = roomLines(view);
    const auto found = std::find_if(lines.cbegin(), lines.cend(),
                                    [&](const QString &line) { return line.contains(text); });
    return found == lines.cend() ? QString() : *found;
}

// Waits until view holds a line with text.
bool shows(const ChatBuffer &view, const QString &text, int timeoutMs = 10000)
{
    return QTest::qWaitFor([&] { return !lineWith(view, text).isEmpty(); }, timeoutMs);
}

QRegularExpression re(const QString &pattern)
{
    return QRegularExpression(pattern);
}

} // namespace

void TestEndToEndNgircd::initTestCase()
{
    const IrcNetwork::Options options{.server = IrcNetwork::Server::NgIRCd};
    if (const QString missing = IrcNetwork::missingDaemon(options); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    QVERIFY2(m_network.start(options), qPrintable(m_network.lastError()));
}

void TestEndToEndNgircd::init()
{
    m_room = QStringLiteral("#ngroom%1").arg(++m_round);
    m_op = std::make_unique<IrcClient>();
    QVERIFY(m_op->connectAndRegister(m_network.host(), m_network.port(), u"opal"_qs));
    QVERIFY(m_op->join(m_room)); // ngIRCd makes the first in an empty room its operator

    m_vars = SessionVariables{u"alice"_qs, QString(), m_room, 0};
    m_recorded = std::make_unique<RecordedSession>(m_vars, m_network.host(), m_network.port());
    m_composer = std::make_unique<RoomComposer>(session(), m_formatting);
    session().connectToServer();
    QVERIFY(shows(session().roomBuffer(), u"You have joined "_qs + m_room));
    QVERIFY(m_op->waitForLine(re(u"^:alice!~alice@127\\.0\\.0\\.1 JOIN :?"_qs + m_room + u'$')));
    QTRY_COMPARE(sessionMembers(), (QStringList{u"@opal"_qs, u"alice"_qs}));
    m_op->clearPending();
}

void TestEndToEndNgircd::cleanup()
{
    if (m_recorded) {
        session().disconnectFromServer();
        // The server has the goodbye, and the nick is free again, once it closes the connection.
        QTRY_VERIFY(session().connection().isClosed());
    }
    m_composer.reset();
    m_recorded.reset();
    if (m_op) {
        m_op->quit();
        QTRY_VERIFY(!m_op->isConnected());
    }
    m_op.reset();
}

QStringList TestEndToEndNgircd::serverMembers()
{
    QStringList members = m_op->names(m_room);
    members.sort();
    return members;
}

QStringList TestEndToEndNgircd::sessionMembers()
{
    QStringList members = session().members().entries();
    members.sort();
    return members;
}

// ngIRCd's welcome and its ISUPPORT, spread over three lines, are read as InspIRCd's are: the
// member list and the count match the server's own view of the room.
void TestEndToEndNgircd::signsInAndJoins()
{
    QVERIFY(shows(session().roomBuffer(),
                  u"Welcome to the Internet Relay Network alice!~alice@127.0.0.1"_qs));
    QVERIFY(presenter().calls.contains(u"commands 0 1"_qs));
    const ServerFacts &facts = session().serverFacts();
    QCOMPARE(facts.rankSigns(), u"~&@%+"_qs);
    QCOMPARE(facts.rankModes(), u"qaohv"_qs);
    QCOMPARE(facts.caseMapping(), CaseMapping::Ascii);
    QCOMPARE(facts.nickLength(), 30);
    QCOMPARE(facts.network(), u"VelmoraTest"_qs);

    QCOMPARE(sessionMembers(), serverMembers());
    QCOMPARE(presenter().userCount, u"Total Users = [2]"_qs);
    // ngIRCd sends the creator's rank in the names reply: opal moderates, the session does not.
    QVERIFY(!session().room().userModerates());

    // Ranks given by the operator reach the list, as the server has them.
    m_op->send("MODE " + m_room.toUtf8() + " +v alice");
    QTRY_COMPARE(sessionMembers(), (QStringList{u"+alice"_qs, u"@opal"_qs}));
    QCOMPARE(sessionMembers(), serverMembers());
    m_op->send("MODE " + m_room.toUtf8() + " +o alice");
    QTRY_VERIFY(presenter().calls.contains(u"moderator 1"_qs));
    QTRY_COMPARE(sessionMembers(), (QStringList{u"@alice"_qs, u"@opal"_qs}));
    QCOMPARE(sessionMembers(), serverMembers());
}

void TestEndToEndNgircd::talk_data()
{
    QTest::addColumn<bool>("fromSession");
    QTest::addColumn<bool>("privately");
    QTest::newRow("room, typed in the session") << true << false;
    QTest::newRow("room, said by the other user") << false << false;
    QTest::newRow("private, typed in the session") << true << true;
    QTest::newRow("private, from the other user") << false << true;
}

// A line of several words, a leading ":" and non-Latin letters arrives whole both ways: ngIRCd
// keeps only the first word of a last parameter without ":".
void TestEndToEndNgircd::talk()
{
    QFETCH(bool, fromSession);
    QFETCH(bool, privately);
    const QString text = u":-) grüße aus Köln, 你好 and a few more words"_qs;

    if (fromSession) {
        ChatBuffer *view = &session().roomBuffer();
        if (privately) {
            // As the member list opens a conversation.
            const int slot = session().conversations().claimFirstSlotFor(u"opal"_qs).slot;
            QCOMPARE(slot, 0);
            view = &session().conversations().view(slot);
            QVERIFY(m_composer->sendPrivateMessage(*view, u"opal"_qs, text));
        } else {
            QVERIFY(m_composer->sendRoomMessage(text));
        }
        // The own line is shown as sent, under the user's nick.
        QVERIFY(lineWith(*view, text).startsWith(u" < alice >"_qs));
        QString line;
        const QString target = privately ? u"opal"_qs : m_room;
        QVERIFY(m_op->waitForLine(
            re(u"^:alice!~alice@127\\.0\\.0\\.1 PRIVMSG "_qs + target + u" :"_qs), &line));
        QCOMPARE(line.mid(line.indexOf(u" :"_qs) + 2), text);
        return;
    }

    const QString target = privately ? u"alice"_qs : m_room;
    m_op->send("PRIVMSG " + target.toUtf8() + " :" + text.toUtf8());
    if (privately) {
        QTRY_VERIFY(presenter().calls.contains(u"open 0 opal"_qs));
        QVERIFY(shows(session().conversations().view(0), u" < opal > "_qs + text));
    } else {
        QVERIFY(shows(session().roomBuffer(), u" < opal > "_qs + text));
        QVERIFY(!presenter().calls.contains(u"open 0 opal"_qs));
    }
}

void TestEndToEndNgircd::kickedWithReason_data()
{
    QTest::addColumn<QByteArray>("reason"); // as the operator's client writes it
    QTest::addColumn<QString>("shown");
    QTest::newRow("several words")
        << QByteArray(":that is enough for today") << u"that is enough for today"_qs;
    QTest::newRow("leading colon") << QByteArray("::( sorry") << u":( sorry"_qs;
    QTest::newRow("one word") << QByteArray("bye") << u"bye"_qs;
    // ngIRCd gives a bare KICK the kicker's nick as its reason.
    QTest::newRow("no reason") << QByteArray() << u"opal"_qs;
}

// Kicked by the operator, the session shows who did it and why, says so in a box, and empties
// the room: no members, no rank. Joining again fills the room as the server has it.
void TestEndToEndNgircd::kickedWithReason()
{
    QFETCH(QByteArray, reason);
    QFETCH(QString, shown);
    m_op->send("KICK " + m_room.toUtf8() + " alice" + (reason.isEmpty() ? "" : " " + reason));
    QVERIFY(m_op->waitForLine(re(u"^:opal!\\S+ KICK "_qs + m_room + u" alice :"_qs)));

    QVERIFY(shows(session().roomBuffer(),
                  u"***You were kicked from "_qs + m_room + u" by opal ["_qs + shown + u']'));
    QTRY_VERIFY(presenter().calls.contains(u"message Critical|Kick|You are kicked from "_qs +
                                           m_room + u" room."_qs));
    QCOMPARE(presenter().calls.last(), u"moderator 0"_qs);
    QCOMPARE(session().members().count(), 0);
    QCOMPARE(presenter().userCount, u"Total Users = [0]"_qs);
    QVERIFY(!session().room().userModerates());
    QCOMPARE(serverMembers(), QStringList{u"@opal"_qs});

    // Still connected, and still in the same room window: joining again works as the first time.
    QVERIFY(session().isConnected());
    QVERIFY(session().requestJoin(m_room));
    QTRY_COMPARE(sessionMembers(), (QStringList{u"@opal"_qs, u"alice"_qs}));
    QCOMPARE(sessionMembers(), serverMembers());
    QCOMPARE(presenter().userCount, u"Total Users = [2]"_qs);
    m_op->send("PRIVMSG " + m_room.toUtf8() + " :welcome back");
    QVERIFY(shows(session().roomBuffer(), u" < opal > welcome back"_qs));
}

void TestEndToEndNgircd::awayUserIsShown_data()
{
    QTest::addColumn<QByteArrayList>("awayLines"); // what opal sends
    QTest::addColumn<QString>("ask");              // "message" or "whois"
    QTest::addColumn<QString>("shown");            // a line the room view must gain
    QTest::addColumn<QString>("absent");           // text no line may hold; empty for none

    const QByteArray away = "AWAY :Gone fishing, back at six";
    const QString awayShown = u" opal Gone fishing, back at six"_qs;
    QTest::newRow("message to an away user")
        << QByteArrayList{away} << u"message"_qs << awayShown << QString();
    QTest::newRow("whois of an away user")
        << QByteArrayList{away} << u"whois"_qs << awayShown << QString();
    QTest::newRow("whois after coming back")
        << QByteArrayList{away, "AWAY"} << u"whois"_qs << u" Whois opal End of WHOIS list"_qs
        << u"Gone fishing"_qs;
}

// The server tells the session that another user is away (301) when the session writes to
// them or asks WHOIS about them; the room view shows the reason, and only while they are away.
void TestEndToEndNgircd::awayUserIsShown()
{
    QFETCH(QByteArrayList, awayLines);
    QFETCH(QString, ask);
    QFETCH(QString, shown);
    QFETCH(QString, absent);
    for (const QByteArray &line : awayLines) {
        m_op->send(line);
        // 306: away now; 305: back. The next command sees the new state.
        QVERIFY(m_op->waitForLine(
            re(line == "AWAY" ? u"^:\\S+ 305 opal "_qs : u"^:\\S+ 306 opal "_qs)));
    }

    if (ask == u"message") {
        const int slot = session().conversations().claimFirstSlotFor(u"opal"_qs).slot;
        QVERIFY(m_composer->sendPrivateMessage(session().conversations().view(slot), u"opal"_qs,
                                               u"are you there?"_qs));
        QVERIFY(m_op->waitForLine(re(u"^:alice!\\S+ PRIVMSG opal :are you there\\?$"_qs)));
    } else {
        // As the member list's menu asks: the entry carries the rank sign.
        QVERIFY(session().sendOrRefuse(commands::whois(u"@opal"_qs)));
        QVERIFY(shows(session().roomBuffer(),
                      u" Whois opal ~velmora 127.0.0.1 * Velmora test client"_qs));
        QVERIFY(shows(session().roomBuffer(), u"End of WHOIS list"_qs));
    }
    QVERIFY(shows(session().roomBuffer(), shown));
    if (!absent.isEmpty())
        QVERIFY(!roomLines(session().roomBuffer()).join(u'\n').contains(absent));
}

QTEST_GUILESS_MAIN(TestEndToEndNgircd)
#include "tst_e2e_ngircd.moc"
