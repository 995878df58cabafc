/*
 * Checks that nick comparisons follow the case mapping the server announces, by feeding raw server
 * lines through the fixture's run() and then looking at the session's member list, conversations,
 * presenter calls and room log. A test first sets any own nick or session state it needs, then
 * calls useMapping. useMapping optionally sends a 005 CASEMAPPING line and then clears the log and
 * presenter calls, so a row checks only the reaction to the lines that follow. Under the default
 * rfc1459 mapping, square brackets and braces fold together like capitals; under ascii only the
 * letters fold.
 */
#include "interpreterfixture.h"

#include "irc/serverfacts.h"

#include <QtTest>

// Nicks compare the way the server says it compares them: rfc1459 until a 005 line names
// another mapping. Each row runs once under the default and once with CASEMAPPING=ascii, where
// brackets are no longer capitals of braces.
class TestServerCaseMapping : public QObject, private InterpreterFixture
{
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around every row of a data-driven function, so a mapping
    // announced in one row is not seen by the next.
    void init() { start(); }
    void cleanup() { stop(); }
    void mentions_data();
    void mentions();
    void memberLeaving_data();
    void memberLeaving();
    void partnerRenamed_data();
    void partnerRenamed();
    void ownNickKicked_data();
    void ownNickKicked();
    void supportLineShown();
    void newConnectionForgetsFacts();

private:
    void useMapping(const QString &name);
};

void TestServerCaseMapping::useMapping(const QString &name)
{
    // An empty name sends nothing, which leaves the rfc1459 default in force.
    if (!name.isEmpty())
        run(":srv 005 alice CASEMAPPING=" + name.toUtf8() + " :are supported\r\n");
    // Clearing comes after the 005 line, so whatever that line logs or presents is not counted in
    // the row's checks.
    m_roomLog.lines.clear();
    m_presenter.calls.clear();
}

void TestServerCaseMapping::mentions_data()
{
    QTest::addColumn<QString>("mapping");
    QTest::addColumn<QByteArray>("said");
    QTest::addColumn<bool>("mentioned");

    // The own nick is NICK[away]; under rfc1459 the braces in nick{away} fold to its brackets and
    // the letters fold to capitals, so this counts as a mention.
    QTest::newRow("rfc1459: braces for brackets") << "" << QByteArray("hi nick{away}") << true;
    QTest::newRow("ascii: braces are other letters")
        << "ascii" << QByteArray("hi nick{away}") << false;
    // Under ascii, nick[AWAY] still matches NICK[away] because its brackets are the same
    // characters and only the letters differ in case.
    QTest::newRow("ascii: letters still fold") << "ascii" << QByteArray("hi nick[AWAY]") << true;
}

void TestServerCaseMapping::mentions()
{
    QFETCH(QString, mapping);
    QFETCH(QByteArray, said);
    QFETCH(bool, mentioned);
    m_vars.setOwnNick(QStringLiteral("NICK[away]"));
    useMapping(mapping);
    // The second message works as a marker: once it is the last room line, the first message has
    // been handled and its mention, if any, can be counted.
    run(":bob!b@h PRIVMSG #velmora :" + said + "\r\n:bob!b@h PRIVMSG #velmora :end\r\n");
    QTRY_VERIFY(roomLines(m_session->roomBuffer()).last().endsWith(u"end"));
    QCOMPARE(m_presenter.calls.filter(u"mention "_qs).size(), mentioned ? 1 : 0);
}

void TestServerCaseMapping::memberLeaving_data()
{
    QTest::addColumn<QString>("mapping");
    QTest::addColumn<QStringList>("membersAfter");

    // [BOB] quitting matches the stored {bob} only under rfc1459, so only there is it removed from
    // the list.
    QTest::newRow("rfc1459: the member leaves") << "" << QStringList{"ann"};
    QTest::newRow("ascii: another nick") << "ascii" << QStringList{"{bob}", "ann"};
}

void TestServerCaseMapping::memberLeaving()
{
    QFETCH(QString, mapping);
    useMapping(mapping);
    m_session->members().add(QStringLiteral("ann"));
    m_session->members().add(QStringLiteral("{bob}"));
    run(":[BOB]!b@h QUIT :gone\r\n");
    QTEST(m_session->members().entries(), "membersAfter");
}

void TestServerCaseMapping::partnerRenamed_data()
{
    QTest::addColumn<QString>("mapping");
    QTest::addColumn<QString>("partnerAfter");

    QTest::newRow("rfc1459: the conversation follows") << ""
                                                       << "robert";
    QTest::newRow("ascii: someone else renamed") << "ascii"
                                                 << "[bob]";
}

void TestServerCaseMapping::partnerRenamed()
{
    QFETCH(QString, mapping);
    useMapping(mapping);
    // Conversation 3 is tied to [bob]; the NICK line below comes from {BOB}, which is the same
    // nick only when brackets fold to braces.
    m_session->conversations().claim(3, QStringLiteral("[bob]"));
    run(":{BOB}!b@h NICK :robert\r\n");
    QTEST(m_session->conversations().partner(3), "partnerAfter");
}

void TestServerCaseMapping::ownNickKicked_data()
{
    QTest::addColumn<QString>("mapping");
    QTest::addColumn<bool>("kickedMe");

    QTest::newRow("rfc1459: the user is kicked") << "" << true;
    QTest::newRow("ascii: another member is kicked") << "ascii" << false;
}

void TestServerCaseMapping::ownNickKicked()
{
    QFETCH(QString, mapping);
    QFETCH(bool, kickedMe);
    // The own nick has brackets and the KICK names ALICE{1}: under rfc1459 that is the user, under
    // ascii it is someone else.
    m_vars.setOwnNick(QStringLiteral("alice[1]"));
    useMapping(mapping);
    run(":op!o@h KICK #velmora ALICE{1} :bye\r\n");
    QCOMPARE(
        m_presenter.calls.contains(u"message Critical|Kick|You are kicked from #velmora room."_qs),
        kickedMe);
}

// One 005 line is both logged as received and parsed into the session's facts.
void TestServerCaseMapping::supportLineShown()
{
    // Kept and shown as the server sent it.
    run(":srv 005 alice PREFIX=(ov)@+ NETWORK=Velmora :are supported by this server\r\n");
    QCOMPARE(
        m_roomLog.lines,
        codes(QStringList{"[C]10 PREFIX=(ov)@+ NETWORK=Velmora are supported by this server"}));
    QCOMPARE(m_session->serverFacts().rankSigns(), u"@+"_qs);
    QCOMPARE(m_session->serverFacts().network(), u"Velmora"_qs);
}

void TestServerCaseMapping::newConnectionForgetsFacts()
{
    // Facts are first set away from their defaults: ascii mapping and a network name.
    useMapping(QStringLiteral("ascii"));
    run(":srv 005 alice NETWORK=Velmora :are supported\r\n");
    QCOMPARE(m_session->serverFacts().caseMapping(), CaseMapping::Ascii);

    // A new connection must reset what the previous server said, so the mapping goes back to
    // rfc1459 and the network is empty.
    m_session->connectToServer();
    QVERIFY(m_server->acceptClient());
    QCOMPARE(m_session->serverFacts().caseMapping(), CaseMapping::Rfc1459);
    QCOMPARE(m_session->serverFacts().network(), QString());
    // The member list compares by the default mapping again.
    m_session->members().add(QStringLiteral("{bob}"));
    // Index 0 means [BOB] finds {bob}, which only the rfc1459 mapping allows.
    QCOMPARE(m_session->members().findExact(u"[BOB]"), 0);
}

QTEST_GUILESS_MAIN(TestServerCaseMapping)
#include "tst_servercasemapping.moc"
