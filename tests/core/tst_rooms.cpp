#include "branchfixture.h"

#include <QtTest>

// The room as one object: what joining, modes, ranks and leaving do to it, the user's own nick
// changing only when the server confirms it, and the server ending the session, all through the
// interpreter without a socket.
class TestRooms : public QObject, protected BranchFixture
{
    Q_OBJECT
private slots:
    void init() { start(); }
    void cleanup() { stop(); }

    void joiningOpensARoomBesideTheFirst();
    void modesAreKeptBounded();
    void secondWelcomeListsNobodyTwice();
    void rejoiningKeepsTheHistory_data();
    void rejoiningKeepsTheHistory();
    void leavingEmptiesTheStay_data();
    void leavingEmptiesTheStay();
    void memberListIsBounded();
    void ownNickChangesWhenTheServerConfirms();
    void serverEndsTheSession();
};

void TestRooms::joiningOpensARoomBesideTheFirst()
{
    Room &room = m_session->room();
    // A join nobody asked for here (a bouncer's other room) opens that room without showing it.
    QCOMPARE(run(":srv 001 alice :Welcome\r\n:srv 376 alice :End of MOTD\r\n"
                 ":Global!g@services NOTICE alice :Network news\r\n"
                 ":alice!a@h JOIN :#Other\r\n"),
             QByteArray("JOIN #velmora\nMODE #Other\n"));
    QCOMPARE(&m_session->room(), &room);
    QCOMPARE(room.name(), u"#velmora"_qs);
    Room *other = m_session->rooms().find(u"#other"); // found as the server compares names
    QVERIFY(other && other != &room);
    QCOMPARE(roomLines(other->buffer()), QStringList{u"*** You have joined #Other"_qs});

    // Asked for, it is shown; nothing said while signing in is wiped from the first room.
    m_session->expectJoin(u"#third"_qs);
    QCOMPARE(run(":alice!a@h JOIN :#third\r\n"), QByteArray("MODE #third\n"));
    QCOMPARE(m_session->room().name(), u"#third"_qs);
    QCOMPARE(m_vars.room(), u"#third"_qs);
    QCOMPARE(roomLines(room.buffer()),
             (QStringList{u" Welcome"_qs, u"*** Notice from Global, Network news"_qs}));
}

// A bouncer that reconnects upstream greets again, joins again and names the members again on
// the same connection: the list stays what the server says.
void TestRooms::secondWelcomeListsNobodyTwice()
{
    const QByteArray signIn = ":srv 001 alice :Welcome\r\n:srv 376 alice :End of MOTD\r\n"
                              ":alice!a@h JOIN :#velmora\r\n"
                              ":srv 353 alice = #velmora :alice @bob +carol\r\n"
                              ":srv 366 alice #velmora :End of /NAMES list.\r\n";
    m_session->expectJoin(u"#velmora"_qs);
    run(signIn);
    const QStringList members{u"@bob"_qs, u"+carol"_qs, u"alice"_qs};
    QCOMPARE(m_session->members().entries(), members);
    run(signIn);
    QCOMPARE(m_session->members().entries(), members);
    run(":srv 353 alice = #velmora :alice @bob +carol\r\n");
    QCOMPARE(m_session->members().entries(), members);
    QCOMPARE(m_session->room().name(), u"#velmora"_qs);
}

void TestRooms::rejoiningKeepsTheHistory_data()
{
    QTest::addColumn<QByteArray>("loss");
    QTest::newRow("server's ERROR") << QByteArray("ERROR :Closing link\r\n");
    QTest::newRow("kicked") << QByteArray(":op!o@h KICK #velmora alice :out\r\n");
    QTest::newRow("on the same connection") << QByteArray();
}

// The same room joined again keeps what was said before, with a line where it goes on; only
// moving to another room empties the view.
void TestRooms::rejoiningKeepsTheHistory()
{
    QFETCH(QByteArray, loss);
    const QByteArray signIn = ":srv 001 alice :Welcome\r\n:alice!a@h JOIN :#velmora\r\n";
    m_session->expectJoin(u"#velmora"_qs);
    run(signIn + ":bob!b@h PRIVMSG #velmora :before\r\n" + loss);
    const QStringList before = roomLines(m_session->roomBuffer());
    QVERIFY(before.contains(u" < bob > before"_qs));

    m_session->expectJoin(u"#velmora"_qs);
    run(signIn);
    const QStringList rejoined{u" Welcome"_qs, u" ----- Rejoined #velmora -----"_qs,
                               u"*** You have joined #velmora"_qs};
    QCOMPARE(roomLines(m_session->roomBuffer()), before + rejoined);

    m_session->expectJoin(u"#other"_qs);
    run(":alice!a@h JOIN :#other\r\n");
    QCOMPARE(roomLines(m_session->roomBuffer()), QStringList{u"*** You have joined #other"_qs});
}

void TestRooms::modesAreKeptBounded()
{
    run(":srv 324 alice #velmora +ntk key\r\n:srv 324 alice #elsewhere +s\r\n");
    QCOMPARE(m_session->room().modes(), u"+ntk key"_qs);
    run(":srv 324 alice #VELMORA +" + QByteArray(5000, 'n') + "\r\n");
    QCOMPARE(m_session->room().modes().size(), Room::MaxModesLength);
    QVERIFY(m_roomLog.lines.isEmpty()); // kept, not shown
}

void TestRooms::leavingEmptiesTheStay_data()
{
    QTest::addColumn<QByteArray>("leaving");
    QTest::newRow("part") << QByteArray(":alice!a@h PART #velmora\r\n");
    QTest::newRow("kick") << QByteArray(":op!o@h KICK #velmora alice :out\r\n");
    QTest::newRow("banned") << QByteArray(":srv 474 alice #velmora :Banned\r\n");
}

void TestRooms::leavingEmptiesTheStay()
{
    QFETCH(QByteArray, leaving);
    run(":srv 353 alice = #velmora :@alice bob\r\n:srv 366 alice #velmora :End\r\n"
        ":srv 324 alice #velmora +nt\r\n:srv 332 alice #velmora :the topic\r\n");
    Room &room = m_session->room();
    QVERIFY(room.userModerates());
    QCOMPARE(room.members().count(), 2);
    QVERIFY(room.topic().lineCount() > 0);

    run(leaving);
    QCOMPARE(room.members().count(), 0);
    QCOMPARE(room.topic().lineCount(), 0);
    QCOMPARE(room.modes(), QString());
    QCOMPARE(m_presenter.userCount, u"Total Users = [0]"_qs);
    QVERIFY(room.buffer().lineCount() > 0); // what was said stays readable
}

void TestRooms::memberListIsBounded()
{
    // Names without end: the list stops at its bound, whatever else the server sends.
    QByteArray lines;
    for (int line = 0; line * 1000 < Room::MaxMembers + 1000; ++line) {
        lines += ":srv 353 alice = #velmora :";
        for (int i = line * 1000; i < (line + 1) * 1000; ++i)
            lines += (i == 0 ? "@m" : "m") + QByteArray::number(i) + ' ';
        lines += "\r\n";
    }
    run(lines + ":srv 366 alice #velmora :End\r\n:new!n@h JOIN #velmora\r\n"
                ":op!o@h MODE #velmora +o newer\r\n");
    const MemberList &members = m_session->members();
    QCOMPARE(members.count(), Room::MaxMembers);
    QCOMPARE(members.findExact(u"new"), -1);
    QCOMPARE(members.findExact(u"@newer"), -1);
    // Members already listed still change.
    run(":op!o@h MODE #velmora -o+v m0 m0\r\n:m5!u@h PART #velmora\r\n"
        ":late!l@h JOIN #velmora\r\n");
    QVERIFY(members.findExact(u"+m0") >= 0);
    QCOMPARE(members.findExact(u"m5"), -1);
    QVERIFY(members.findExact(u"late") >= 0); // the part made room
    QCOMPARE(members.count(), Room::MaxMembers);
}

void TestRooms::ownNickChangesWhenTheServerConfirms()
{
    run(":srv 433 alice taken :Nickname is already in use\r\n");
    QCOMPARE(m_vars.ownNick(), u"alice"_qs);
    run(":ALICE!a@h NICK :alicia\r\n");
    QCOMPARE(m_vars.ownNick(), u"alicia"_qs);
    // Someone else's change leaves the user's nick alone.
    run(":bob!b@h NICK :alice\r\n");
    QCOMPARE(m_vars.ownNick(), u"alicia"_qs);
    // Refused while signing in, the nick chosen instead is the one the welcome names.
    run(":srv 433 * alicia :Nickname is already in use\r\n");
    QCOMPARE(m_vars.ownNick(), u"alicia"_qs);
    run(":srv 001 ali2 :Welcome\r\n");
    QCOMPARE(m_vars.ownNick(), u"ali2"_qs);
}

void TestRooms::serverEndsTheSession()
{
    run("ERROR :Closing link\r\n:srv KILL alice :bye\r\n");
    QCOMPARE(m_session->endings(), (QStringList{u"ended"_qs, u"ended for good"_qs}));
}

QTEST_GUILESS_MAIN(TestRooms)
#include "tst_rooms.moc"
