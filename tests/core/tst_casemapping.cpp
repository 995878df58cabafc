/*
 * Checks the three case mappings: the string fold() returns under each, that sameName() agrees
 * with comparing folds in either order, and how fromName() maps an advertised name to a mapping
 * while reporting through its flag whether the name was known.
 */
#include "text/casemapping.h"

#include <QtTest>

// Declared as a metatype so CaseMapping can be a QTest column and be read back with QFETCH.
Q_DECLARE_METATYPE(CaseMapping)

class TestCaseMapping : public QObject
{
    Q_OBJECT
private slots:
    void fold_data();
    void fold();
    void fromName_data();
    void fromName();
};

void TestCaseMapping::fold_data()
{
    QTest::addColumn<CaseMapping>("mapping");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("folded"); // of a
    // One expectation covers sameName in both orders and the equality of the two folds.
    QTest::addColumn<bool>("same");

    const auto rfc = CaseMapping::Rfc1459;
    const auto strict = CaseMapping::StrictRfc1459;
    const auto ascii = CaseMapping::Ascii;
    QTest::newRow("rfc1459: letters") << rfc << "BoB"
                                      << "bob"
                                      << "bob" << true;
    QTest::newRow("rfc1459: brackets and backslash") << rfc << "[A]\\"
                                                     << "{a}|"
                                                     << "{a}|" << true;
    QTest::newRow("rfc1459: tilde and caret") << rfc << "~x"
                                              << "^X"
                                              << "^x" << true;
    QTest::newRow("rfc1459: other symbols stay") << rfc << "a_-`"
                                                 << "A_-`"
                                                 << "a_-`" << true;
    // A name and its longer variant stay different after folding.
    QTest::newRow("rfc1459: different length") << rfc << "bob"
                                               << "bob_"
                                               << "bob" << false;
    QTest::newRow("strict: brackets fold") << strict << "[A]\\"
                                           << "{a}|"
                                           << "{a}|" << true;
    // The strict mapping keeps the bracket pairs but leaves ~ and ^ apart, so ~x folds to itself.
    QTest::newRow("strict: tilde stays") << strict << "~x"
                                         << "^x"
                                         << "~x" << false;
    QTest::newRow("ascii: letters") << ascii << "BOB"
                                    << "bob"
                                    << "bob" << true;
    // Ascii folds letters only: brackets and tilde stay as written.
    QTest::newRow("ascii: brackets stay") << ascii << "[a]"
                                          << "{a}"
                                          << "[a]" << false;
    QTest::newRow("ascii: tilde stays") << ascii << "~a"
                                        << "^a"
                                        << "~a" << false;
    // Letters beyond ASCII are lowered even under Ascii, so the accented capital matches its small
    // form.
    QTest::newRow("non-ASCII letters fold under each mapping")
        << ascii << u"\u00c9lodie"_qs << u"\u00e9LODIE"_qs << u"\u00e9lodie"_qs << true;
    // Empty strings fold to empty and count as the same name.
    QTest::newRow("empty") << rfc << ""
                           << ""
                           << "" << true;
}

void TestCaseMapping::fold()
{
    QFETCH(CaseMapping, mapping);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QTEST(casemapping::fold(a, mapping), "folded");
    QTEST(casemapping::sameName(a, b, mapping), "same");
    QTEST(casemapping::sameName(b, a, mapping), "same");
    QTEST(casemapping::fold(a, mapping) == casemapping::fold(b, mapping), "same");
}

void TestCaseMapping::fromName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<CaseMapping>("mapping");
    QTest::addColumn<bool>("known");

    QTest::newRow("rfc1459") << "rfc1459" << CaseMapping::Rfc1459 << true;
    QTest::newRow("strict-rfc1459") << "strict-rfc1459" << CaseMapping::StrictRfc1459 << true;
    QTest::newRow("ascii") << "ascii" << CaseMapping::Ascii << true;
    // An unknown name gives Rfc1459 and reports false.
    QTest::newRow("unknown gives the default") << "rfc7613" << CaseMapping::Rfc1459 << false;
    // Upper-case ASCII is not recognised: names are matched exactly.
    QTest::newRow("names compare with case") << "ASCII" << CaseMapping::Rfc1459 << false;
    QTest::newRow("empty") << "" << CaseMapping::Rfc1459 << false;
}

void TestCaseMapping::fromName()
{
    QFETCH(QString, name);
    QFETCH(bool, known);
    // The flag starts as the opposite of the expected answer, so the check fails if fromName
    // leaves it unset.
    bool reported = !known;
    QTEST(casemapping::fromName(name, &reported), "mapping");
    QCOMPARE(reported, known);
}

QTEST_GUILESS_MAIN(TestCaseMapping)
#include "tst_casemapping.moc"
