/*
 * Starts each kind of loopback network the integration tests use and checks it with scripted IRC
 * clients: InspIRCd or ngIRCd as the server, Anope or Atheme as services, a TLS port signed by the
 * network's own authority, a stop and restart on one port, and ZNC in front. Each test builds its
 * own IrcNetwork from Options and skips itself when a daemon it needs is missing. It then drives
 * IrcClient objects that send raw lines and wait for regular-expression matches on what comes
 * back. The texts and numerics asserted are the exact ones the application matches against.
 */
#include "support/ircclient.h"
#include "support/ircnetwork.h"
#include "support/zncbouncer.h"

#include <QSslSocket>
#include <QTcpSocket>
#include <QtTest>

// Proves the loopback network the integration tests run against: the servers, the services,
// the bouncer, the scripted client and the NickServ texts the application depends on.
class TestIrcNetwork : public QObject
{
    Q_OBJECT

private slots:
    void clientsTalkOnTheServer();
    void stopClosesThePort();
    void nickServTexts();
    void chanServGivesFounderRank();
    void tlsPortShowsTheMadeCertificate_data();
    void tlsPortShowsTheMadeCertificate();
    void ngircdClientsTalk();
    void serverRestartsOnTheSamePort_data();
    void serverRestartsOnTheSamePort();
    void athemeNickServAndSasl();
    void zncPlaysBackWhatWasSaidWhileAway();

private:
    // Shorthand that keeps the many waitForLine patterns readable; each call compiles a fresh
    // expression.
    static QRegularExpression re(const QString &pattern) { return QRegularExpression(pattern); }
    // Static helper shared by the InspIRCd and ngIRCd tests; since it returns void, a failed
    // QVERIFY inside it only leaves the helper, and callers must check QTest::currentTestFailed()
    // themselves.
    static void signInAndTalk(const IrcNetwork &network, IrcClient &alice, IrcClient &bob);
};

// What every server of the network shows two clients, alice and bob, that sign in: the ranks
// in ISUPPORT, the MOTD, and a room where they see each other join and talk.
void TestIrcNetwork::signInAndTalk(const IrcNetwork &network, IrcClient &alice, IrcClient &bob)
{
    QVERIFY2(alice.connectAndRegister(network.host(), network.port(), QStringLiteral("alice")),
             qPrintable(alice.lastError()));
    QVERIFY2(bob.connectAndRegister(network.host(), network.port(), QStringLiteral("bob")),
             qPrintable(bob.lastError()));
    QString line;
    QVERIFY(
        alice.waitForLine(re(QStringLiteral("^:irc\\.velmora\\.test 005 alice .*PREFIX=")), &line));
    // PREFIX pairs the modes q, a, o, h, v with the prefixes ~, &, @, %, +, in that order; the
    // spaces around it make the match a whole ISUPPORT token rather than a prefix of a longer one.
    QVERIFY2(line.contains(QLatin1String(" PREFIX=(qaohv)~&@%+ ")), qPrintable(line));
    // 375, 372 and 376 are the start, body and end of the MOTD; each must arrive addressed to
    // alice.
    for (const char *numeric : {"375", "372", "376"}) {
        const QString motd = QStringLiteral("^:irc\\.velmora\\.test %1 alice :").arg(numeric);
        QVERIFY2(alice.waitForLine(re(motd)), numeric);
    }

    QVERIFY2(alice.join(QStringLiteral("#velmora")), qPrintable(alice.lastError()));
    QVERIFY2(bob.join(QStringLiteral("#velmora")), qPrintable(bob.lastError()));
    // The colon is optional because servers may send the channel either as a middle or as a
    // trailing parameter.
    QVERIFY(alice.waitForLine(re(QStringLiteral("^:bob!\\S+ JOIN :?#velmora$"))));

    bob.send("PRIVMSG #velmora :hello from bob");
    QVERIFY(alice.waitForLine(re(QStringLiteral("^:bob!\\S+ PRIVMSG #velmora :hello from bob$"))));
}

void TestIrcNetwork::clientsTalkOnTheServer()
{
    if (!IrcNetwork::inspircdAvailable())
        QSKIP(qPrintable(QStringLiteral("InspIRCd not installed at %1 (apt-get install inspircd)")
                             .arg(IrcNetwork::inspircdPath())));
    IrcNetwork network;
    QVERIFY2(network.start(), qPrintable(network.lastError()));
    QCOMPARE(network.host(), QStringLiteral("127.0.0.1"));
    QVERIFY(network.port() != 0);

    IrcClient alice;
    IrcClient bob;
    signInAndTalk(network, alice, bob);
    // Stops here when signInAndTalk failed, so the steps below do not run against clients that
    // never registered.
    if (QTest::currentTestFailed())
        return;

    // The creator is op; founder needs a higher rank, so the test operator forces it.
    alice.send("OPER " + IrcNetwork::operName().toUtf8() + ' ' +
               IrcNetwork::operPassword().toUtf8());
    // 381 confirms operator status; SAMODE below is refused without it.
    QVERIFY(alice.waitForLine(re(QStringLiteral("^:irc\\.velmora\\.test 381 alice "))));
    // The modes take their arguments in order: +q goes to alice and +h to bob.
    alice.send("SAMODE #velmora +qh alice bob");
    QVERIFY(bob.waitForLine(re(QStringLiteral("^:alice!\\S+ MODE #velmora \\+qh alice :?bob$"))));
    const QStringList members = alice.names(QStringLiteral("#velmora"));
    QCOMPARE(members.size(), 2);
    // alice holds both the creator's op and +q, yet is expected under ~ alone, the highest of her
    // ranks; bob is expected under %.
    QVERIFY2(members.contains(QLatin1String("~alice")), qPrintable(members.join(u' ')));
    QVERIFY2(members.contains(QLatin1String("%bob")), qPrintable(members.join(u' ')));

    bob.quit();
    QVERIFY(alice.waitForLine(re(QStringLiteral("^:bob!\\S+ QUIT :"))));
}

void TestIrcNetwork::stopClosesThePort()
{
    if (!IrcNetwork::inspircdAvailable())
        QSKIP("InspIRCd not installed");
    IrcNetwork network;
    QVERIFY2(network.start(), qPrintable(network.lastError()));
    const quint16 port = network.port();
    QVERIFY(network.isRunning());
    // stop() ends the whole network, so isRunning() turns false and nothing listens on the port
    // any more.
    network.stop();
    QVERIFY(!network.isRunning());

    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    // A refused or timed-out connection within one second both count as the port being closed.
    QVERIFY(!socket.waitForConnected(1000));
}

void TestIrcNetwork::nickServTexts()
{
    if (!IrcNetwork::inspircdAvailable() || !IrcNetwork::anopeAvailable())
        QSKIP(qPrintable(QStringLiteral("InspIRCd (%1) or Anope (%2) not installed")
                             .arg(IrcNetwork::inspircdPath(), IrcNetwork::anopePath())));
    IrcNetwork network;
    QVERIFY2(network.start({.withServices = true}), qPrintable(network.lastError()));
    // hasServices() is checked so that the NickServ steps below cannot pass merely by timing out
    // on a network without services.
    QVERIFY(network.hasServices());

    // A brand-new connection registers at once, without an e-mail address.
    IrcClient owner;
    QVERIFY2(owner.connectAndRegister(network.host(), network.port(), QStringLiteral("carol")),
             qPrintable(owner.lastError()));
    owner.send("PRIVMSG NickServ :REGISTER velmora-secret");
    QString line;
    QVERIFY2(owner.waitForLine(re(QStringLiteral("^:NickServ!\\S+ NOTICE carol :")), &line),
             qPrintable(owner.lastError()));
    // The \x02 bytes are IRC bold toggles; the literal is split after the first so the hex escape
    // does not swallow the letters of carol.
    QVERIFY2(line.endsWith(QLatin1String(" :Nickname \x02"
                                         "carol\x02 registered.")),
             qPrintable(line));
    owner.quit();

    // Whoever connects with the registered nick is told to pick another one, in a notice line
    // of its own whose last 31 characters are exactly these.
    IrcClient visitor;
    QVERIFY2(visitor.connectAndRegister(network.host(), network.port(), QStringLiteral("carol")),
             qPrintable(visitor.lastError()));
    const QRegularExpression fromNickServ(QStringLiteral("^:NickServ!\\S+ NOTICE (\\S+) :(.*)$"));
    QVERIFY2(visitor.waitForLine(
                 re(QStringLiteral("^:NickServ!\\S+ NOTICE carol :.*choose a different")), &line),
             qPrintable(visitor.lastError()));
    QRegularExpressionMatch notice = fromNickServ.match(line);
    QVERIFY(notice.hasMatch());
    const QString targetAndText = notice.captured(1) + notice.captured(2);
    // "please choose a different nick." is exactly 31 characters, so this compares the whole
    // sentence at the end of target plus text and ignores whatever precedes it.
    QCOMPARE(targetAndText.right(31), QStringLiteral("please choose a different nick."));

    // fromNickServ matches any NickServ notice, so notices already received during registration
    // are dropped first to keep the next wait tied to the IDENTIFY reply.
    visitor.clearPending();
    visitor.send("PRIVMSG NickServ :IDENTIFY wrong-secret");
    QVERIFY(visitor.waitForLine(fromNickServ, &line));
    QCOMPARE(fromNickServ.match(line).captured(2), QStringLiteral("Password incorrect."));

    visitor.send("PRIVMSG NickServ :IDENTIFY velmora-secret");
    QVERIFY(visitor.waitForLine(fromNickServ, &line));
    QCOMPARE(fromNickServ.match(line).captured(2),
             QStringLiteral("Password accepted - you are now recognized."));
    // 900 is the logged-in numeric, sent once the identification has taken effect on the server.
    QVERIFY(visitor.waitForLine(re(QStringLiteral("^:\\S+ 900 carol "))));
}

void TestIrcNetwork::chanServGivesFounderRank()
{
    if (!IrcNetwork::inspircdAvailable() || !IrcNetwork::anopeAvailable())
        QSKIP("InspIRCd or Anope not installed");
    IrcNetwork network;
    QVERIFY2(network.start({.withServices = true}), qPrintable(network.lastError()));

    IrcClient dave;
    QVERIFY2(dave.connectAndRegister(network.host(), network.port(), QStringLiteral("dave")),
             qPrintable(dave.lastError()));
    dave.send("PRIVMSG NickServ :REGISTER velmora-secret");
    // Waiting for 900 shows REGISTER also logged dave in, which ChanServ requires before it
    // registers a channel.
    QVERIFY(dave.waitForLine(re(QStringLiteral("^:\\S+ 900 dave "))));
    QVERIFY2(dave.join(QStringLiteral("#founders")), qPrintable(dave.lastError()));
    dave.send("PRIVMSG ChanServ :REGISTER #founders");
    // Any ChanServ mode line whose mode string contains q counts, since services may set other
    // modes along with founder.
    QVERIFY2(dave.waitForLine(re(QStringLiteral("^:ChanServ!\\S+ MODE #founders \\+\\S*q"))),
             qPrintable(dave.lastError()));
    // dave is alone in the room and expected only under ~, the founder rank, not @ from creating
    // it.
    QCOMPARE(dave.names(QStringLiteral("#founders")), QStringList{QStringLiteral("~dave")});
}

void TestIrcNetwork::tlsPortShowsTheMadeCertificate_data()
{
    QTest::addColumn<IrcNetwork::Server>("server");
    QTest::addColumn<QStringList>("hosts");
    QTest::addColumn<QList<QSslError::SslError>>("errors");
    // The first row uses the default host list of Options, so its certificate names the hosts a
    // client reaches through network.host() and no error is expected.
    QTest::newRow("loopback names")
        << IrcNetwork::Server::InspIRCd << IrcNetwork::Options{}.tlsHosts
        << QList<QSslError::SslError>{};
    // Naming only another host leaves everything valid except the name, so HostNameMismatch is
    // expected as the one error.
    QTest::newRow("another host") << IrcNetwork::Server::InspIRCd
                                  << QStringList{QStringLiteral("irc.elsewhere.example")}
                                  << QList<QSslError::SslError>{QSslError::HostNameMismatch};
    QTest::newRow("ngIRCd, loopback names")
        << IrcNetwork::Server::NgIRCd << IrcNetwork::Options{}.tlsHosts
        << QList<QSslError::SslError>{};
    QTest::newRow("ngIRCd, another host")
        << IrcNetwork::Server::NgIRCd << QStringList{QStringLiteral("irc.elsewhere.example")}
        << QList<QSslError::SslError>{QSslError::HostNameMismatch};
}

// The TLS port serves a certificate from the network's own authority that names the hosts
// asked for; a client that trusts the authority finds nothing else wrong with it.
void TestIrcNetwork::tlsPortShowsTheMadeCertificate()
{
    QFETCH(IrcNetwork::Server, server);
    QFETCH(QStringList, hosts);
    QFETCH(QList<QSslError::SslError>, errors);
    const IrcNetwork::Options options{.server = server, .withTls = true, .tlsHosts = hosts};
    if (const QString missing = IrcNetwork::missingDaemon(options); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    IrcNetwork network;
    QVERIFY2(network.start(options), qPrintable(network.lastError()));
    // The TLS port must be its own listener, apart from the plain port.
    QVERIFY(network.tlsPort() != 0 && network.tlsPort() != network.port());

    QSslSocket socket;
    // Only this socket's copy of the configuration gains the network's authority, so trust in it
    // does not spread to other sockets.
    QSslConfiguration configuration = socket.sslConfiguration();
    configuration.addCaCertificates(QSslCertificate::fromPath(network.tlsAuthorityFile()));
    socket.setSslConfiguration(configuration);
    QList<QSslError::SslError> seen;
    // Every reported error is recorded and then ignored, so the handshake completes even in the
    // mismatch rows and the certificate can still be read and IRC tried over it.
    connect(&socket, &QSslSocket::sslErrors, this, [&](const QList<QSslError> &found) {
        for (const QSslError &error : found)
            seen << error.error();
        socket.ignoreSslErrors();
    });
    socket.connectToHostEncrypted(network.host(), network.tlsPort());
    QVERIFY2(socket.waitForEncrypted(5000), qPrintable(socket.errorString()));
    QCOMPARE(seen, errors);
    const auto names = socket.peerCertificate().subjectAlternativeNames();
    // Both DNS and IP-address entries are gathered, so each host compares equal whichever kind of
    // name it is.
    QStringList named = names.values(QSsl::DnsEntry) + names.values(QSsl::IpAddressEntry);
    named.sort();
    // Both lists are sorted because the order of names in the certificate is not part of what is
    // checked.
    hosts.sort();
    QCOMPARE(named, hosts);

    // IRC runs inside it: the server greets a registration.
    socket.write("NICK tlsprobe\r\nUSER tlsprobe 0 * :probe\r\n");
    QByteArray received;
    // Reads in 100 ms steps and keeps appending, since the greeting can arrive over several reads;
    // the loop ends on 001 or after five seconds.
    const QDeadlineTimer deadline(5000);
    while (!received.contains(" 001 tlsprobe ") && !deadline.hasExpired()) {
        socket.waitForReadyRead(100);
        received += socket.readAll();
    }
    QVERIFY2(received.contains(" 001 tlsprobe "), received.constData());
}

// ngIRCd stands in for InspIRCd with the same name, ranks, operator and MOTD; what differs is
// ngIRCd's own.
void TestIrcNetwork::ngircdClientsTalk()
{
    // Only the server is chosen; every other option keeps its default.
    const IrcNetwork::Options options{.server = IrcNetwork::Server::NgIRCd};
    if (const QString missing = IrcNetwork::missingDaemon(options); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    IrcNetwork network;
    QVERIFY2(network.start(options), qPrintable(network.lastError()));
    QCOMPARE(network.server(), IrcNetwork::Server::NgIRCd);
    QVERIFY(!network.hasServices());

    IrcClient alice;
    IrcClient bob;
    signInAndTalk(network, alice, bob);
    if (QTest::currentTestFailed())
        return;

    // 004 carries the server's name followed by its version string, which for ngIRCd begins with
    // ngircd-.
    QVERIFY(alice.waitForLine(
        re(QStringLiteral("^:irc\\.velmora\\.test 004 alice irc\\.velmora\\.test ngircd-26\\."))));
    // NICKLEN=30 is ngIRCd's own nick length, one of the ways it differs from InspIRCd here.
    QVERIFY(
        alice.waitForLine(re(QStringLiteral("^:irc\\.velmora\\.test 005 alice .* NICKLEN=30 "))));

    // An operator may set channel modes without being a channel operator.
    bob.send("OPER " + IrcNetwork::operName().toUtf8() + ' ' + IrcNetwork::operPassword().toUtf8());
    QVERIFY(bob.waitForLine(re(QStringLiteral("^:irc\\.velmora\\.test 381 bob "))));
    // bob is not a channel operator, as alice joined first, so this only succeeds through his
    // operator status.
    bob.send("MODE #velmora +q bob");
    QVERIFY(alice.waitForLine(re(QStringLiteral("^:bob!\\S+ MODE #velmora \\+q :?bob$"))));
    QStringList members = alice.names(QStringLiteral("#velmora"));
    members.sort();
    // alice keeps @ as the first to join and bob shows ~; sorting makes the comparison independent
    // of NAMES order.
    QCOMPARE(members, (QStringList{QStringLiteral("@alice"), QStringLiteral("~bob")}));

    // ngIRCd has no services aliases.
    alice.send("NICKSERV HELP");
    // 421 is the unknown-command reply, which shows the server has no NICKSERV alias.
    QVERIFY(alice.waitForLine(re(QStringLiteral("^:irc\\.velmora\\.test 421 alice NICKSERV "))));
}

void TestIrcNetwork::serverRestartsOnTheSamePort_data()
{
    QTest::addColumn<IrcNetwork::Server>("server");
    QTest::newRow("InspIRCd") << IrcNetwork::Server::InspIRCd;
    QTest::newRow("ngIRCd") << IrcNetwork::Server::NgIRCd;
}

// stopServer() takes the server down under its clients and restartServer() brings it back from
// the same files, where a client can sign in again.
void TestIrcNetwork::serverRestartsOnTheSamePort()
{
    QFETCH(IrcNetwork::Server, server);
    const IrcNetwork::Options options{.server = server};
    if (const QString missing = IrcNetwork::missingDaemon(options); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    IrcNetwork network;
    QVERIFY2(network.start(options), qPrintable(network.lastError()));
    const quint16 port = network.port();

    IrcClient client;
    QVERIFY2(client.connectAndRegister(network.host(), port, QStringLiteral("erin")),
             qPrintable(client.lastError()));
    // stopServer() ends only the server process, keeping the files restartServer() needs.
    network.stopServer();
    QVERIFY(!network.isRunning());
    // The pattern is one no server sends; waiting five seconds on it gives the client time to see
    // the connection drop before isConnected() is checked.
    QVERIFY(!client.waitForLine(re(QStringLiteral("^never$")), nullptr, 5000));
    QVERIFY(!client.isConnected());

    QVERIFY2(network.restartServer(), qPrintable(network.lastError()));
    QCOMPARE(network.port(), port);
    // The same client object signs in again with the same nick, so a reconnect needs no new
    // client.
    QVERIFY2(client.connectAndRegister(network.host(), port, QStringLiteral("erin")),
             qPrintable(client.lastError()));
}

// Atheme in place of Anope: its NickServ texts, the NICKSERV and NS aliases of the server, and
// SASL PLAIN answered by its SaslServ.
void TestIrcNetwork::athemeNickServAndSasl()
{
    const IrcNetwork::Options options{.services = IrcNetwork::Services::Atheme, .withSasl = true};
    if (const QString missing = IrcNetwork::missingDaemon(options); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    IrcNetwork network;
    QVERIFY2(network.start(options), qPrintable(network.lastError()));
    QVERIFY(network.hasServices());
    QCOMPARE(network.services(), IrcNetwork::Services::Atheme);

    const QRegularExpression fromNickServ(QStringLiteral("^:NickServ!\\S+ NOTICE carol :(.*)$"));
    QString line;
    IrcClient owner;
    QVERIFY2(owner.connectAndRegister(network.host(), network.port(), QStringLiteral("carol")),
             qPrintable(owner.lastError()));
    // Atheme's REGISTER takes an e-mail address after the password, unlike the Anope case above.
    owner.send("PRIVMSG NickServ :REGISTER velmora-secret carol@velmora.test");
    QVERIFY2(owner.waitForLine(fromNickServ, &line), qPrintable(owner.lastError()));
    QCOMPARE(fromNickServ.match(line).captured(1),
             QStringLiteral("\x02"
                            "carol\x02 is now registered to \x02"
                            "carol@velmora.test\x02, with the password \x02velmora-secret\x02."));
    // Registering with Atheme also logs the owner in, shown by 900.
    QVERIFY(owner.waitForLine(re(QStringLiteral("^:\\S+ 900 carol "))));
    owner.quit();

    IrcClient visitor;
    QVERIFY2(visitor.connectAndRegister(network.host(), network.port(), QStringLiteral("carol")),
             qPrintable(visitor.lastError()));
    QVERIFY2(visitor.waitForLine(fromNickServ, &line), qPrintable(visitor.lastError()));
    QCOMPARE(fromNickServ.match(line).captured(1),
             QStringLiteral("This nickname is registered. Please choose a different nickname, or "
                            "identify via \x02/msg NickServ identify <password>\x02."));
    // NICKSERV here and NS below are server aliases; the ngIRCd test expects the same command to
    // be unknown.
    visitor.send("NICKSERV IDENTIFY wrong-secret");
    QVERIFY(visitor.waitForLine(fromNickServ, &line));
    QCOMPARE(fromNickServ.match(line).captured(1), QStringLiteral("Invalid password for \x02"
                                                                  "carol\x02."));
    visitor.send("NS IDENTIFY velmora-secret");
    QVERIFY(visitor.waitForLine(fromNickServ, &line));
    QCOMPARE(fromNickServ.match(line).captured(1), QStringLiteral("You are now identified for \x02"
                                                                  "carol\x02."));
    QVERIFY(visitor.waitForLine(re(QStringLiteral("^:\\S+ 900 carol "))));

    // SASL PLAIN before registration ends: a wrong password fails, the right one signs in.
    QVERIFY(network.registerNick(QStringLiteral("sasha"), "sasha-secret"));
    IrcClient sasl;
    // Connects without registering, so capability negotiation can be driven line by line.
    QVERIFY2(sasl.connectOnly(network.host(), network.port()), qPrintable(sasl.lastError()));
    // Sending CAP LS before NICK and USER holds registration open until CAP END, leaving room for
    // SASL.
    sasl.send("CAP LS 302");
    sasl.send("NICK sasha");
    sasl.send("USER sasha 0 * :Velmora test client");
    // In a 302 listing the sasl capability carries its mechanisms as a value, and PLAIN must be
    // among them.
    QVERIFY(sasl.waitForLine(re(QStringLiteral("^:\\S+ CAP \\* LS :.*\\bsasl=PLAIN\\b"))));
    sasl.send("CAP REQ :sasl");
    QVERIFY(sasl.waitForLine(re(QStringLiteral("^:\\S+ CAP \\S+ ACK :sasl"))));
    // The wrong password goes first, so the test also shows that a failed attempt still allows
    // another on the same connection.
    for (const QByteArray &password : {QByteArray("wrong-secret"), QByteArray("sasha-secret")}) {
        sasl.send("AUTHENTICATE PLAIN");
        // The server's empty challenge is a lone +, which the client answers with its credentials.
        QVERIFY(sasl.waitForLine(re(QStringLiteral("^AUTHENTICATE :?\\+$"))));
        // PLAIN credentials are the authorization name, the login name and the password, separated
        // by NUL bytes and encoded in base64; the length 12 keeps both NULs, where "sasha" plus
        // NUL twice is 5 + 1 + 5 + 1.
        sasl.send("AUTHENTICATE " + QByteArray("sasha\0sasha\0", 12).append(password).toBase64());
        QVERIFY(sasl.waitForLine(re(QStringLiteral("^:\\S+ (903|904) sasha :")), &line));
        // 903 marks a successful SASL exchange and 904 a failed one.
        QVERIFY2(line.contains(password == "sasha-secret" ? " 903 " : " 904 "), qPrintable(line));
    }
    // The 900 for sasha is only looked for after both attempts, so it belongs to the right
    // password.
    QVERIFY(sasl.waitForLine(
        re(QStringLiteral("^:\\S+ 900 sasha \\S+ sasha :You are now logged in as sasha$"))));
    sasl.send("CAP END");
    // 001 comes only after CAP END, which ends the negotiation that held registration.
    QVERIFY(sasl.waitForLine(re(QStringLiteral("^:\\S+ 001 sasha "))));
}

// ZNC in front of InspIRCd: a client logs in with PASS, is put in both rooms, and is played
// back what was said in one of them while nobody was attached.
void TestIrcNetwork::zncPlaysBackWhatWasSaidWhileAway()
{
    // The empty Options name the default network, so this checks the daemons that network.start()
    // below needs.
    if (const QString missing = IrcNetwork::missingDaemon({}); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    if (!ZncBouncer::zncAvailable())
        QSKIP(qPrintable(QStringLiteral("ZNC not installed at %1 (apt-get install znc)")
                             .arg(ZncBouncer::zncPath())));
    IrcNetwork network;
    QVERIFY2(network.start(), qPrintable(network.lastError()));
    ZncBouncer znc;
    // ZNC is started against this network, so its own upstream connection signs in and joins its
    // rooms before any client attaches.
    QVERIFY2(znc.start(network), qPrintable(znc.lastError()));
    QCOMPARE(znc.rooms(), (QStringList{QStringLiteral("#velmora"), QStringLiteral("#other")}));
    QVERIFY(znc.port() != 0 && znc.port() != network.port());
    // ZNC's PASS login packs the user, the network and the password into one argument.
    QCOMPARE(ZncBouncer::loginLine(), QByteArray("PASS velmora/testnet:velmora-znc-secret"));

    // Said while no client is attached to ZNC, so ZNC can only deliver it later by playback.
    QVERIFY2(znc.sayInRoom(QStringLiteral("#velmora"), QStringLiteral("said while away")),
             qPrintable(znc.lastError()));

    IrcClient stranger;
    stranger.setPassword("velmora/testnet:wrong-secret");
    QVERIFY(!stranger.connectAndRegister(znc.host(), znc.port(), ZncBouncer::nick()));
    // 464 is the password-mismatch reply, which ends registration, so connectAndRegister reports
    // failure.
    QVERIFY2(stranger.lastError().contains(QLatin1String(" 464 ")),
             qPrintable(stranger.lastError()));

    IrcClient client;
    client.setPassword(ZncBouncer::loginPassword());
    QVERIFY2(client.connectAndRegister(znc.host(), znc.port(), ZncBouncer::nick()),
             qPrintable(client.lastError()));
    // Attaching puts the client in each room ZNC holds: a JOIN, a 353 names reply that lists
    // velmora and the 366 that ends it.
    for (const QString &room : znc.rooms()) {
        QVERIFY2(client.waitForLine(re(QStringLiteral("^:velmora!\\S+ JOIN :?%1$").arg(room))),
                 qPrintable(room));
        QVERIFY2(client.waitForLine(
                     re(QStringLiteral("^:\\S+ 353 velmora [=*@] %1 :.*\\bvelmora\\b").arg(room))),
                 qPrintable(room));
        QVERIFY2(client.waitForLine(re(QStringLiteral("^:\\S+ 366 velmora %1 ").arg(room))),
                 qPrintable(room));
    }

    const QString start = QStringLiteral(":***!znc@znc.in PRIVMSG #velmora :Buffer Playback...");
    const QString end = QStringLiteral(":***!znc@znc.in PRIVMSG #velmora :Playback Complete.");
    // Waiting for the end marker means all playback for #velmora has arrived before the received
    // lines are examined.
    QVERIFY(client.waitForLine(re(QStringLiteral("^%1$").arg(QRegularExpression::escape(end)))));
    const QStringList received = client.receivedLines();
    // ZNC puts the time the line was said in brackets in front of its text.
    const qsizetype said = received.indexOf(re(QStringLiteral(
        "^:talker!\\S+ PRIVMSG #velmora :\\[\\d\\d:\\d\\d:\\d\\d\\] said while away$")));
    QVERIFY2(said >= 0, qPrintable(received.join(u'\n')));
    // The line must lie between the start and end markers, so it arrived as playback and not as
    // live traffic.
    QVERIFY2(received.indexOf(start) >= 0 && received.indexOf(start) < said &&
                 said < received.indexOf(end),
             qPrintable(received.join(u'\n')));
    // Nothing was said in the other room, so there is nothing to play back there.
    QCOMPARE(received.filter(QStringLiteral("PRIVMSG #other :")), QStringList{});
}

QTEST_GUILESS_MAIN(TestIrcNetwork)
#include "tst_ircnetwork.moc"
