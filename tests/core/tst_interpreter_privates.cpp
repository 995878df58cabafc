/*
 * Drives the interpreter with raw server lines through the fixture's run() and checks where
 * private traffic lands: the partner slots of the conversation table, the presenter calls recorded
 * as strings such as "open 0 bob", the per-partner logs and the room log. init() and cleanup()
 * wrap each test function, and each data row, in start() and stop(), so no test sees another's
 * session. The two _data functions feed rows to their same-named tests through QFETCH. Blocking,
 * refusal, case folding, nick changes and address changes are all checked against the same table
 * and views.
 */
#include "branchfixture.h"

#include <QtTest>

// What received private messages and the replies about a partner do to the conversation table,
// the conversation views and the windows, without a socket.
class TestInterpreterPrivates : public QObject, protected BranchFixture
{
    Q_OBJECT
private slots:
    void init() { start(); }
    void cleanup() { stop(); }

    void privateMessageOpensOneWindowPerPartner();
    void fullTableUsesTheFirstWindow();
    void refusingNewPrivates();
    void blockedSenders();
    void privateActionsAndRequests();
    void releaseConversation();
    void quitReachesTheConversation();
    void noSuchNickShowsTheConversation();
    void nickChangeFollowsThePartner_data();
    void nickChangeFollowsThePartner();
    void laterWriterUnderTheOldNickIsSomeoneNew();
    void changedAddressIsShown_data();
    void changedAddressIsShown();
    void announcedHostChangeIsQuiet();
    void partnerAccountIsShown();
};

namespace {
// Collects a view's lines as plain text in order, so tests can compare what a window shows against
// expected lines that carry none of the markers the log checks use.
QStringList plainLines(const ChatBuffer &view)
{
    QStringList lines;
    for (int i = 0; i < view.lineCount(); ++i)
        lines << view.lineText(i);
    return lines;
}
} // namespace

void TestInterpreterPrivates::privateMessageOpensOneWindowPerPartner()
{
    // Bob writes twice and carl once, so bob's second line reuses slot 0 and only flashes it: five
    // presenter calls, not six.
    run(":bob!b@h PRIVMSG alice :hi \x1fthere\r\n:carl!c@h PRIVMSG alice :yo\r\n"
        ":bob!b@h PRIVMSG alice :again\r\n");
    QCOMPARE(m_session->conversations().partner(0), u"bob"_qs);
    QCOMPARE(m_session->conversations().partner(1), u"carl"_qs);
    QCOMPARE(m_presenter.calls,
             (QStringList{"open 0 bob", "flash 0", "open 1 carl", "flash 1", "flash 0"}));
    // The \x1f byte in bob's first message reappears as the [U] marker in the expected log line.
    QCOMPARE(partnerLog("bob").lines, codes(QStringList{"[B][C]6 < bob > [C]01[B]hi [U]there",
                                                        "[B][C]6 < bob > [C]01[B]again"}));
    QCOMPARE(m_session->conversations().view(0).lineCount(), 2);
    // Private messages never reach the room log.
    QVERIFY(m_roomLog.lines.isEmpty());
}

void TestInterpreterPrivates::fullTableUsesTheFirstWindow()
{
    ConversationTable &table = m_session->conversations();
    // Every slot gets a partner, so firstFreeSlot has nothing left for a newcomer.
    for (int slot = 0; slot < ConversationTable::SlotCount; ++slot)
        table.claim(slot, QStringLiteral("n%1").arg(slot));
    m_presenter.windowStates[0].visible = true;
    run(":late!l@h PRIVMSG alice :anyone?\r\n");
    // The overflow sender is shown without taking any slot or displacing n0.
    QCOMPARE(table.findSlot(u"late"_qs), -1);
    QCOMPARE(table.partner(0), u"n0"_qs);
    QVERIFY(!table.partners().contains(u"late"_qs));
    // Shown in the first window, logged under the sender's own name.
    QCOMPARE(partnerLog("late").lines, codes(QStringList{"[B][C]6 < late > [C]01[B]anyone?"}));
    // n0's log stays empty even though n0's window shows late's line.
    QVERIFY(partnerLog("n0").lines.isEmpty());
    // Window 0 is already set up, so it is only flashed, never reopened.
    QCOMPARE(m_presenter.calls, QStringList{"flash 0"});
}

void TestInterpreterPrivates::refusingNewPrivates()
{
    m_session->conversations().claim(3, QStringLiteral("bob"));
    m_session->setRefuseNewPrivates(true);
    // Bob already holds slot 3 and still gets through; carl is new and is refused.
    run(":bob!b@h PRIVMSG alice :still here\r\n:carl!c@h PRIVMSG alice :let me in\r\n");
    QCOMPARE(partnerLog("bob").lines.size(), 1);
    QCOMPARE(m_session->conversations().findSlot(u"carl"_qs), -1);
    // Slot 0 is still free, so carl was turned away by the setting, not for lack of room.
    QCOMPARE(m_session->conversations().firstFreeSlot(), 0);
    // Claiming slot 3 opened no window; bob's first message opens it.
    QCOMPARE(m_presenter.calls, (QStringList{"open 3 bob", "flash 3"}));
}

void TestInterpreterPrivates::blockedSenders()
{
    m_session->blockedNicks().setStringList({u"Bob"_qs, u"carl"_qs, u"[dee]"_qs});
    // Bob and bob both match "Bob"; {DEE} folds to the blocked [dee]; [x] and {X} are one
    // unblocked partner.
    run(":Bob!b@h PRIVMSG alice :let me talk\r\n:bob!b@h PRIVMSG alice :other case\r\n"
        ":{DEE}!d@h PRIVMSG alice :braces\r\n:[x]!x@h PRIVMSG alice :one\r\n"
        ":{X}!x@h PRIVMSG alice :two\r\n");
    // A blocked sender is dropped and keeps no slot, under any case the server folds together
    // ([ and { are one letter in two cases under rfc1459); someone else's cases share a slot.
    for (const char *nick : {"Bob", "bob", "{DEE}"}) {
        QCOMPARE(m_session->conversations().findExactSlot(QString::fromLatin1(nick)), -1);
        QVERIFY(partnerLog(nick).lines.isEmpty());
    }
    // The partner keeps the spelling of the first message, [x], not the later {X}.
    QCOMPARE(m_session->conversations().partner(0), u"[x]"_qs);
    QCOMPARE(partnerLog("[x]").lines.size(), 2);

    // A blocked partner whose window is minimized, or hidden, or shown, reaches neither the
    // window nor its log, under any case; a bare request neither.
    m_session->conversations().claim(5, QStringLiteral("carl"));
    // Cleared so only calls made by the loop below are counted.
    m_presenter.calls.clear();
    // Four window states, each sending one message from CARL and one VERSION request from carl.
    for (const auto minimized : {true, false}) {
        for (const auto visible : {true, false}) {
            m_presenter.windowStates[5].minimized = minimized;
            m_presenter.windowStates[5].visible = visible;
            run(":CARL!c@h PRIVMSG alice :psst\r\n:carl!c@h PRIVMSG alice :\x01VERSION\x01\r\n");
        }
    }
    QVERIFY(partnerLog("carl").lines.isEmpty());
    QVERIFY(partnerLog("CARL").lines.isEmpty());
    QCOMPARE(m_session->conversations().view(5).lineCount(), 0);
    // No flash, open or show for a blocked partner in any of the four states.
    QVERIFY(m_presenter.calls.isEmpty());
}

void TestInterpreterPrivates::privateActionsAndRequests()
{
    // run() returns the bytes the session sent in answer to these lines.
    const QByteArray sent = run(":bob!b@h PRIVMSG alice :\x01"
                                "ACTION waves\x01\r\n"
                                ":carl!c@h PRIVMSG alice :\x01VERSION\x01\r\n"
                                ":dee!d@h PRIVMSG alice :\x01PING 123\x01\r\n");
    // Actions appear; other requests are answered where known and never shown, and they take
    // no conversation slot.
    QCOMPARE(partnerLog("bob").lines,
             codes(QStringList{"[B][C]6 < bob > [C]01[B][C]6[B]***  waves"}));
    // The PING argument 123 is echoed back unchanged; each reply ends with a bare newline.
    QCOMPARE(sent, QByteArray("Notice carl :\x01VERSION Velmora Messenger Ver 1.0\x01\n"
                              "Notice dee :\x01PING 123\x01\n"));
    QCOMPARE(m_session->conversations().findSlot(u"carl"_qs), -1);
    QCOMPARE(m_session->conversations().findSlot(u"dee"_qs), -1);
    // Only bob's action opens a window; the two requests leave the presenter untouched.
    QCOMPARE(m_presenter.calls, (QStringList{"open 0 bob", "flash 0"}));
}

void TestInterpreterPrivates::releaseConversation()
{
    ConversationTable &table = m_session->conversations();
    table.claim(0, QStringLiteral("bob"));
    table.claim(1, QStringLiteral("carl"));
    // Releasing a nick that holds no slot changes nothing.
    m_session->releaseConversation(QStringLiteral("nobody"));
    // "Bob" does not release bob's slot, unlike the case folding seen in the blocked and 401
    // tests.
    m_session->releaseConversation(QStringLiteral("Bob"));
    QCOMPARE(table.partner(0), u"bob"_qs);
    m_session->releaseConversation(QStringLiteral("bob"));
    // A freed slot reports an empty partner.
    QCOMPARE(table.partner(0), QString());
    QCOMPARE(table.partner(1), u"carl"_qs);
    // The freed slot's view is kept for the next partner.
    ChatBuffer *view = &table.view(0);
    // Dee takes slot 0 as the first free slot.
    run(":dee!d@h PRIVMSG alice :hello\r\n");
    QCOMPARE(table.partner(0), u"dee"_qs);
    // Same ChatBuffer object, so the view was reused rather than rebuilt.
    QCOMPARE(&table.view(0), view);
}

void TestInterpreterPrivates::quitReachesTheConversation()
{
    m_session->conversations().claim(2, QStringLiteral("bob"));
    m_session->members().add(QStringLiteral("bob"));
    // Bob is both a room member and a private partner, so the quit touches both.
    run(":bob!b@h QUIT :gone\r\n");
    QCOMPARE(partnerLog("bob").lines,
             codes(QStringList{"[B] ** [C]4bob[C]02[B] has quit [B]#velmora"}));
    // Slot 2's window is flashed, not opened, to show the quit line.
    QCOMPARE(m_presenter.calls, QStringList{"flash 2"});
    // The quit also removes bob from the member list, from one to none.
    QCOMPARE(m_session->members().count(), 0);
}

void TestInterpreterPrivates::noSuchNickShowsTheConversation()
{
    m_session->conversations().claim(4, QStringLiteral("bob"));
    m_session->conversations().setCaption(4, QStringLiteral("bob"));
    // The server's "Bob" is the same partner under its case mapping; "rob" is nobody here.
    run(":srv 401 alice bob :No such nick/channel\r\n:srv 401 alice Bob :No such nick\r\n"
        ":srv 401 alice rob :No such nick\r\n");
    const QString box = u"message Information|Chat Error|The nick bob has either change the nick "
                        u"or has quit the Chat !"_qs;
    // Each matching reply shows window 4 and a box naming the stored partner bob, even for the
    // reply that says "Bob".
    QCOMPARE(m_presenter.calls, (QStringList{"show 4", box, "show 4", box}));
}

void TestInterpreterPrivates::nickChangeFollowsThePartner_data()
{
    QTest::addColumn<QByteArray>("nickLine");
    QTest::addColumn<QString>("partnerAfter"); // who slot 0 is with afterwards
    QTest::addColumn<QString>("note");         // the line the conversation gets, if any
    QTest::newRow("partner") << QByteArray(":bob!b@h NICK :bob_away") << u"bob_away"_qs
                             << u"*** bob is now known as bob_away"_qs;
    QTest::newRow("partner, old nick in other case")
        << QByteArray(":BOB!b@h NICK :Robert") << u"Robert"_qs
        << u"*** BOB is now known as Robert"_qs;
    // A change of case alone still renames the window and writes a note.
    QTest::newRow("only the case changes")
        << QByteArray(":bob!b@h NICK Bob") << u"Bob"_qs << u"*** bob is now known as Bob"_qs;
    // Nick changes by anyone other than the partner leave slot 0, its view and the presenter
    // alone.
    QTest::newRow("someone else") << QByteArray(":carl!c@h NICK :carla") << u"bob"_qs << QString();
    QTest::newRow("the user") << QByteArray(":alice!a@h NICK :alicia") << u"bob"_qs << QString();
}

void TestInterpreterPrivates::nickChangeFollowsThePartner()
{
    QFETCH(QByteArray, nickLine);
    QFETCH(QString, partnerAfter);
    QFETCH(QString, note);
    ConversationTable &table = m_session->conversations();
    // Bob's first message claims slot 0 and writes the one line every row starts from.
    run(":bob!b@h PRIVMSG alice :hi\r\n");
    m_presenter.calls.clear();
    // Kept to prove the rename moves the partner, not the view.
    ChatBuffer *view = &table.view(0);

    run(nickLine + "\r\n");
    QCOMPARE(table.partner(0), partnerAfter);
    QCOMPARE(&table.view(0), view);
    QStringList lines{u" < bob > hi"_qs};
    // Rows with no note expect no presenter call and an unchanged view.
    if (note.isEmpty()) {
        QVERIFY(m_presenter.calls.isEmpty());
        QCOMPARE(plainLines(table.view(0)), lines);
        return;
    }
    // The same window, heading and history, under the new nick.
    QCOMPARE(m_presenter.calls, QStringList{u"rename 0 "_qs + partnerAfter});
    QCOMPARE(table.caption(0), partnerAfter);
    QCOMPARE(plainLines(table.view(0)), lines << note);
    // The slot is now found under the new nick.
    QCOMPARE(table.findSlot(partnerAfter), 0);
    // The old log ends with the move and the new one starts with it; the conversation goes on
    // in the new nick's log.
    QCOMPARE(partnerLog("bob").lines.size(), 2);
    // The nick-change line is the last line of bob's log and the first of the new nick's.
    QCOMPARE(partnerLog("bob").lines.last(), partnerLog(partnerAfter).lines.first());
    // The partner writes again under the new nick, continuing in slot 0.
    run(":" + partnerAfter.toUtf8() + "!b@h PRIVMSG alice :back\r\n");
    QCOMPARE(partnerLog(partnerAfter).lines.size(), 2);
    QCOMPARE(plainLines(table.view(0)).last(), u" < "_qs + partnerAfter + u" > back"_qs);
    // Bob's log stays at two lines once the conversation has moved.
    QCOMPARE(partnerLog("bob").lines.size(), 2);
}

void TestInterpreterPrivates::laterWriterUnderTheOldNickIsSomeoneNew()
{
    ConversationTable &table = m_session->conversations();
    // Bob writes and then becomes bob_away, so slot 0 belongs to bob_away.
    run(":bob!b@h PRIVMSG alice :brb\r\n:bob!b@h NICK :bob_away\r\n");
    m_presenter.calls.clear();
    // A new bob from another address, then the renamed partner again.
    run(":bob!z@elsewhere PRIVMSG alice :hello, who is this?\r\n"
        ":bob_away!b@h PRIVMSG alice :still away\r\n");
    // The newcomer gets a window of their own, with nothing of the first bob's.
    QCOMPARE(table.partner(0), u"bob_away"_qs);
    QCOMPARE(table.partner(1), u"bob"_qs);
    // The newcomer opens slot 1; bob_away's line only flashes slot 0.
    QCOMPARE(m_presenter.calls, (QStringList{"open 1 bob", "flash 1", "flash 0"}));
    QCOMPARE(plainLines(table.view(1)), QStringList{u" < bob > hello, who is this?"_qs});
    QCOMPARE(plainLines(table.view(0)),
             (QStringList{" < bob > brb", "*** bob is now known as bob_away",
                          " < bob_away > still away"}));
    // Each slot keeps the address of its own partner.
    QCOMPARE(table.partnerAddress(0), u"b@h"_qs);
    QCOMPARE(table.partnerAddress(1), u"z@elsewhere"_qs);
    // Closing the renamed window frees its slot, not the newcomer's.
    m_session->releaseConversation(u"bob_away"_qs);
    QCOMPARE(table.partner(0), QString());
    QCOMPARE(table.partner(1), u"bob"_qs);
}

void TestInterpreterPrivates::changedAddressIsShown_data()
{
    QTest::addColumn<QByteArray>("first"); // prefixes of two messages from bob
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QString>("note"); // shown between the two messages, if anything
    QTest::addColumn<QString>("kept"); // the address remembered afterwards
    // "bob!b@" plus 300 'h' bytes, 306 bytes in all.
    const QByteArray longHost = "bob!b@" + QByteArray(300, 'h');
    QTest::newRow("same address") << QByteArray("bob!b@h") << QByteArray("bob!b@h") << QString()
                                  << u"b@h"_qs;
    QTest::newRow("other host") << QByteArray("bob!b@h") << QByteArray("bob!b@other.host")
                                << u"*** bob is now bob!b@other.host (was bob!b@h)"_qs
                                << u"b@other.host"_qs;
    QTest::newRow("other user") << QByteArray("bob!b@h") << QByteArray("bob!x@h")
                                << u"*** bob is now bob!x@h (was bob!b@h)"_qs << u"x@h"_qs;
    // A line with no host does not overwrite the known address and draws no note.
    QTest::newRow("no address on the line")
        << QByteArray("bob!b@h") << QByteArray("bob!b") << QString() << u"b@h"_qs;
    // Learning a host for the first time is not treated as a change.
    QTest::newRow("address learnt later")
        << QByteArray("bob!b") << QByteArray("bob!b@h") << QString() << u"b@h"_qs;
    // The address is longHost minus its 4-byte "bob!" prefix, cut to MaxAddressLength characters;
    // the same long host twice draws no note.
    QTest::newRow("long host kept bounded")
        << longHost << longHost << QString()
        << QString::fromLatin1(longHost.mid(4, ConversationTable::MaxAddressLength));
}

void TestInterpreterPrivates::changedAddressIsShown()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(QString, note);
    QFETCH(QString, kept);
    run(":" + first + " PRIVMSG alice :one\r\n:" + second + " PRIVMSG alice :two\r\n");
    ConversationTable &table = m_session->conversations();
    QStringList expected{u" < bob > one"_qs};
    if (!note.isEmpty())
        expected << note;
    expected << u" < bob > two"_qs;
    QCOMPARE(plainLines(table.view(0)), expected);
    QCOMPARE(table.partnerAddress(0), kept);
    // However the address changed, bob stays one partner in one slot.
    QCOMPARE(table.findSlot(u"bob"_qs), 0);
    QCOMPARE(table.partner(1), QString());
}

// A host change the server announces (chghost) is the same user: nothing to warn about.
void TestInterpreterPrivates::announcedHostChangeIsQuiet()
{
    // The CHGHOST line gives bob a new user and host before the next message arrives from them.
    run(":bob!b@h PRIVMSG alice :one\r\n:bob!b@h CHGHOST bee new.host\r\n"
        ":bob!bee@new.host PRIVMSG alice :two\r\n");
    ConversationTable &table = m_session->conversations();
    QCOMPARE(plainLines(table.view(0)), (QStringList{u" < bob > one"_qs, u" < bob > two"_qs}));
    // The announced address replaces the old one, so the later message is not seen as a change.
    QCOMPARE(table.partnerAddress(0), u"bee@new.host"_qs);
    QVERIFY(m_roomLog.lines.isEmpty());
}

// The services account the partner is signed in to (account-notify) heads the window.
void TestInterpreterPrivates::partnerAccountIsShown()
{
    // Carl has no conversation, so his ACCOUNT line produces no presenter call.
    run(":bob!b@h PRIVMSG alice :hi\r\n:bob!b@h ACCOUNT bobs\r\n:carl!c@h ACCOUNT carls\r\n");
    ConversationTable &table = m_session->conversations();
    QCOMPARE(table.partnerAccount(0), u"bobs"_qs);
    QVERIFY(m_presenter.calls.contains(u"account 0 bobs"_qs));
    QCOMPARE(m_presenter.calls.filter(u"account"_qs).size(), 1); // carl has no window
    // "*" clears the account, and the presenter gets "account 0" with no name.
    run(":bob!b@h ACCOUNT *\r\n");
    QCOMPARE(table.partnerAccount(0), QString());
    QCOMPARE(m_presenter.calls.last(), u"account 0"_qs);
}

// Runs the tests under a core application, without a GUI.
QTEST_GUILESS_MAIN(TestInterpreterPrivates)
#include "tst_interpreter_privates.moc"
