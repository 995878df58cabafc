/*
 * Drives a session through the branch fixture with raw server lines and checks what reaches the
 * member list and the room log when IRCv3 features are in use. init starts the fixture, fills
 * #velmora with a names burst of three members and clears the room log, so each test sees only its
 * own output; cleanup stops the fixture. The tests cover away and account details in member tool
 * tips, time tags on replayed lines, metadata lines that must leave the log and the list
 * untouched, and names replies under multi-prefix, custom PREFIX ranks and userhost-in-names.
 */
#include "branchfixture.h"
#include "session/memberlist.h"

#include <QtTest>

// What the IRCv3 capabilities add to what the user sees, each line as a server with the
// capability on sends it: away members greyed with their reason, accounts in the tool tip,
// replayed lines with their own time, and lines that only carry metadata showing nothing.
class TestIrcv3 : public QObject, public BranchFixture
{
    Q_OBJECT
private slots:
    void init()
    {
        start();
        // 366 ends the burst; the one ranked entry, '@bob', is what memberDetails later finds
        // under that rank sign.
        run(":srv 353 alice = #velmora :alice @bob carol\r\n:srv 366 alice #velmora :End\r\n");
        // Cleared after the burst so later checks against the log count only lines the test itself
        // sends.
        m_roomLog.lines.clear();
    }
    void cleanup() { stop(); }

    void memberDetails_data();
    void memberDetails();
    void replayedLinesShowTheirTime_data();
    void replayedLinesShowTheirTime();
    void metadataLinesShowNothing_data();
    void metadataLinesShowNothing();
    void namesWithEveryRank_data();
    void namesWithEveryRank();

private:
    // Looks the entry up with its rank sign as shown; an absent entry gives a null QVariant, which
    // reads as false and as an empty string.
    QVariant memberData(const QString &entry, int role)
    {
        MemberList &members = m_session->members();
        const int row = members.findExact(entry);
        return row < 0 ? QVariant() : members.data(members.index(row), role);
    }
};

void TestIrcv3::memberDetails_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("away");
    QTest::addColumn<QString>("toolTip");

    // The tool tip is the nick followed by one line per known detail; a member with no details has
    // an empty tool tip, as the 'back' row shows.
    QTest::newRow("away with a reason") << QByteArray(":carol!c@h AWAY :gone fishing\r\n")
                                        << u"carol"_qs << true << u"carol\nAway: gone fishing"_qs;
    QTest::newRow("back") << QByteArray(":carol!c@h AWAY :lunch\r\n:carol!c@h AWAY\r\n")
                          << u"carol"_qs << false << QString();
    // The AWAY comes from 'BOB' but matches the '@bob' entry, and the tool tip keeps the stored
    // lower-case nick.
    QTest::newRow("an operator away, nick in another case")
        << QByteArray(":BOB!b@h AWAY :meeting\r\n") << u"@bob"_qs << true
        << u"bob\nAway: meeting"_qs;
    QTest::newRow("signed in") << QByteArray(":carol!c@h ACCOUNT carols\r\n") << u"carol"_qs
                               << false << u"carol\nAccount: carols"_qs;
    // '*' as the account name means signed out and removes the account line.
    QTest::newRow("signed out") << QByteArray(
                                       ":carol!c@h ACCOUNT carols\r\n:carol!c@h ACCOUNT *\r\n")
                                << u"carol"_qs << false << QString();
    // With extended-join the JOIN carries the account name before the real name; '*' in that place
    // means no account.
    QTest::newRow("joined with an account")
        << QByteArray(":dave!d@h JOIN #velmora daves :Dave Real\r\n") << u"dave"_qs << false
        << u"dave\nAccount: daves"_qs;
    QTest::newRow("joined without one") << QByteArray(":dave!d@h JOIN #velmora * :Dave Real\r\n")
                                        << u"dave"_qs << false << QString();
    // The details follow the member through NICK: the entry is now 'caro', and the tool tip lists
    // the account before the away reason.
    QTest::newRow("both, kept through a nick change")
        << QByteArray(":carol!c@h ACCOUNT carols\r\n:carol!c@h AWAY :out\r\n"
                      ":carol!c@h NICK caro\r\n")
        << u"caro"_qs << true << u"caro\nAccount: carols\nAway: out"_qs;
    // PART drops the details, so after rejoining without a new AWAY the member shows as present
    // with an empty tool tip.
    QTest::newRow("forgotten when the member leaves")
        << QByteArray(":carol!c@h AWAY :out\r\n:carol!c@h PART #velmora\r\n"
                      ":carol!c@h JOIN #velmora\r\n")
        << u"carol"_qs << false << QString();
    // 2000 characters exceed MemberDetails::MaxTextLength, so the expected tool tip holds exactly
    // that many.
    const QByteArray longReason(2000, 'r');
    QTest::newRow("a reason without end is cut")
        << QByteArray(":carol!c@h AWAY :" + longReason + "\r\n") << u"carol"_qs << true
        << u"carol\nAway: "_qs + QString(MemberDetails::MaxTextLength, u'r');
}

void TestIrcv3::memberDetails()
{
    QFETCH(QByteArray, lines);
    QFETCH(QString, entry);
    // Set before run so the session reads AWAY, ACCOUNT and the extended JOIN under these
    // capabilities.
    m_session->setCapabilities({u"away-notify"_qs, u"account-notify"_qs, u"extended-join"_qs});
    // For every row, the bytes that run returns must be empty.
    QCOMPARE(run(lines), QByteArray());
    QTEST(memberData(entry, MemberList::AwayRole).toBool(), "away");
    QTEST(memberData(entry, Qt::ToolTipRole).toString(), "toolTip");
    // None of it is a line in the room, except the join itself.
    QCOMPARE(m_roomLog.lines.filter(u"AWAY"_qs).size() +
                 m_roomLog.lines.filter(u"ACCOUNT"_qs).size(),
             0);
}

void TestIrcv3::replayedLinesShowTheirTime_data()
{
    QTest::addColumn<QByteArray>("time");
    QTest::addColumn<int>("connectedSecondsAgo"); // -1: the connection's start is not known
    QTest::addColumn<QString>("stamp");
    // Relative rows are built from the current time so that 'just now' and 'from the future' stay
    // true whenever the test runs.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto tag = [](const QDateTime &at) { return at.toString(Qt::ISODateWithMs).toUtf8(); };
    // Traced: 03:04 UTC plus the 2 h 45 min offset (9900 seconds) set in
    // replayedLinesShowTheirTime gives 05:49 on the same date, and a line this old also shows its
    // date.
    QTest::newRow("long ago") << QByteArray("2020-01-02T03:04:05.000Z") << -1
                              << u"[2020-01-02 05:49] "_qs; // in UTC+02:45
    // Without a known connection start, a time five seconds old, like one in the future, gets no
    // stamp.
    QTest::newRow("just now") << tag(now.addSecs(-5)) << -1 << QString();
    QTest::newRow("from the future") << tag(now.addSecs(3600)) << -1 << QString();
    QTest::newRow("not a time") << QByteArray("yesterday") << -1 << QString();
    // A bouncer's playback of a moment ago: said before this connection opened.
    const QDateTime saidAt = now.addSecs(-5);
    // The connection started 2 s ago and the line is 5 s old, so the line predates the connection
    // and gets a stamp with hours and minutes only.
    QTest::newRow("played back from before the connection")
        << tag(saidAt) << 2
        << u'[' + saidAt.toTimeZone(QTimeZone(9900)).toString(u"HH:mm"_qs) + u"] "_qs;
    // The connection started 10 s ago and the line is 5 s old, so it was said during this
    // connection and is not stamped.
    QTest::newRow("said after the connection opened") << tag(saidAt) << 10 << QString();
}

void TestIrcv3::replayedLinesShowTheirTime()
{
    QFETCH(QByteArray, time);
    QFETCH(QString, stamp);
    QFETCH(int, connectedSecondsAgo);
    // A fixed offset keeps the expected stamp text independent of the machine's own zone.
    m_session->setTimeZone(QTimeZone(9900));
    // With -1 the connection start stays unset, so only the age of the time tag decides.
    if (connectedSecondsAgo >= 0)
        m_session->noteConnectionStart(
            QDateTime::currentDateTimeUtc().addSecs(-connectedSecondsAgo));
    // A tagged message, an untagged one, then a tagged notice, so the stamp is checked on two
    // kinds of line and its absence on the untagged one.
    run("@time=" + time +
        " :bob!b@h PRIVMSG #velmora :said earlier\r\n"
        ":bob!b@h PRIVMSG #velmora :said now\r\n"
        "@time=" +
        time + " :srv NOTICE alice :noticed earlier\r\n");
    // Each of the three incoming lines must appear as exactly one log line.
    QCOMPARE(m_roomLog.lines.size(), 3);
    // When present, the stamp comes after the colour code that codes() builds from '[C]14'.
    const QString prefix = stamp.isEmpty() ? QString() : codes(u"[C]14"_qs) + stamp;
    QVERIFY2(m_roomLog.lines[0].startsWith(prefix) && m_roomLog.lines[0].contains(u"said earlier"),
             qPrintable(m_roomLog.lines[0]));
    // A line without the tag is not stamped, whatever came before it.
    QVERIFY(!m_roomLog.lines[1].contains(u'['));
    // The notice's stamp comes before the notice's own colour and its '*** Notice' marker.
    QVERIFY2(m_roomLog.lines[2].startsWith(prefix + codes(u"[C]6*** Notice"_qs)),
             qPrintable(m_roomLog.lines[2]));
}

void TestIrcv3::metadataLinesShowNothing_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::newRow("batch start and end")
        << QByteArray(":srv BATCH +abc chathistory #velmora\r\n:srv BATCH -abc\r\n");
    QTest::newRow("typing notification")
        << QByteArray("@+typing=active :bob!b@h TAGMSG #velmora\r\n");
    QTest::newRow("member's new host") << QByteArray(":carol!c@h CHGHOST newc new.host\r\n");
    QTest::newRow("capability list after sign-in")
        << QByteArray(":srv CAP alice NEW :batch\r\n:srv CAP alice DEL :batch\r\n");
}

void TestIrcv3::metadataLinesShowNothing()
{
    QFETCH(QByteArray, lines);
    // The entries are saved first so that any change made by the lines, such as by CHGHOST, would
    // show up.
    const QStringList members = m_session->members().entries();
    run(lines);
    // None of these lines may add anything to the room log, and the member list must stay as it
    // was.
    QCOMPARE(m_roomLog.lines, QStringList());
    QCOMPARE(m_session->members().entries(), members);
}

void TestIrcv3::namesWithEveryRank_data()
{
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<QByteArray>("names");
    QTest::addColumn<QStringList>("members");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QStringList>("membersAfter");

    const QByteArray usual = "PREFIX=(qaohv)~&@%+";
    // Traced: '@+dan' shows '@dan', '~&@erin' shows '~erin' and '+%fay' shows '%fay'. After -o,
    // dan keeps the voice as '+dan', and -qa leaves '@erin', which now sorts ahead of '%fay'.
    QTest::newRow("multi-prefix: the highest shown, every one kept")
        << usual << QByteArray("@+dan ~&@erin +%fay")
        << QStringList{u"~erin"_qs, u"@dan"_qs, u"%fay"_qs}
        << QByteArray(":bob!b@h MODE #velmora -o dan\r\n:bob!b@h MODE #velmora -qa erin erin\r\n")
        << QStringList{u"@erin"_qs, u"%fay"_qs, u"+dan"_qs};
    // The ranks come from the 005 PREFIX token: mode 'Y' has the sign '!' and ranks above '@', so
    // +Y fay gives '!fay', sorted after '!erin'.
    QTest::newRow("ranks from the server's PREFIX")
        << QByteArray("PREFIX=(Yov)!@+") << QByteArray("@dan !erin fay")
        << QStringList{u"!erin"_qs, u"@dan"_qs, u"fay"_qs}
        << QByteArray(":bob!b@h MODE #velmora +Y fay\r\n")
        << QStringList{u"!erin"_qs, u"!fay"_qs, u"@dan"_qs};
    // Each nick!user@host in the names reply is stored as the nick alone, so a PART by that nick
    // removes the entry.
    QTest::newRow("userhost-in-names is read as the nick")
        << usual << QByteArray("@dan!d@h erin!e@h") << QStringList{u"@dan"_qs, u"erin"_qs}
        << QByteArray(":erin!e@h PART #velmora\r\n") << QStringList{u"@dan"_qs};
}

void TestIrcv3::namesWithEveryRank()
{
    QFETCH(QByteArray, prefix);
    QFETCH(QByteArray, names);
    QFETCH(QStringList, members);
    QFETCH(QByteArray, after);
    // The 005 line sets the rank table before any names arrive in this row.
    run(":srv 005 alice " + prefix + " :are supported\r\n:srv 366 alice #velmora :End\r\n");
    // Cleared so the names reply below is read only under the new rank table.
    m_session->members().clear();
    run(":srv 353 alice = #velmora :" + names + "\r\n:srv 366 alice #velmora :End\r\n");
    QStringList shown = m_session->members().entries();
    // Drops the three members added by init, whatever rank bob holds, so only this row's names are
    // compared.
    shown.removeIf([](const QString &entry) {
        return entry.endsWith(u"bob") || entry == u"alice" || entry == u"carol";
    });
    QCOMPARE(shown, members);
    run(after);
    shown = m_session->members().entries();
    shown.removeIf([](const QString &entry) {
        return entry.endsWith(u"bob") || entry == u"alice" || entry == u"carol";
    });
    QTEST(shown, "membersAfter");
}

QTEST_GUILESS_MAIN(TestIrcv3)
#include "tst_ircv3.moc"
