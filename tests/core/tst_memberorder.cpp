/*
 * Checks MemberList ordering and exact lookup. order() feeds each row both one entry at a time and
 * as one names burst, and requires the same shown order from both. The lookup tests show that
 * findExact folds only letter case by default. Under a server case mapping it also folds that
 * mapping's symbol pairs in the name, but never the leading rank sign.
 */
#include "session/memberlist.h"

#include <QtTest>

// The member list's order: ranks first (~ & @ % +), then names ignoring case, symbols before
// digits and letters; whether entries come one by one or in a names burst.
class TestMemberOrder : public QObject
{
    Q_OBJECT
private slots:
    void order_data();
    void order();
    void findIgnoresCaseOnly();
    void findUnderServerCaseMapping_data();
    void findUnderServerCaseMapping();
};

// Registers CaseMapping so it can be a QTest column and be fetched with QFETCH.
Q_DECLARE_METATYPE(CaseMapping)

void TestMemberOrder::order_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("ranks in rank order")
        << QStringList{"+voice", "plain", "%half", "@op", "&admin", "~owner"}
        << QStringList{"~owner", "&admin", "@op", "%half", "+voice", "plain"};
    // Rank decides first, so '@bob' comes before 'alice'; the unranked names then go 'alice',
    // 'Bob', 'Carol', ignoring case.
    QTest::newRow("case ignored within a rank")
        << QStringList{"@bob", "@Alice", "Carol", "alice", "Bob"}
        << QStringList{"@Alice", "@bob", "alice", "Bob", "Carol"};
    // For names equal apart from case, the upper-case form comes first.
    QTest::newRow("same name, case breaks the tie")
        << QStringList{"@op", "@OP", "op"} << QStringList{"@OP", "@op", "op"};
    // Symbols keep their code order among themselves ('[' '_' '{' '|') and come before digits,
    // then letters, unlike plain code order, where '9' comes before '['.
    QTest::newRow("symbols before digits and letters")
        << QStringList{"alice", "|pipe", "9lives", "{z}", "_x", "[bob]", "Zed"}
        << QStringList{"[bob]", "_x", "{z}", "|pipe", "9lives", "alice", "Zed"};
    // Only a leading sign is a rank; inside a name, '@' and '~' sort as symbols, ahead of the
    // letter 'b'.
    QTest::newRow("a rank sign only counts in front")
        << QStringList{"a~b", "a@b", "ab", "~ab"} << QStringList{"~ab", "a@b", "a~b", "ab"};
    // 'É' folds to 'é', so 'éa' comes before 'Émile', and 'eb' with a plain 'e' comes before both.
    QTest::newRow("non-ASCII folds its case")
        << QStringList{"Émile", "éa", "eb", "@Ødin"} << QStringList{"@Ødin", "eb", "éa", "Émile"};
}

void TestMemberOrder::order()
{
    QFETCH(QStringList, entries);
    MemberList oneByOne;
    for (const QString &entry : entries)
        oneByOne.add(entry);
    QTEST(oneByOne.entries(), "shown");

    MemberList burst;
    burst.addNames(entries);
    QTEST(burst.entries(), "shown");
}

void TestMemberOrder::findIgnoresCaseOnly()
{
    MemberList members;
    members.addNames({"~Owner", "@op", "{Z}", "plain"});
    QCOMPARE(members.findExact(u"~owner"), 0);
    QCOMPARE(members.findExact(u"@OP"), 1);
    QCOMPARE(members.findExact(u"{z}"), 2);
    QCOMPARE(members.findExact(u"op"), -1); // another rank is another entry
    // The default mapping folds letters only, so '[' does not match '{'.
    QCOMPARE(members.findExact(u"[z]"), -1);
}

void TestMemberOrder::findUnderServerCaseMapping_data()
{
    QTest::addColumn<CaseMapping>("mapping");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("found"); // empty: none
    const auto rfc = CaseMapping::Rfc1459;
    const auto strict = CaseMapping::StrictRfc1459;
    const auto ascii = CaseMapping::Ascii;
    // The list: "~[Owner]", "@op^", "{z}|", "plain"
    QTest::newRow("rfc1459: brackets") << rfc << "~{OWNER}"
                                       << "~[Owner]";
    // In the name part, '~' folds to '^'.
    QTest::newRow("rfc1459: caret and tilde") << rfc << "@OP~"
                                              << "@op^";
    QTest::newRow("rfc1459: backslash") << rfc << "[Z]\\"
                                        << "{z}|";
    QTest::newRow("rfc1459: forms mixed") << rfc << "[Z]|"
                                          << "{z}|";
    QTest::newRow("rfc1459: another sign") << rfc << "@[z]|"
                                           << "";
    // The leading '^' is not folded into the rank sign '~', so nothing matches.
    QTest::newRow("rfc1459: the owner sign is not folded") << rfc << "^[owner]"
                                                           << "";
    QTest::newRow("strict: brackets") << strict << "[z]\\"
                                      << "{z}|";
    // Strict folds the brackets, '|' and '\' as the row above shows, but not '~' and '^'.
    QTest::newRow("strict: tilde stays") << strict << "@op~"
                                         << "";
    // ascii folds letters only, so '[' stays apart from '{'.
    QTest::newRow("ascii: brackets stay") << ascii << "[z]|"
                                          << "";
    QTest::newRow("ascii: case only") << ascii << "{Z}|"
                                      << "{z}|";
    QTest::newRow("no such member") << rfc << "[y]|"
                                    << "";
}

void TestMemberOrder::findUnderServerCaseMapping()
{
    QFETCH(CaseMapping, mapping);
    QFETCH(QString, text);
    MemberList members;
    members.setCaseMapping(mapping);
    for (int i = 0; i < 600; ++i) // a few blocks, so the search crosses them
        members.add(u"m"_qs + QString::number(i));
    members.addNames({"~[Owner]", "@op^", "{z}|", "plain"});
    const int row = members.findExact(text);
    // at(row) gives the stored entry, so the expected text is the entry as it was added, not the
    // search text.
    QTEST(row < 0 ? QString() : members.at(row), "found");
}

QTEST_MAIN(TestMemberOrder)
#include "tst_memberorder.moc"
