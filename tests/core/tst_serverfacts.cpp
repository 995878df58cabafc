/*
 * Checks how ServerFacts reads a server's 005 support lines. Each row parses its lines in order
 * with IrcMessage::parse and feeds every one to noteSupport on a single ServerFacts, so values
 * from later lines override earlier ones. The result is flattened by described() into one string
 * and compared whole. The rows cover the defaults, each recognised key, -KEY resets, keys without
 * a value, escaped values, and malformed or over-long tokens, which must leave the facts as they
 * were; reset is checked to bring back the defaults.
 */
#include "irc/ircmessage.h"
#include "irc/serverfacts.h"

#include <QtTest>

Q_DECLARE_METATYPE(CaseMapping)

namespace {
// The facts as one line, to compare a whole table row at once.
QString described(const ServerFacts &facts)
{
    // The list is indexed by the enum's integer value, so its order must follow the order in which
    // CaseMapping declares its values.
    static const QStringList mappings{"rfc1459", "strict-rfc1459", "ascii"};
    // Fields are rank modes in parentheses followed by their signs, room-mode groups joined by
    // commas, room types, mapping, nick length and network, separated by " | ".
    return QStringList{u'(' + facts.rankModes() + u')' + facts.rankSigns(),
                       facts.roomModes().join(u','),
                       facts.roomTypes(),
                       mappings[int(facts.caseMapping())],
                       QString::number(facts.nickLength()),
                       facts.network()}
        .join(u" | ");
}

// With the defaults the network is empty, so the string ends in the bare separator.
const QString kDefaults = u"(qaohv)~&@%+ | beI,k,l,imnpst | #& | rfc1459 | 0 | "_qs;
} // namespace

class TestServerFacts : public QObject
{
    Q_OBJECT
private slots:
    void support_data();
    void support();
    void resetGivesDefaults();
};

void TestServerFacts::support_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("facts");

    const QString end = u" :are supported by this server"_qs;
    // Builds a full 005 line, own nick included, around the given tokens, with the usual trailing
    // text.
    auto line = [&end](const QString &tokens) { return u":srv 005 alice "_qs + tokens + end; };
    QTest::newRow("defaults") << QStringList{} << kDefaults;
    QTest::newRow("each fact")
        << QStringList{line(
               "PREFIX=(ov)@+ CHANMODES=beI,k,l,imnpst CHANTYPES=# CASEMAPPING=ascii NICKLEN=30 "
               "NETWORK=Velmora")}
        << u"(ov)@+ | beI,k,l,imnpst | # | ascii | 30 | Velmora"_qs;
    QTest::newRow("strict-rfc1459")
        << QStringList{line("CASEMAPPING=strict-rfc1459")}
        << u"(qaohv)~&@%+ | beI,k,l,imnpst | #& | strict-rfc1459 | 0 | "_qs;
    // NETWORK=Two from the second line replaces One, while ascii from the first line stays in
    // force.
    QTest::newRow("over several lines")
        << QStringList{line("CASEMAPPING=ascii NETWORK=One"), line("NICKLEN=16 NETWORK=Two")}
        << u"(qaohv)~&@%+ | beI,k,l,imnpst | #& | ascii | 16 | Two"_qs;
    // A key with a leading minus brings back that key's default value, not an empty one.
    QTest::newRow("-KEY brings the default back")
        << QStringList{line("PREFIX=(ov)@+ CASEMAPPING=ascii NETWORK=X CHANTYPES=#"),
                       line("-PREFIX -CASEMAPPING -NETWORK -CHANTYPES")}
        << kDefaults;
    // A key without a value empties it: PREFIX gives "()" with no signs and CHANTYPES gives no
    // room types. The lone NETWORK on the second line clears the X set on the first.
    QTest::newRow("key without value")
        << QStringList{line("PREFIX CHANTYPES NETWORK=X"), line("NETWORK")}
        << u"() | beI,k,l,imnpst |  | rfc1459 | 0 | "_qs;
    // Here \x20 becomes a space and \x3D becomes '=', while \xZZ, which is not a hex escape, is
    // kept as it was written.
    QTest::newRow("escaped value")
        << QStringList{line(uR"(NETWORK=Velmora\x20Net\x3Dx\xZZ)"_qs)}
        << uR"((qaohv)~&@%+ | beI,k,l,imnpst | #& | rfc1459 | 0 | Velmora Net=x\xZZ)"_qs;
    // Without a trailing text, every parameter after the nick is still read as a token, the last
    // one included.
    QTest::newRow("without a trailing text")
        << QStringList{u":srv 005 alice NETWORK=X NICKLEN=9"_qs}
        << u"(qaohv)~&@%+ | beI,k,l,imnpst | #& | rfc1459 | 9 | X"_qs;
    // The first parameter is always the nick, so NETWORK=X is taken as the nick and never read as
    // a token.
    QTest::newRow("the nick is no token") << QStringList{u":srv 005 NETWORK=X :hi"_qs} << kDefaults;
    // Only the first four room-mode groups are kept; the fifth group, XYZ, is dropped.
    QTest::newRow("more kinds of room modes than four")
        << QStringList{line("CHANMODES=b,k,l,n,XYZ")}
        << u"(qaohv)~&@%+ | b,k,l,n | #& | rfc1459 | 0 | "_qs;
    // Each token here is rejected on its own: unbalanced or mismatched PREFIX, too few CHANMODES
    // groups, a NICKLEN that is not a number, is negative or overflows, an unknown mapping, a bare
    // '=', and unknown keys.
    QTest::newRow("garbage changes nothing")
        << QStringList{line("PREFIX=ov)@+ PREFIX=(ov)@ PREFIX=(ov CHANMODES=a,b NICKLEN=x "
                            "NICKLEN=-3 NICKLEN=99999999999 CASEMAPPING=rfc7613 = -UNKNOWN "
                            "FOO=bar")}
        << kDefaults;
    // 17 modes with 17 signs is over the limit and is ignored; the next row shows that 16 is
    // accepted.
    QTest::newRow("too many ranks")
        << QStringList{line("PREFIX=(abcdefghijklmnopq)" + QString(17, u'!'))} << kDefaults;
    QTest::newRow("as many ranks as allowed")
        << QStringList{line("PREFIX=(abcdefghijklmnop)" + QString(16, u'!'))}
        << u"(abcdefghijklmnop)!!!!!!!!!!!!!!!! | beI,k,l,imnpst | #& | rfc1459 | 0 | "_qs;
    // A value of exactly MaxValueLength characters is kept; the next row adds one character and is
    // ignored, as is a 100000-character CHANTYPES.
    const QString longest(ServerFacts::MaxValueLength, u'n');
    QTest::newRow("values up to the bound")
        << QStringList{line(u"NETWORK="_qs + longest)}
        << u"(qaohv)~&@%+ | beI,k,l,imnpst | #& | rfc1459 | 0 | "_qs + longest;
    QTest::newRow("over-long values are not kept")
        << QStringList{line(u"NETWORK="_qs + longest + u"n CHANTYPES="_qs + QString(100000, u'#'))}
        << kDefaults;
}

void TestServerFacts::support()
{
    QFETCH(QStringList, lines);
    // A fresh ServerFacts for each row, so every row starts from the defaults.
    ServerFacts facts;
    for (const QString &line : lines)
        facts.noteSupport(IrcMessage::parse(line));
    QTEST(described(facts), "facts");
}

void TestServerFacts::resetGivesDefaults()
{
    ServerFacts facts;
    facts.noteSupport(IrcMessage::parse(
        u":srv 005 alice PREFIX=(ov)@+ CASEMAPPING=ascii NICKLEN=9 NETWORK=X :ok"_qs));
    QVERIFY(described(facts) != kDefaults);
    // reset must undo every fact set by the line above, not only some of them.
    facts.reset();
    QCOMPARE(described(facts), kDefaults);
}

QTEST_GUILESS_MAIN(TestServerFacts)
#include "tst_serverfacts.moc"
