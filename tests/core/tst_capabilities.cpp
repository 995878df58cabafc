/*
 * Drives a CapNegotiation through scripted server lines and checks both what it writes back and
 * which capabilities it ends with. Each row gives an optional password, the server lines in order,
 * every client line after the opening CAP LS 302, and the final enabled set. negotiation()
 * connects lineToSend before start() so the opening request is captured too. It then feeds each
 * parsed line to handle(), which must accept every one, and compares the written lines and the
 * enabled set.
 */
#include "irc/capnegotiation.h"
#include "irc/ircmessage.h"

#include <QtTest>

// Which capabilities end up on, and what is asked for, as a server offers, acknowledges,
// refuses, adds and withdraws them, during the negotiation and after it.
class TestCapabilities : public QObject
{
    Q_OBJECT
private slots:
    void negotiation_data();
    void negotiation();
};

void TestCapabilities::negotiation_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("received");
    // Everything sent after CAP LS 302, one line each.
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QStringList>("enabled");

    // The offer includes userhost-in-names, which the expected request leaves out: only wanted
    // names are asked for, in the order offered.
    const QString everything = u":irc CAP * LS :multi-prefix away-notify server-time batch "
                               "message-tags cap-notify account-notify extended-join chghost "
                               "userhost-in-names"_qs;
    const QString allWanted = u"multi-prefix away-notify server-time batch message-tags "
                              "cap-notify account-notify extended-join chghost"_qs;
    QTest::newRow("every wanted one, nothing else")
        << QString() << QStringList{everything, u":irc CAP * ACK :"_qs + allWanted}
        << QStringList{u"CAP REQ :"_qs + allWanted, u"CAP END"_qs} << allWanted.split(u' ');
    QTest::newRow("nothing wanted offered")
        << QString() << QStringList{u":irc CAP * LS :userhost-in-names sasl"_qs}
        << QStringList{u"CAP END"_qs} << QStringList();
    // Offered names are matched and requested in lower case, so Multi-Prefix goes out as
    // multi-prefix; sasl=PLAIN is not requested because no password is given.
    QTest::newRow("values and case")
        << QString()
        << QStringList{u":irc CAP * LS :Multi-Prefix sasl=PLAIN draft/x=1,2 server-time"_qs,
                       u":irc CAP * ACK :Multi-Prefix server-time"_qs}
        << QStringList{u"CAP REQ :multi-prefix server-time"_qs, u"CAP END"_qs}
        << QStringList{u"multi-prefix"_qs, u"server-time"_qs};
    // A NAK refuses the request as a whole: none of its names turn on, and the negotiation still
    // ends with CAP END.
    QTest::newRow("refused as a whole")
        << QString()
        << QStringList{u":irc CAP * LS :multi-prefix batch"_qs,
                       u":irc CAP * NAK :multi-prefix batch"_qs}
        << QStringList{u"CAP REQ :multi-prefix batch"_qs, u"CAP END"_qs} << QStringList();
    // With a password, a refused combined request is retried with sasl alone; once sasl is
    // acknowledged the client writes AUTHENTICATE PLAIN and no CAP END within these lines.
    QTest::newRow("refused with sasl: sasl alone again")
        << u"secret"_qs
        << QStringList{u":irc CAP * LS :batch sasl"_qs, u":irc CAP * NAK :batch sasl"_qs,
                       u":irc CAP * ACK :sasl"_qs}
        << QStringList{u"CAP REQ :batch sasl"_qs, u"CAP REQ :sasl"_qs, u"AUTHENTICATE PLAIN"_qs}
        << QStringList{u"sasl"_qs};
    // An ACK before any REQ changes nothing, and a later ACK naming more than was requested turns
    // on only the requested name.
    QTest::newRow("an acknowledgement nobody asked for")
        << QString()
        << QStringList{u":irc CAP * ACK :batch chghost"_qs, u":irc CAP * LS :batch"_qs,
                       u":irc CAP * ACK :batch chghost"_qs}
        << QStringList{u"CAP REQ :batch"_qs, u"CAP END"_qs} << QStringList{u"batch"_qs};
    // The '=' in front of chghost does not stop it turning on, and the later -batch leaves batch
    // off whatever ~batch did.
    QTest::newRow("acknowledged off, with modifiers")
        << QString()
        << QStringList{u":irc CAP * LS :batch chghost"_qs, u":irc CAP * ACK :~batch =chghost"_qs,
                       u":irc CAP * ACK :-batch"_qs}
        << QStringList{u"CAP REQ :batch chghost"_qs, u"CAP END"_qs} << QStringList{u"chghost"_qs};
    // After CAP END, with cap-notify on, a NEW is answered with a REQ for wanted names only: foo
    // is unknown and sasl has no password. A second NEW of away-notify, already on, writes
    // nothing, and DEL turns cap-notify off.
    QTest::newRow("offered and withdrawn later")
        << QString()
        << QStringList{u":irc CAP * LS :cap-notify"_qs,
                       u":irc CAP * ACK :cap-notify"_qs,
                       u":irc CAP alice NEW :away-notify sasl foo"_qs,
                       u":irc CAP alice ACK :away-notify"_qs,
                       u":irc CAP alice NEW :away-notify"_qs,
                       u":irc CAP alice DEL :cap-notify"_qs}
        << QStringList{u"CAP REQ :cap-notify"_qs, u"CAP END"_qs, u"CAP REQ :away-notify"_qs}
        << QStringList{u"away-notify"_qs};
    // A NAK after the negotiation refuses the pending request, and the stray ACK that follows does
    // not turn batch on.
    QTest::newRow("refused later")
        << QString()
        << QStringList{u":irc CAP * LS :cap-notify"_qs, u":irc CAP * ACK :cap-notify"_qs,
                       u":irc CAP alice NEW :batch"_qs, u":irc CAP alice NAK :batch"_qs,
                       u":irc CAP alice ACK :batch"_qs}
        << QStringList{u"CAP REQ :cap-notify"_qs, u"CAP END"_qs, u"CAP REQ :batch"_qs}
        << QStringList{u"cap-notify"_qs};
}

void TestCapabilities::negotiation()
{
    QFETCH(QString, password);
    QFETCH(QStringList, received);
    QFETCH(QStringList, sent);
    QFETCH(QStringList, enabled);

    CapNegotiation negotiation;
    QStringList written;
    // Lines are trimmed before they are kept, so a line ending on an emitted line does not affect
    // the comparison.
    connect(&negotiation, &CapNegotiation::lineToSend, this,
            [&written](const QString &line) { written << line.trimmed(); });
    negotiation.start(u"alice"_qs, password);
    QCOMPARE(written.takeFirst(), u"CAP LS 302"_qs);
    for (const QString &line : received)
        QVERIFY(negotiation.handle(IrcMessage::parse(line)));
    QCOMPARE(written, sent);
    QStringList on = negotiation.enabled();
    on.sort();
    // Both lists are sorted because the order enabled() returns is not part of what is checked.
    enabled.sort();
    QCOMPARE(on, enabled);
    // Asking in upper case checks that isEnabled ignores case.
    for (const QString &capability : enabled)
        QVERIFY(negotiation.isEnabled(capability.toUpper()));
}

QTEST_GUILESS_MAIN(TestCapabilities)
#include "tst_capabilities.moc"
