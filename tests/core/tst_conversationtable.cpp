/*
 * Tests ConversationTable, which ties chat partners to a fixed set of numbered slots, each with
 * its own ChatBuffer view. claim_data gives, for one table setup, the result of both claim
 * functions. claim replays each function on a fresh table and checks the slot, whether it was
 * newly taken, the partner list, and that a repeat call changes nothing. The other tests cover
 * reuse of a released slot, how findSlot matches nicks, and how a rename keeps the view and
 * address while later lines go to a log made for the new nick.
 */
#include "session/conversationtable.h"
#include "support/sessionrecorder.h"
#include "text/appendformatted.h"

#include <QtTest>

#include <map>

// Which slot a conversation gets. A received message looks for the slot its sender holds before
// a free one (claimSlotFor); the member list takes the first slot that is free or held by the
// partner (claimFirstSlotFor). Each row gives what both find in the same table.
class TestConversationTable : public QObject
{
    Q_OBJECT
private slots:
    void claim_data();
    void claim();
    void freedSlotIsClaimedAgain();
    void findSlot_data();
    void findSlot();
    void renamedPartnerKeepsTheConversation();
};

namespace {
// slot is -1 when no slot can be had; claimedNow is true only when the call wrote the nick into a
// slot it did not already hold.
struct Expected
{
    int slot;
    bool claimedNow;
};
} // namespace
Q_DECLARE_METATYPE(Expected)

void TestConversationTable::claim_data()
{
    QTest::addColumn<QStringList>("held"); // partners of the first slots; "" is free
    QTest::addColumn<bool>("fillRest");    // every slot after them held by someone else
    QTest::addColumn<QString>("nick");
    QTest::addColumn<Expected>("heldFirst"); // claimSlotFor
    QTest::addColumn<Expected>("firstSlot"); // claimFirstSlotFor

    // Every row claims for "bob"; fillRest comes last so that most rows can leave it at false.
    auto row = [](const char *name, const QStringList &held, Expected heldFirst, Expected firstSlot,
                  bool fillRest = false) {
        QTest::newRow(name) << held << fillRest << u"bob"_qs << heldFirst << firstSlot;
    };
    row("empty table", {}, {0, true}, {0, true});
    row("after held slots", {u"ann"_qs, u"carl"_qs}, {2, true}, {2, true});
    row("held slot is reused", {u"ann"_qs, u"bob"_qs}, {1, false}, {1, false});
    row("free slot before the held one", {u"ann"_qs, u""_qs, u"bob"_qs}, {2, false}, {1, true});
    row("first free slot between held ones", {u"ann"_qs, u""_qs, u"carl"_qs}, {1, true}, {1, true});
    // claimSlotFor matches held names as findSlot does, ignoring blanks and case, so " bob "
    // counts as bob's slot; claimFirstSlotFor only ignores case, so it passes over slot 0 and
    // takes free slot 1.
    row("held partner with blanks", {u" bob "_qs}, {0, false}, {1, true});
    row("held in other case", {u"Bob"_qs}, {0, false}, {0, false});
    row("held in other case with blanks", {u" Bob"_qs}, {0, false}, {1, true});
    // With held empty, fillRest gives every slot to other0, other1 and so on, so neither function
    // finds a slot: -1, nothing claimed.
    row("full table", {}, {-1, false}, {-1, false}, true);
    row("full table, own slot", {u"ann"_qs, u"bob"_qs}, {1, false}, {1, false}, true);
}

void TestConversationTable::claim()
{
    QFETCH(QStringList, held);
    QFETCH(bool, fillRest);
    QFETCH(QString, nick);
    QFETCH(Expected, heldFirst);
    QFETCH(Expected, firstSlot);
    using ClaimFunction = ConversationTable::SlotClaim (ConversationTable::*)(const QString &);
    const std::pair<ClaimFunction, Expected> cases[] = {
        {&ConversationTable::claimSlotFor, heldFirst},
        {&ConversationTable::claimFirstSlotFor, firstSlot},
    };
    // A fresh table for each function, so the first function's claim cannot satisfy the second.
    for (const auto &[claimFor, expected] : cases) {
        ChatBuffer room;
        ConversationTable table(room);
        for (int i = 0; i < held.size(); ++i)
            table.claim(i, held[i]);
        for (int i = int(held.size()); fillRest && i < ConversationTable::SlotCount; ++i)
            table.claim(i, u"other"_qs + QString::number(i));

        const QStringList before = table.partners();
        const ConversationTable::SlotClaim claim = (table.*claimFor)(nick);
        QCOMPARE(claim.slot, expected.slot);
        QCOMPARE(claim.claimedNow, expected.claimedNow);
        QStringList after = before;
        // Only a new claim may change the partner list, and only in the claimed slot; an existing
        // holder keeps its name as written, e.g. "Bob" stays "Bob".
        if (expected.claimedNow)
            after[expected.slot] = nick;
        QCOMPARE(table.partners(), after);
        // For the full-table rows this also checks that a repeated miss still gives -1.
        const ConversationTable::SlotClaim again = (table.*claimFor)(nick);
        QCOMPARE(again.slot, expected.slot); // a second call finds the same slot
        QVERIFY(!again.claimedNow);
    }
}

void TestConversationTable::freedSlotIsClaimedAgain()
{
    ChatBuffer room;
    ConversationTable table(room);
    QCOMPARE(table.claimSlotFor(u"ann"_qs).slot, 0);
    QCOMPARE(table.claimSlotFor(u"bob"_qs).slot, 1);
    // Releasing ann frees slot 0, and the next claim takes that lowest free slot rather than slot
    // 2.
    table.releaseConversation(u"ann"_qs);
    const ConversationTable::SlotClaim claim = table.claimSlotFor(u"carl"_qs);
    QCOMPARE(claim.slot, 0);
    QVERIFY(claim.claimedNow);
}

void TestConversationTable::findSlot_data()
{
    QTest::addColumn<QStringList>("held");
    QTest::addColumn<QString>("nick");
    QTest::addColumn<int>("slot");
    QTest::newRow("exact") << QStringList{u"ann"_qs, u"bob"_qs} << u"bob"_qs << 1;
    QTest::newRow("other case") << QStringList{u"ann"_qs, u"bob"_qs} << u"BOB"_qs << 1;
    // An exact match wins over an earlier case-insensitive one: slot 1, not 0.
    QTest::newRow("exact before other case") << QStringList{u"Bob"_qs, u"bob"_qs} << u"bob"_qs << 1;
    QTest::newRow("brackets fold as servers fold them")
        << QStringList{u"b[o]b"_qs} << u"B{O}B"_qs << 0;
    QTest::newRow("longer nick") << QStringList{u"bob"_qs} << u"bobby"_qs << -1;
    QTest::newRow("blanks around the partner") << QStringList{u" Bob "_qs} << u"bob"_qs << 0;
    // A null nick does not match the free slot whose partner is the empty string.
    QTest::newRow("no nick is no free slot") << QStringList{u""_qs, u"bob"_qs} << QString() << -1;
}

void TestConversationTable::findSlot()
{
    QFETCH(QStringList, held);
    QFETCH(QString, nick);
    QFETCH(int, slot);
    ChatBuffer room;
    ConversationTable table(room);
    for (int i = 0; i < held.size(); ++i)
        table.claim(i, held[i]);
    QCOMPARE(table.findSlot(nick), slot);
}

void TestConversationTable::renamedPartnerKeepsTheConversation()
{
    ChatBuffer room;
    ConversationTable table(room);
    std::map<QString, RecordingLog> logs;
    // std::map::operator[] makes a log for each nick on first use, so each nick's lines can still
    // be read after the rename.
    table.setLogFactory(
        [&logs](const QString &nick) { return std::make_unique<ForwardingLog>(logs[nick]); });
    table.claim(2, u"bob"_qs);
    // Returns false for the slot's first address; a changed address returns true and hands back
    // the old one, as at the end of this test.
    QVERIFY(!table.notePartnerAddress(2, u"b@h"_qs));
    ChatBuffer &view = table.view(2);
    appendFormatted(view, u"before"_qs);

    // The rename keeps the same view object with its lines and the stored address, but lines
    // written after it reach the log for the new nick.
    table.renamePartner(2, u"bob_away"_qs);
    QCOMPARE(&table.view(2), &view);
    QCOMPARE(view.lineCount(), 1);
    QCOMPARE(table.findSlot(u"bob"_qs), -1);
    QCOMPARE(table.findSlot(u"bob_away"_qs), 2);
    QCOMPARE(table.caption(2), u"bob_away"_qs);
    QCOMPARE(table.partnerAddress(2), u"b@h"_qs);
    appendFormatted(view, u"after"_qs);
    QCOMPARE(view.lineCount(), 2);
    QCOMPARE(logs[u"bob"_qs].lines, QStringList{u"before"_qs});
    QCOMPARE(logs[u"bob_away"_qs].lines, QStringList{u"after"_qs});

    // A new partner in the slot, or a freed slot, starts with no address.
    QString before;
    QVERIFY(table.notePartnerAddress(2, u"x@y"_qs, &before));
    QCOMPARE(before, u"b@h"_qs);
    table.releaseConversation(u"bob_away"_qs);
    QCOMPARE(table.partnerAddress(2), QString());
    // Claiming a freed slot starts with no address, so carl's first address is not a change;
    // claiming over carl without a release also clears it.
    table.claim(2, u"carl"_qs);
    QVERIFY(!table.notePartnerAddress(2, u"c@h"_qs));
    table.claim(2, u"dee"_qs);
    QCOMPARE(table.partnerAddress(2), QString());
}

QTEST_GUILESS_MAIN(TestConversationTable)
#include "tst_conversationtable.moc"
