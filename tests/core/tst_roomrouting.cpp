#include "branchfixture.h"

#include <QtTest>

// Several rooms on one connection: every line about a room changes that room and no other,
// whichever room the window shows; lines about people reach every room that lists them; rooms
// come and go with the user's own joins and parts, and a new connection joins them all again.
class TestRoomRouting : public QObject, protected BranchFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup() { stop(); }

    void roomLinesGoToTheirRoom_data();
    void roomLinesGoToTheirRoom();
    void peopleLinesReachEachRoomOfTheirs();
    void joinsAndPartsOpenAndCloseRooms();
    void kickNamesItsRoom();
    void newConnectionJoinsEveryRoomAgain();
    void mentionsNameTheirRoom();
    void roomListIsBounded();

private:
    Room &room(const char16_t *name) { return *m_session->rooms().find(name); }
    // What the shown room holds, to check that a line about another room left it alone.
    struct Snapshot
    {
        QStringList lines;
        QStringList members;
        QString userCount;
    };
    Snapshot shown()
    {
        return {roomLines(m_session->roomBuffer()), m_session->members().entries(),
                m_presenter.userCount};
    }
};

// Signed in, in "#velmora" (shown) with bob and dave, and in "#b" with bob and carol, as a
// bouncer joins the user to it.
void TestRoomRouting::init()
{
    start();
    m_session->expectJoin(u"#velmora"_qs);
    run(":srv 001 alice :Welcome\r\n:srv 376 alice :End\r\n"
        ":alice!a@h JOIN :#velmora\r\n:srv 353 alice = #velmora :alice @bob dave\r\n"
        ":srv 366 alice #velmora :End\r\n"
        ":alice!a@h JOIN :#b\r\n:srv 353 alice = #b :alice bob carol\r\n"
        ":srv 366 alice #b :End\r\n");
}

void TestRoomRouting::roomLinesGoToTheirRoom_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("shownInB"); // how #b's new last line starts; empty: no line
    QTest::addColumn<QStringList>("membersOfB");
    const QStringList before{u"alice"_qs, u"bob"_qs, u"carol"_qs};

    QTest::newRow("message") << QByteArray(":carol!c@h PRIVMSG #b :hello") << u" < carol > hello"_qs
                             << before;
    QTest::newRow("action") << QByteArray(":carol!c@h PRIVMSG #b :\x01"
                                          "ACTION waves\x01")
                            << u" carol waves"_qs << before;
    QTest::newRow("notice") << QByteArray(":carol!c@h NOTICE #b :all of you")
                            << u"*** Notice from carol, all of you"_qs << before;
    QTest::newRow("join") << QByteArray(":erin!e@h JOIN #b") << u"*** erin has joined #b"_qs
                          << QStringList{u"alice"_qs, u"bob"_qs, u"carol"_qs, u"erin"_qs};
    QTest::newRow("part") << QByteArray(":carol!c@h PART #b") << u"*** carol has part #b"_qs
                          << QStringList{u"alice"_qs, u"bob"_qs};
    QTest::newRow("kick") << QByteArray(":bob!b@h KICK #b carol :out")
                          << u"*** carol was kicked by bob"_qs
                          << QStringList{u"alice"_qs, u"bob"_qs};
    QTest::newRow("mode") << QByteArray(":bob!b@h MODE #b +o carol")
                          << u"* bob sets mode: +o carol"_qs
                          << QStringList{u"@carol"_qs, u"alice"_qs, u"bob"_qs};
    QTest::newRow("topic") << QByteArray(":bob!b@h TOPIC #b :new topic")
                           << u"*** Topic changed by bob : new topic"_qs << before;
    QTest::newRow("topic on join")
        << QByteArray(":srv 332 alice #b :the topic") << u"*** Topic is"_qs << before;
    QTest::newRow("topic set by") << QByteArray(":srv 333 alice #b bob 1700000000")
                                  << u"*** Topic set by bob on"_qs << before;
    QTest::newRow("names") << QByteArray(":srv 353 alice = #b :+frank") << QString()
                           << QStringList{u"+frank"_qs, u"alice"_qs, u"bob"_qs, u"carol"_qs};
    QTest::newRow("modes") << QByteArray(":srv 324 alice #b +nt") << QString() << before;
    QTest::newRow("cannot send") << QByteArray(":srv 404 alice #b :Cannot send (+c)")
                                 << u" Can't send message in room."_qs << before;
    QTest::newRow("other numeric") << QByteArray(":srv 482 alice #b :You're not an operator")
                                   << u" #b You're not an operator"_qs << before;
}

void TestRoomRouting::roomLinesGoToTheirRoom()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, shownInB);
    QFETCH(QStringList, membersOfB);
    const Snapshot before = shown();
    const int linesOfB = room(u"#b").buffer().lineCount();

    run(line + "\r\n");

    const Snapshot after = shown();
    QCOMPARE(after.lines, before.lines);
    QCOMPARE(after.members, before.members);
    QCOMPARE(after.userCount, before.userCount);
    Room &b = room(u"#b");
    QCOMPARE(b.members().entries(), membersOfB);
    if (shownInB.isEmpty()) {
        QCOMPARE(b.buffer().lineCount(), linesOfB);
    } else {
        QCOMPARE(b.buffer().lineCount(), linesOfB + 1);
        const QString last = b.buffer().lineText(linesOfB);
        QVERIFY2(last.startsWith(shownInB), qPrintable(last));
    }
    if (line.contains("TOPIC") || line.contains(" 332 "))
        QVERIFY(roomLines(b.topic()).join(u' ').contains(u"topic"));
    if (line.contains(" 324 "))
        QCOMPARE(b.modes(), u"+nt"_qs);
}

void TestRoomRouting::peopleLinesReachEachRoomOfTheirs()
{
    const int velmoraLines = room(u"#velmora").buffer().lineCount();
    const int bLines = room(u"#b").buffer().lineCount();

    run(":bob!b@h NICK :bobby\r\n");
    for (const char16_t *name : {u"#velmora", u"#b"}) {
        QVERIFY(room(name)
                    .buffer()
                    .lineText(room(name).buffer().lineCount() - 1)
                    .contains(u"bob is now known as bobby"));
        QVERIFY(room(name).members().findExact(u"bob") < 0);
    }
    QVERIFY(room(u"#velmora").members().findExact(u"@bobby") >= 0);
    QVERIFY(room(u"#b").members().findExact(u"bobby") >= 0);

    // carol is only in #b: the shown room hears nothing of her.
    run(":carol!c@h QUIT :bye\r\n:carol2!c@h NICK :carol3\r\n");
    QCOMPARE(room(u"#velmora").buffer().lineCount(), velmoraLines + 2); // bob's, carol2's
    QCOMPARE(room(u"#b").buffer().lineCount(), bLines + 2);             // bob's, carol's
    QCOMPARE(room(u"#b").members().findExact(u"carol"), -1);

    // The user's own nick is news in every room.
    run(":alice!a@h NICK :alicia\r\n");
    for (const char16_t *name : {u"#velmora", u"#b"}) {
        const ChatBuffer &buffer = room(name).buffer();
        QVERIFY(buffer.lineText(buffer.lineCount() - 1).contains(u"You are now known as alicia"));
        QVERIFY(room(name).members().findExact(u"alicia") >= 0);
    }
    QCOMPARE(m_vars.ownNick(), u"alicia"_qs);

    // Away states and accounts are kept in each room that lists the member.
    run(":bobby!b@h AWAY :lunch\r\n:bobby!b@h ACCOUNT bobsacct\r\n");
    for (const char16_t *name : {u"#velmora", u"#b"}) {
        const MemberDetails::Details *details = room(name).details().find(u"bobby"_qs);
        QVERIFY(details);
        QCOMPARE(details->account, u"bobsacct"_qs);
    }
}

void TestRoomRouting::joinsAndPartsOpenAndCloseRooms()
{
    RoomList &rooms = m_session->rooms();
    // The bouncer's room opened beside the shown one, which stays shown.
    QCOMPARE(rooms.names(), (QStringList{u"#velmora"_qs, u"#b"_qs}));
    QCOMPARE(m_session->room().name(), u"#velmora"_qs);
    QCOMPARE(m_presenter.userCount, u"Total Users = [3]"_qs);
    QVERIFY(room(u"#b").isIn());

    // A room the user asked for is shown once the server confirms it.
    const int changes = m_presenter.roomChanges;
    m_session->expectJoin(u"#c"_qs);
    QCOMPARE(run(":alice!a@h JOIN :#C\r\n"), QByteArray("MODE #C\n"));
    QCOMPARE(m_session->room().name(), u"#C"_qs);
    QCOMPARE(m_vars.room(), u"#C"_qs);
    QVERIFY(m_presenter.roomChanges > changes);
    QCOMPARE(m_presenter.userCount, u"Total Users = [0]"_qs);
    run(":srv 353 alice = #c :alice zed\r\n:srv 353 alice = #b :yann\r\n");
    QCOMPARE(m_presenter.userCount, u"Total Users = [2]"_qs); // the shown room's count only

    // Leaving the shown room shows its neighbour; leaving the last one keeps it, emptied.
    run(":alice!a@h PART #c\r\n");
    QCOMPARE(rooms.names(), (QStringList{u"#velmora"_qs, u"#b"_qs}));
    QCOMPARE(m_session->room().name(), u"#b"_qs);
    QCOMPARE(m_vars.room(), u"#b"_qs);
    QCOMPARE(m_presenter.userCount, u"Total Users = [4]"_qs);
    run(":alice!a@h PART #velmora\r\n");
    QCOMPARE(rooms.names(), QStringList{u"#b"_qs});
    QCOMPARE(m_session->room().name(), u"#b"_qs);
    run(":alice!a@h PART #b :bye\r\n");
    QCOMPARE(rooms.names(), QStringList{u"#b"_qs});
    QVERIFY(!room(u"#b").isIn());
    QCOMPARE(room(u"#b").members().count(), 0);
    QVERIFY(room(u"#b").buffer().lineCount() > 0);
}

void TestRoomRouting::kickNamesItsRoom()
{
    run(":bob!b@h KICK #b alice :go\r\n");
    QVERIFY(m_presenter.calls.contains(u"message Critical|Kick|You are kicked from #b room."_qs));
    QVERIFY(!room(u"#b").isIn());
    QCOMPARE(m_session->rooms().count(), 2); // still there to read, and to join again
    QVERIFY(room(u"#velmora").isIn());
    QCOMPARE(room(u"#velmora").members().count(), 3);
    QCOMPARE(m_session->room().name(), u"#velmora"_qs);
}

void TestRoomRouting::newConnectionJoinsEveryRoomAgain()
{
    run(":carol!c@h PRIVMSG #b :said before\r\nERROR :Closing link\r\n");
    for (const char16_t *name : {u"#velmora", u"#b"}) {
        QVERIFY(!room(name).isIn());
        QCOMPARE(room(name).members().count(), 0);
    }
    QCOMPARE(run(":srv 001 alice :Welcome\r\n:srv 376 alice :End\r\n"),
             QByteArray("JOIN #velmora\nJOIN #b\n"));
    run(":alice!a@h JOIN :#b\r\n:alice!a@h JOIN :#velmora\r\n");
    const QStringList linesOfB = roomLines(room(u"#b").buffer());
    QVERIFY(linesOfB.contains(u" < carol > said before"_qs));
    QCOMPARE(linesOfB.mid(linesOfB.size() - 2),
             (QStringList{u" ----- Rejoined #b -----"_qs, u"*** You have joined #b"_qs}));
    QCOMPARE(m_session->rooms().names(), (QStringList{u"#velmora"_qs, u"#b"_qs}));
    QCOMPARE(m_session->room().name(), u"#velmora"_qs);
}

void TestRoomRouting::mentionsNameTheirRoom()
{
    run(":carol!c@h PRIVMSG #b :hi alice\r\n:dave!d@h PRIVMSG #velmora :alice, look\r\n");
    QCOMPARE(m_presenter.mentionRooms, (QStringList{u"#b"_qs, u"#velmora"_qs}));
    const ChatBuffer &b = room(u"#b").buffer();
    QVERIFY(b.isHighlighted(b.lineCount() - 1));
}

void TestRoomRouting::roomListIsBounded()
{
    QByteArray joins;
    for (int i = 0; i < RoomList::MaxRooms + 10; ++i)
        joins += ":alice!a@h JOIN #r" + QByteArray::number(i) + "\r\n";
    run(joins + ":x!x@h PRIVMSG #r" + QByteArray::number(RoomList::MaxRooms + 5) + " :hi\r\n");
    QCOMPARE(m_session->rooms().count(), RoomList::MaxRooms);
    // The rooms past the bound are still heard of, in the shown room.
    const QStringList shownLines = roomLines(m_session->roomBuffer());
    QVERIFY(shownLines.last().contains(u" < x > hi"));
    QVERIFY(shownLines.last().startsWith(u"[#r"));
    QCOMPARE(m_session->room().name(), u"#velmora"_qs);
}

QTEST_GUILESS_MAIN(TestRoomRouting)
#include "tst_roomrouting.moc"
