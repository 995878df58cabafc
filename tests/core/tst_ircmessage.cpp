/*
 * Table-driven checks of IrcMessage::parse on single protocol lines. Each data function lists
 * input lines with their expected fields, and the matching test parses the line and compares every
 * accessor. The rows cover the tag block, the prefix and its split into nick, user and host, the
 * command, middle and trailing parameters, runs of blanks, carriage returns and empty input. They
 * then cover the tag map with its value escapes, index-based access with joining, and the
 * user@host form. A last case feeds tens of thousands of parameters to check the bound on how many
 * are kept apart.
 */
#include "irc/ircmessage.h"

#include <QtTest>

class TestIrcMessage : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void tags_data();
    void tags();
    void byIndex_data();
    void byIndex();
    void userAtHost_data();
    void userAtHost();
    void thousandsOfParameters();
};

void TestIrcMessage::parse_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<bool>("trailing");

    // Keeps each row to one call; the values go to newRow in the order the columns were added
    // above, since QTest streams them by position.
    auto row = [](const char *name, const QString &line, const QString &prefix, const QString &nick,
                  const QString &user, const QString &host, const QString &command,
                  const QStringList &params, bool trailing) {
        QTest::newRow(name) << line << prefix << nick << user << host << command << params
                            << trailing;
    };
    row("full prefix, CR dropped", u":nick!user@host PRIVMSG #room :hello there\r"_qs,
        "nick!user@host", "nick", "user", "host", "PRIVMSG", {"#room", "hello there"}, true);
    // A prefix with no '!' leaves nick and user empty and becomes the host, so a server name lands
    // in host.
    row("no blank after command", ":srv PING", "srv", "", "", "srv", "PING", {}, false);
    // With no blank after it, the prefix text is also read as the command, so ':srv' yields both
    // prefix and command 'srv'.
    row("prefix without a blank is also the command", ":srv", "srv", "", "", "srv", "srv", {},
        false);
    row("no prefix", "PING :abc", "", "", "", "", "PING", {"abc"}, true);
    row("server prefix has no nick", ":srv 001 me :Welcome", "srv", "", "", "srv", "001",
        {"me", "Welcome"}, true);
    row("nick only", ":nick PRIVMSG me hi", "nick", "", "", "nick", "PRIVMSG", {"me", "hi"}, false);
    // Without '@', the part after '!' fills both user and host: ':nick!ident' gives user 'ident'
    // and host 'ident'.
    row("no @ in prefix", ":nick!ident QUIT :bye", "nick!ident", "nick", "ident", "ident", "QUIT",
        {"bye"}, true);
    // Each blank separates on its own, so two blanks in a row give an empty parameter between them
    // and nothing is merged.
    row("two blanks give empty parameter", "MODE #r  +o", "", "", "", "", "MODE", {"#r", "", "+o"},
        false);
    // Traced: 'a', then two empty parameters from the three blanks, then 'b', and the final blank
    // opens one more empty parameter; lastIsTrailing stays false.
    row("many blanks", "X a   b ", "", "", "", "", "X", {"a", "", "", "b", ""}, false);
    row("trailing keeps blanks", "TOPIC #r : spaced  out ", "", "", "", "", "TOPIC",
        {"#r", " spaced  out "}, true);
    row("empty trailing", "TOPIC #r :", "", "", "", "", "TOPIC", {"#r", ""}, true);
    row("middle last parameter", "MODE #r +ov a b", "", "", "", "", "MODE", {"#r", "+ov", "a", "b"},
        false);
    row("colon inside a middle parameter", "X a:b c", "", "", "", "", "X", {"a:b", "c"}, false);
    // A colon alone is read as an empty prefix with no command, so every field is empty.
    row("lone colon", ":", "", "", "", "", "", {}, false);
    row("empty prefix", ": PING x", "", "", "", "", "PING", {"x"}, false);
    row("trailing blank", "JOIN ", "", "", "", "", "JOIN", {""}, false);
    row("empty line", "", "", "", "", "", "", {}, false);
    // The tag block is consumed before the prefix; the tag contents themselves are checked in
    // tags().
    row("tags before the prefix", "@time=x;id :n!u@h JOIN #r", "n!u@h", "n", "u", "h", "JOIN",
        {"#r"}, false);
    row("tags only", "@a=b", "", "", "", "", "", {}, false);
}

void TestIrcMessage::parse()
{
    QFETCH(QString, line);
    // QTEST compares each accessor with the column of the same name, so a failing row reports
    // which field differs.
    const IrcMessage message = IrcMessage::parse(line);
    QTEST(message.prefix(), "prefix");
    QTEST(message.nick(), "nick");
    QTEST(message.user(), "user");
    QTEST(message.host(), "host");
    QTEST(message.command(), "command");
    QTEST(message.params(), "params");
    QTEST(message.lastIsTrailing(), "trailing");
}

void TestIrcMessage::tags_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("count");

    const QString escapes = uR"(@k=a\:b\sc\\d\re\nf\xg :s X)"_qs;
    QTest::newRow("escapes undone") << escapes << "k" << true << u"a;b c\\d\re\nfxg"_qs << 1;
    QTest::newRow("lone backslash at the end dropped")
        << uR"(@k=ab\ :s X)"_qs << "k" << true << "ab" << 1;
    // A key without '=' is present with an empty value, and both 'id' and 'k' count toward the map
    // size of 2.
    QTest::newRow("key without a value") << "@id;k=v :s X"
                                         << "id" << true << "" << 2;
    QTest::newRow("key with an empty value") << "@k= :s X"
                                             << "k" << true << "" << 1;
    QTest::newRow("vendor key") << "@example.com/x=1 PING"
                                << "example.com/x" << true << "1" << 1;
    // A repeated key is stored once with its last value, so the count is 1.
    QTest::newRow("later value wins") << "@k=1;k=2 X"
                                      << "k" << true << "2" << 1;
    // The empty segment and '=v' both have empty keys and are dropped, leaving only 'k'.
    QTest::newRow("empty keys skipped") << "@;=v;k X"
                                        << "k" << true << "" << 1;
    // '@' starts tags only at the start of the line; inside a trailing parameter it is plain text.
    QTest::newRow("no tags") << ":s X :@k=v"
                             << "k" << false << "" << 0;
    // An unescaped ';' ends the value, so 'k' is 'a' and 'b=c' becomes a second tag.
    QTest::newRow("semicolon needs its escape") << "@k=a;b=c X"
                                                << "k" << true << "a" << 2;
}

void TestIrcMessage::tags()
{
    QFETCH(QString, line);
    QFETCH(QString, key);
    const IrcMessage message = IrcMessage::parse(line);
    QTEST(message.tags().contains(key), "present");
    QTEST(message.tag(key), "value");
    // Converted to int because the count column is int, and QTEST needs both sides to have the
    // same type.
    QTEST(int(message.tags().size()), "count");
}

void TestIrcMessage::byIndex_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("param");
    QTest::addColumn<QString>("joined"); // from index on

    // The final CR is removed before parsing, so the parameters are 'a', 'b' and the trailing 'c
    // d'.
    const QString three = u":s CMD a b :c d\r"_qs;
    QTest::newRow("first") << three << 0 << "a"
                           << "a b c d";
    QTest::newRow("second, CR removed") << three << 1 << "b"
                                        << "b c d";
    QTest::newRow("trailing") << three << 2 << "c d"
                              << "c d";
    QTest::newRow("past the end") << three << 3 << ""
                                  << "";
    QTest::newRow("far past the end") << three << 5 << ""
                                      << "";
    // Out-of-range indexes, whether negative or past the last, give empty strings from both param
    // and joinedFrom.
    QTest::newRow("negative") << three << -1 << ""
                              << "";
    QTest::newRow("no parameters") << ":s PING" << 0 << ""
                                   << "";
    QTest::newRow("PING with two words") << "PING abc def" << 0 << "abc"
                                         << "abc def";
    // Every CR is removed, not only a final one, so 'a', CR, 'b' reads as 'ab'.
    QTest::newRow("CR in the middle removed") << u"X a\rb"_qs << 0 << "ab"
                                              << "ab";
    // joinedFrom puts one blank between parameters, so the empty parameter between 'a' and 'b'
    // brings back the double blank.
    QTest::newRow("empty parameters keep their blanks") << "X a  b" << 0 << "a"
                                                        << "a  b";
}

void TestIrcMessage::byIndex()
{
    QFETCH(QString, line);
    QFETCH(int, index);
    const IrcMessage message = IrcMessage::parse(line);
    QTEST(message.param(index), "param");
    QTEST(message.joinedFrom(index), "joined");
}

void TestIrcMessage::userAtHost_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("result");

    // userAtHost is non-empty only when the prefix has '!' and then '@' with a non-empty user
    // between them; each other row breaks one of these conditions.
    QTest::newRow("full prefix") << ":n!u@h X"
                                 << "u@h";
    QTest::newRow("server") << ":irc.example X"
                            << "";
    QTest::newRow("no @") << ":n!u X"
                          << "";
    QTest::newRow("empty user") << ":n!@h X"
                                << "";
    QTest::newRow("@ before !") << ":a@b!c X"
                                << "";
}

void TestIrcMessage::userAtHost()
{
    QFETCH(QString, line);
    QTEST(IrcMessage::parse(line).userAtHost(), "result");
}

void TestIrcMessage::thousandsOfParameters()
{
    // Parameters beyond the bound stay together in the last one; nothing is lost.
    QStringList words;
    // Word i is the decimal form of i, so a parameter's index and its text coincide until the
    // bound.
    for (int i = 0; i < 40000; ++i)
        words << QString::number(i);
    const IrcMessage message = IrcMessage::parse(u"CMD "_qs + words.join(u' '));
    // The bound is reached. Since param(MaxParams - 2) is '32765', MaxParams is 32767, and the
    // last index holds words 32766 to 39999 joined by blanks.
    QCOMPARE(message.paramCount(), IrcMessage::MaxParams);
    QCOMPARE(message.param(0), u"0"_qs);
    QCOMPARE(message.param(IrcMessage::MaxParams - 2), u"32765"_qs);
    QVERIFY(message.param(IrcMessage::MaxParams - 1).startsWith(u"32766 32767 "_qs));
    // The overflow parameter was built from middle words, so it is not marked trailing.
    QVERIFY(!message.lastIsTrailing());
    // joinedFrom(0) rejoins all parameters with single blanks and so gives back the full word
    // list.
    QCOMPARE(message.joinedFrom(0), words.join(u' '));
}

QTEST_GUILESS_MAIN(TestIrcMessage)
#include "tst_ircmessage.moc"
