/*
 * Tests NickCompletion, which turns a typed beginning and a list of room members into the nicks
 * that match it. Speakers noted with noteSpeaker come first, newest first, and the rest of the
 * members follow in list order. Rank signs are dropped both from the comparison and from the
 * results. Case is ignored under the mapping given to setCaseMapping, which also applies to
 * speakers noted before it. Only a bounded number of speakers is remembered.
 */
#include "session/nickcompletion.h"

#include <QtTest>

// Which nicks a typed beginning completes to, and in what order.
class TestNickCompletion : public QObject
{
    Q_OBJECT
private slots:
    void candidates_data();
    void candidates();
    void rememberedSpeakersAreBounded();
    void serverCaseMapping_data();
    void serverCaseMapping();
};

// Registers CaseMapping with Qt's meta-type system so it can be a QTest column type.
Q_DECLARE_METATYPE(CaseMapping)

void TestNickCompletion::candidates_data()
{
    QTest::addColumn<QStringList>("speakers"); // in the order they spoke
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("list order without speakers")
        << QStringList{} << "b" << QStringList{"bob", "barry", "Bea", "Bobby"};
    // Bobby spoke after Bea, so Bobby leads; bob and barry follow in member-list order.
    QTest::newRow("most recent speaker first")
        << QStringList{"Bea", "Bobby"} << "b" << QStringList{"Bobby", "Bea", "bob", "barry"};
    // The noted "BOB" matches the member "@bob", and the result uses the member's spelling without
    // the sign.
    QTest::newRow("case and rank signs ignored")
        << QStringList{"BOB"} << "BO" << QStringList{"bob", "Bobby"};
    // Rank signs are removed before matching, so "~" matches no member, not even "~Owner".
    QTest::newRow("a sign is not part of the name") << QStringList{} << "~" << QStringList{};
    QTest::newRow("owner by name") << QStringList{} << "ow" << QStringList{"Owner"};
    // "gone" is no longer a member, so it is dropped rather than offered.
    QTest::newRow("speakers who left are skipped")
        << QStringList{"gone", "alice"} << "a" << QStringList{"alice"};
    QTest::newRow("nothing matches") << QStringList{"bob"} << "z" << QStringList{};
}

void TestNickCompletion::candidates()
{
    QFETCH(QStringList, speakers);
    QFETCH(QString, typed);
    NickCompletion completion;
    for (const QString &speaker : speakers)
        completion.noteSpeaker(speaker);
    QTEST(completion.candidates(typed, {"~Owner", "@bob", "%barry", "+Bea", "alice", "Bobby"}),
          "expected");
}

void TestNickCompletion::rememberedSpeakersAreBounded()
{
    NickCompletion completion;
    QStringList members;
    for (int i = 0; i < 1000; ++i) {
        members << QStringLiteral("n%1").arg(i);
        completion.noteSpeaker(members.last());
    }
    const QStringList found = completion.candidates(u"n", members);
    // All 1000 members come back exactly once, forgotten speakers included.
    QCOMPARE(found.size(), 1000);
    // The newest speakers lead; the oldest are forgotten and keep their place in the list.
    QCOMPARE(found.first(), u"n999"_qs);
    // With R remembered speakers, the first R results are n999 down to n(1000 − R), and n0 follows
    // at index R, where list order takes over.
    QCOMPARE(found.at(int(NickCompletion::RememberedSpeakers) - 1),
             QStringLiteral("n%1").arg(1000 - int(NickCompletion::RememberedSpeakers)));
    QCOMPARE(found.at(int(NickCompletion::RememberedSpeakers)), u"n0"_qs);
}

void TestNickCompletion::serverCaseMapping_data()
{
    QTest::addColumn<CaseMapping>("mapping");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    // "[BOB]" spoke last; under rfc1459 that is "{bob}" of the list.
    QTest::newRow("rfc1459: brackets for braces")
        << CaseMapping::Rfc1459 << "[" << QStringList{"{bob}", "[ann]"};
    // With nothing typed, every member matches; under rfc1459 the speaker "[BOB]" is "{bob}", so
    // it leads.
    QTest::newRow("rfc1459: the speaker first")
        << CaseMapping::Rfc1459 << "" << QStringList{"{bob}", "[ann]", "carl"};
    QTest::newRow("ascii: brackets are themselves")
        << CaseMapping::Ascii << "[" << QStringList{"[ann]"};
    // Under ascii, "[BOB]" is no member's nick, so plain list order is left.
    QTest::newRow("ascii: another speaker")
        << CaseMapping::Ascii << "" << QStringList{"[ann]", "carl", "{bob}"};
}

void TestNickCompletion::serverCaseMapping()
{
    QFETCH(CaseMapping, mapping);
    QFETCH(QString, typed);
    NickCompletion completion;
    completion.noteSpeaker(QStringLiteral("[BOB]"));
    // Told after the speaker was noted: the remembered nick is compared the new way too.
    completion.setCaseMapping(mapping);
    QTEST(completion.candidates(typed, {"[ann]", "carl", "{bob}"}), "expected");
}

QTEST_GUILESS_MAIN(TestNickCompletion)
#include "tst_nickcompletion.moc"
