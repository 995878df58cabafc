/*
 * Drives an interpreter session through the fixture's run(), which feeds raw server lines and
 * returns the bytes the program writes back. Each case then compares those bytes, the room log,
 * the calls recorded by the presenter and the member list against expected values. One table,
 * branches_data(), serves both branches() and branchesWithCapabilitiesOn(); the second first
 * negotiates every wanted capability and prefixes each line with message tags. The remaining cases
 * cover the CTCP TIME reply format, the CTCP reply limiter on its own clock, topic timestamps in a
 * fixed-offset zone, and a large names burst checked against a MemberList filled entry by entry.
 */
#include "interpreterfixture.h"
#include "irc/capnegotiation.h"
#include "text/appendformatted.h"
#include "text/timeconversion.h"

#include <algorithm>
#include <QtTest>

// The interpreter's branches, driven through a scripted server on loopback: lines in, and what
// the program sends, shows in its views, does to its member list and asks its windows to do.
// Private conversations have their own file, tst_interpreter_privates.cpp.
class TestInterpreter : public QObject, protected InterpreterFixture
{
    Q_OBJECT
private slots:
    // QtTest calls init() and cleanup() around every test function and around every data row, so
    // each row starts from a freshly started session with an empty member list.
    void init() { start(); }
    void cleanup() { stop(); }

    // Rows are grouped by services notices, CTCP and room messages, membership, modes, and numeric
    // replies; every row fills all seven columns in declaration order.
    void branches_data();
    void branches();
    // Reuses the same table unchanged, so every row must also pass when its lines arrive with tags
    // in front.
    void branchesWithCapabilitiesOn_data() { branches_data(); }
    void branchesWithCapabilitiesOn();

    void ctcpTimeAnswer();
    void ctcpAnswersAreRateLimited();

    void topicTimesInAFixedZone_data();
    void topicTimesInAFixedZone();
    void namesBurstMatchesEntryByEntryInsertion();

private:
    // Hands lines to the session as one row of the branches table and checks the outcome.
    void checkBranch(const QByteArray &lines);
};

// Builds the table consumed by checkBranch(); a column value of none or nothing means that output
// is expected to stay empty.
void TestInterpreter::branches_data()
{
    // The stored password is restored before the lines run, so an empty value checks that nothing
    // is sent even when a prompt matches.
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("membersBefore");
    // The raw bytes given to run(), with CRLF line ends, possibly several lines in one row to test
    // sequences such as a prompt after a drop.
    QTest::addColumn<QByteArray>("lines");
    // Expected bytes written back by the program; the fixture's transport delivers them with a
    // bare newline per line, not CRLF.
    QTest::addColumn<QByteArray>("sent");
    // Expected room-log lines in a bracketed marker notation, turned into the log's own form by
    // codes() before comparison.
    QTest::addColumn<QStringList>("room");
    // Calls recorded by the presenter as short strings with their arguments, in the order made,
    // such as "await 1" followed by "password".
    QTest::addColumn<QStringList>("calls");
    // The final member list in the list's own order, which puts ranked entries first; for example
    // "names: own operator rank" expects "@Alice" before "bob" though the reply named bob first.
    QTest::addColumn<QStringList>("membersAfter");

    // none and nothing are the empty list and empty bytes, so "own part" with membersAfter none
    // expects the whole list to be cleared.
    const QStringList none;
    const QByteArray nothing;
    // QTest::newRow returns a reference, so the lambda hands back its address and each row is
    // written as one dereferenced streaming expression.
    auto row = [](const char *name) { return &QTest::newRow(name); };

    // NickServ
    *row("identify once, then ask")
        << "pw" << none
        << QByteArray(":NickServ!s@services.h NOTICE alice :This nickname is registered.  If it is "
                      "your\r\n"
                      ":NickServ!s@services.h NOTICE alice :please choose a different nick.\r\n"
                      ":NickServ!s@services.h NOTICE alice :please choose a different nick.\r\n")
        << QByteArray("nickserv identify pw\n")
        << QStringList{"[C]6*** Notice, [C]2This nickname is registered.  If it is your",
                       "[C]6*** Notice, [C]2please choose a different nick.",
                       "[C]6*** Notice, [C]2please choose a different nick."}
        << QStringList{"await 1", "password"} << none;
    *row("no full stop") << "pw" << none
                         << QByteArray(
                                ":NickServ!s@services.h NOTICE alice :please choose a different "
                                "nick\r\n")
                         << nothing
                         << QStringList{"[C]6*** Notice, [C]2please choose a different nick"}
                         << none << none;
    *row("password accepted") << "" << none
                              << QByteArray(
                                     ":NickServ!s@services.h NOTICE alice :Password accepted - you "
                                     "are now recognized.\r\n")
                              << nothing
                              << QStringList{"[C]6*** Notice, [C]2Password accepted - you are now "
                                             "recognized."}
                              << QStringList{"await 0", "channel"} << none;
    *row("password incorrect")
        << "" << none << QByteArray(":NickServ!s@services.h NOTICE alice :Password incorrect.\r\n")
        << nothing << QStringList{"[C]6*** Notice, [C]2Password incorrect."}
        << QStringList{"await 1", "password"} << none;
    *row("accepted for another nick")
        << "" << none
        << QByteArray(":NickServ!s@services.h NOTICE bob :Password accepted "
                      "- you are now recognized.\r\n")
        << nothing
        << QStringList{"[C]6*** Notice, [C]2Password accepted - you "
                       "are now recognized."}
        << none << none;

    // Atheme's words for the same steps, with the bold it puts around names.
    *row("Atheme: identify once, then ask")
        << "pw" << none
        << QByteArray(
               ":NickServ!s@services.h NOTICE alice :This nickname is registered. Please choose a "
               "different nickname, or identify via \x02/msg NickServ identify "
               "<password>\x02.\r\n"
               ":NickServ!s@services.h NOTICE alice :This nickname is registered. Please choose a "
               "different nickname, or identify via \x02/msg NickServ identify "
               "<password>\x02.\r\n")
        << QByteArray("nickserv identify pw\n")
        << QStringList{"[C]6*** Notice, [C]2This nickname is registered. Please choose a different "
                       "nickname, or identify via [B]/msg NickServ identify <password>[B].",
                       "[C]6*** Notice, [C]2This nickname is registered. Please choose a different "
                       "nickname, or identify via [B]/msg NickServ identify <password>[B]."}
        << QStringList{"await 1", "password"} << none;
    *row("Atheme: identified")
        << "" << none
        << QByteArray(":NickServ!s@services.h NOTICE alice :You are now identified for \x02"
                      "alice\x02.\r\n")
        << nothing << QStringList{"[C]6*** Notice, [C]2You are now identified for [B]alice[B]."}
        << QStringList{"await 0", "channel"} << none;
    *row("Atheme: wrong password")
        << "" << none
        << QByteArray(":NickServ!s@services.h NOTICE alice :Invalid password for \x02"
                      "alice\x02.\r\n")
        << nothing << QStringList{"[C]6*** Notice, [C]2Invalid password for [B]alice[B]."}
        << QStringList{"await 1", "password"} << none;
    *row("Atheme: identified as another nick")
        << "" << none
        << QByteArray(":NickServ!s@services.h NOTICE alice :You are now identified for \x02"
                      "bob\x02.\r\n")
        << nothing << QStringList{"[C]6*** Notice, [C]2You are now identified for [B]bob[B]."}
        << none << none;

    // Registering identifies; a password the services repeat back is never shown or logged.
    *row("Anope: registered") << "" << none
                              << QByteArray(":NickServ!s@services.h NOTICE alice :Nickname \x02"
                                            "alice\x02 registered.\r\n")
                              << nothing
                              << QStringList{"[C]6*** Notice, [C]2Nickname [B]alice[B] registered."}
                              << QStringList{"await 0"} << none;
    *row("Atheme: registered, the password not repeated")
        << "" << none
        << QByteArray(":NickServ!s@services.h NOTICE alice :\x02"
                      "alice\x02 is now registered to "
                      "\x02"
                      "a@b.example\x02, with the password \x02hunter22\x02.\r\n")
        << nothing
        << QStringList{"[C]6*** Notice, [C]2[B]alice[B] is now registered to [B]a@b.example[B], "
                       "with the password ****."}
        << QStringList{"await 0"} << none;
    *row("another nick registered")
        << "" << none
        << QByteArray(":NickServ!s@services.h NOTICE alice :Nickname bob registered.\r\n")
        << nothing << QStringList{"[C]6*** Notice, [C]2Nickname bob registered."} << none << none;
    // A dropped nick has nothing left to identify: a later prompt asks instead of sending.
    *row("dropped, then asked")
        << "pw" << none
        << QByteArray(":NickServ!s@services.h NOTICE alice :The account \x02"
                      "alice\x02 has been "
                      "dropped.\r\n"
                      ":NickServ!s@services.h NOTICE alice :please choose a different nick.\r\n")
        << nothing
        << QStringList{"[C]6*** Notice, [C]2The account [B]alice[B] has been dropped.",
                       "[C]6*** Notice, [C]2please choose a different nick."}
        << QStringList{"await 1", "password"} << none;
    *row("NickServ matched without case")
        << "" << none
        << QByteArray(":nickserv!s@services.h NOTICE alice :please choose a different nick.\r\n")
        << nothing << QStringList{"[C]6*** Notice, [C]2please choose a different nick."}
        << QStringList{"await 1", "password"} << none;
    // Anyone else's notice is shown with its sender and locks, unlocks or identifies nothing.
    *row("someone else asks for the password")
        << "pw" << none
        << QByteArray(":mallory!m@h NOTICE alice :please choose a different nick.\r\n"
                      ":NickServX!m@h NOTICE alice :please choose a different nick.\r\n")
        << nothing
        << QStringList{"[C]6*** Notice from [B]mallory[B], [C]2please choose a different nick.",
                       "[C]6*** Notice from [B]NickServX[B], [C]2please choose a different nick."}
        << none << none;
    *row("someone else accepts the password")
        << "" << none
        << QByteArray(":mallory!m@h NOTICE alice :Password accepted - you are now recognized.\r\n"
                      ":mallory!m@h NOTICE alice :Password incorrect.\r\n")
        << nothing
        << QStringList{"[C]6*** Notice from [B]mallory[B], [C]2Password accepted - you are now "
                       "recognized.",
                       "[C]6*** Notice from [B]mallory[B], [C]2Password incorrect."}
        << none << none;
    // Someone who took the nick NickServ on a network without services is an ordinary user.
    *row("NickServ from an ordinary host")
        << "pw" << none
        << QByteArray(":NickServ!x@evil.host NOTICE alice :This nickname is registered.\r\n"
                      ":NickServ!x@my.services.host NOTICE alice :Password incorrect.\r\n"
                      ":NickServ!x@127.0.0.1 NOTICE alice :Password incorrect.\r\n")
        << nothing
        << QStringList{"[C]6*** Notice from [B]NickServ[B], [C]2This nickname is registered.",
                       "[C]6*** Notice from [B]NickServ[B], [C]2Password incorrect.",
                       "[C]6*** Notice from [B]NickServ[B], [C]2Password incorrect."}
        << none << none;
    // A server without the NICKSERV alias: the line goes again to NickServ itself, and from
    // then on every line for the services does.
    *row("no NICKSERV alias")
        << "pw" << none
        << QByteArray(":NickServ!s@services.h NOTICE alice :please choose a different nick.\r\n"
                      ":srv 421 alice NICKSERV :Unknown command\r\n"
                      ":NickServ!s@services.h NOTICE alice :please choose a different nick.\r\n")
        << QByteArray("nickserv identify pw\nPRIVMSG NickServ :identify pw\n")
        << QStringList{"[C]6*** Notice, [C]2please choose a different nick.",
                       "[C]6*** Notice, [C]2please choose a different nick."}
        << QStringList{"await 1", "password"} << none;
    // Without services having shown themselves, nothing is sent to whoever holds the nick.
    *row("no alias and no services")
        << "" << none << QByteArray(":srv 421 alice NICKSERV :Unknown command\r\n") << nothing
        << QStringList{"[C]10 NICKSERV Unknown command"} << none << none;
    *row("server notice") << "pw" << none
                          << QByteArray(
                                 ":irc.example NOTICE * :please choose a different nick.\r\n")
                          << nothing
                          << QStringList{"[C]6*** Notice, [C]2please choose a different nick."}
                          << none << none;

    // CTCP and room messages
    *row("version") << "" << none << QByteArray(":bob!b@h PRIVMSG alice :\x01VERSION\x01\r\n")
                    << QByteArray("Notice bob :\x01VERSION Velmora Messenger Ver 1.0\x01\n") << none
                    << none << none;
    *row("userinfo") << "" << none << QByteArray(":bob!b@h PRIVMSG alice :\x01USERINFO\x01\r\n")
                     << QByteArray("Notice bob :\x01USERINFO alice\n") << none << none << none;
    *row("clientinfo") << "" << none
                       << QByteArray(":bob!b@h PRIVMSG alice :\x01"
                                     "CLIENTINFO\x01\r\n")
                       << QByteArray("Notice bob :\x01"
                                     "CLIENTINFO alice is Using Orvane IRC "
                                     "Messenger\n")
                       << none << none << none;
    // A PING comes back with its argument as it came, so the sender can time the answer.
    *row("ping") << "" << none << QByteArray(":bob!b@h PRIVMSG alice :\x01PING 1702 345\x01\r\n")
                 << QByteArray("Notice bob :\x01PING 1702 345\x01\n") << none << none << none;
    *row("ping without an argument")
        << "" << none << QByteArray(":bob!b@h PRIVMSG alice :\x01PING\x01\r\n")
        << QByteArray("Notice bob :\x01PING\x01\n") << none << none << none;
    *row("pingx is unknown") << "" << none
                             << QByteArray(":bob!b@h PRIVMSG alice :\x01PINGX 1\x01\r\n") << nothing
                             << none << none << none;
    *row("whichver") << "" << none << QByteArray(":bob!b@h PRIVMSG alice :\x01WHICHVER\x01\r\n")
                     << QByteArray("Notice bob :\x01Orvane-Msn Ver 1.04\n") << none << none << none;
    // Only a user can be answered: a server or a line without a prefix gets nothing back.
    *row("request from a server unanswered")
        << "" << none << QByteArray(":irc.example PRIVMSG alice :\x01VERSION\x01\r\n") << nothing
        << none << none << none;
    *row("request without a prefix unanswered")
        << "" << none << QByteArray("PRIVMSG alice :\x01USERINFO\x01\r\n") << nothing << none
        << none << none;
    *row("room request from a server unanswered, then shown")
        << "" << none << QByteArray(":irc.example PRIVMSG #velmora :\x01TIME\x01\r\n") << nothing
        << QStringList{"[B][C]6 <  > [C]01[B][A]TIME[A]"} << none << none;
    *row("lower-case request unanswered")
        << "" << none << QByteArray(":bob!b@h PRIVMSG alice :\x01version\x01\r\n") << nothing
        << none << none << none;
    *row("room request answered, then shown")
        << "" << none << QByteArray(":bob!b@h PRIVMSG #velmora :\x01VERSION\x01\r\n")
        << QByteArray("Notice bob :\x01VERSION Velmora Messenger Ver 1.0\x01\n")
        << QStringList{"[B][C]6 < bob > [C]01[B][A]VERSION[A]"} << none << none;
    *row("room message") << "" << none << QByteArray(":Ann!a@h PRIVMSG #velmora :hi \x02you\r\n")
                         << nothing << QStringList{"[B][C]6 < Ann > [C]01[B]hi [B]you"} << none
                         << none;
    *row("room action") << "" << none
                        << QByteArray(":Ann!a@h PRIVMSG #velmora :\x01"
                                      "ACTION waves\x01\r\n")
                        << nothing << QStringList{"[C]6 Ann waves"} << none << none;
    *row("room action without closing code keeps its last character")
        << "" << none
        << QByteArray(":Ann!a@h PRIVMSG #velmora :\x01"
                      "ACTION waves\r\n")
        << nothing << QStringList{"[C]6 Ann waves"} << none << none;
    *row("bare action keyword") << "" << none
                                << QByteArray(":Ann!a@h PRIVMSG #velmora :\x01"
                                              "ACTION\r\n")
                                << nothing << QStringList{"[C]6 Ann"} << none << none;

    // Membership
    *row("names") << "" << none
                  << QByteArray(
                         ":srv 353 alice = #velmora :~owner &admin @op %half +voice plain\r\n"
                         ":srv 366 alice #velmora :End of /NAMES list.\r\n")
                  << nothing << none << none
                  << QStringList{"~owner", "&admin", "@op", "%half", "+voice", "plain"};
    // The user's own entry in a names reply carries the rank a room's creator gets silently.
    *row("names: own operator rank")
        << "" << none << QByteArray(":srv 353 alice = #velmora :bob @Alice\r\n") << nothing << none
        << QStringList{"moderator 1"} << QStringList{"@Alice", "bob"};
    *row("names: own half-operator rank")
        << "" << none << QByteArray(":srv 353 alice = #velmora :%alice\r\n") << nothing << none
        << QStringList{"moderator 1"} << QStringList{"%alice"};
    *row("names: own owner rank") << "" << none
                                  << QByteArray(":srv 353 alice = #velmora :~alice\r\n") << nothing
                                  << none << QStringList{"moderator 1"} << QStringList{"~alice"};
    *row("names: own voice only") << "" << none
                                  << QByteArray(":srv 353 alice = #velmora :+alice @bob\r\n")
                                  << nothing << none << QStringList{"moderator 0"}
                                  << QStringList{"@bob", "+alice"};
    *row("names: own plain entry")
        << "" << none << QByteArray(":srv 353 alice = #velmora :alice\r\n") << nothing << none
        << QStringList{"moderator 0"} << QStringList{"alice"};
    *row("names: someone like me")
        << "" << none << QByteArray(":srv 353 alice = #velmora :@alice2 @xalice\r\n") << nothing
        << none << none << QStringList{"@alice2", "@xalice"};
    *row("names add up") << "" << QStringList{"ann"}
                         << QByteArray(":srv 353 alice = #velmora :Bob  carl\r\n") << nothing
                         << none << none << QStringList{"ann", "Bob", "carl"};
    *row("names without names") << "" << QStringList{"ann"}
                                << QByteArray(":srv 353 alice = #velmora\r\n") << nothing << none
                                << none << QStringList{"ann"};
    *row("join of another") << "" << QStringList{"ann"} << QByteArray(":bob!b@h JOIN :#velmora\r\n")
                            << nothing << QStringList{"[C]3[B]*** bob[B] has joined [B]#velmora"}
                            << none << QStringList{"ann", "bob"};
    *row("own join") << "" << QStringList{"ann"} << QByteArray(":Alice!a@h JOIN #Velmora\r\n")
                     << QByteArray("MODE #Velmora\n")
                     << QStringList{"[C]3[B]*** You[B] have joined [B]#Velmora"} << none
                     << QStringList{"ann"};
    // A bouncer keeps the user in rooms never asked for here: they leave this one alone.
    // It opens beside the shown room, which hears nothing of it.
    *row("own join of another room")
        << "" << QStringList{"ann"} << QByteArray(":alice!a@h JOIN #fun_club\r\n")
        << QByteArray("MODE #fun_club\n") << QStringList{} << none << QStringList{"ann"};
    *row("another room's lines")
        << "" << QStringList{"ann"}
        << QByteArray(":bob!b@h JOIN #fun_club\r\n:bob!b@h PRIVMSG #fun_club :hi there\r\n"
                      ":op!o@h KICK #fun_club bob :out\r\n:op!o@h TOPIC #fun_club :new\r\n"
                      ":srv 332 alice #fun_club :old\r\n:srv 333 alice #fun_club op 1\r\n"
                      ":alice!a@h PART #fun_club\r\n")
        << nothing
        << QStringList{"[C]14[#fun_club] [C]3[B]*** bob[B] has joined",
                       "[C]14[#fun_club] [B][C]6 < bob > [C]01[B]hi there",
                       "[C]14[#fun_club] [C]4*** [B]bob[B] was kicked by [B]op[B]  [ out ]",
                       "[C]14[#fun_club] [C]6*** Topic changed by [B]op[B] : new",
                       "[C]14[#fun_club] [B][C]10*** Topic is :\u00a0\u00a0[B][C]old",
                       "[C]14[#fun_club] [C]2[B]*** alice[B] has part"}
        << none << QStringList{"ann"};
    *row("part of a voiced member")
        << "" << QStringList{"+bob", "ann"} << QByteArray(":bob!b@h PART #velmora :bye\r\n")
        << nothing << QStringList{"[C]2[B]*** bob[B] has part [B]#velmora[B]"} << none
        << QStringList{"ann"};
    *row("own part") << "" << QStringList{"ann", "@alice"}
                     << QByteArray(":alice!a@h PART #velmora\r\n") << nothing << none << none
                     << none;
    *row("quit of an operator")
        << "" << QStringList{"@bob", "ann"} << QByteArray(":bob!b@h QUIT :Quit: gone\r\n")
        << nothing
        << QStringList{"[C]4[B]*** bob[B][C]2 has quit [B]#velmora[B]  [ [C]Quit: gone[C]2 ]"}
        << none << QStringList{"ann"};
    *row("own quit") << "" << QStringList{"ann", "alice"} << QByteArray(":alice!a@h QUIT :x\r\n")
                     << nothing << none << none << none;
    *row("nick change keeps the rank")
        << "" << QStringList{"@ann", "carl"} << QByteArray(":ann!a@h NICK :bob\r\n") << nothing
        << QStringList{"[B][C]07*** ann[B] is now known as [B]bob"} << none
        << QStringList{"@bob", "carl"};
    *row("half-operator nick change")
        << "" << QStringList{"ann"} << QByteArray(":ann!a@h NICK bob\r\n") << nothing
        << QStringList{"[B][C]07*** ann[B] is now known as [B]bob"} << none << QStringList{"bob"};
    *row("own nick change") << "" << QStringList{"~alice"}
                            << QByteArray(":alice!a@h NICK :alicia\r\n") << nothing
                            << QStringList{"[B][C]06*** You[B] are now known as [B]alicia"} << none
                            << QStringList{"~alicia"};
    // The server's case mapping makes Alice the user herself.
    *row("own nick in another case")
        << "" << QStringList{"Alice"} << QByteArray(":Alice!a@h NICK :x\r\n") << nothing
        << QStringList{"[B][C]06*** You[B] are now known as [B]x"} << none << QStringList{"x"};
    *row("kick with empty reason")
        << "" << QStringList{"bob", "ann"} << QByteArray(":op!o@h KICK #velmora bob :\r\n")
        << nothing << QStringList{"[C]4*** [B]bob[B] was kicked by [B]op[B]  [ [C]04[B][C]4[B] ] "}
        << none << QStringList{"ann"};
    *row("own kick") << "" << QStringList{"bob", "@alice"}
                     << QByteArray(":op!o@h KICK #velmora ALICE :behave\r\n") << nothing
                     << QStringList{"[C]4[B]***You [B]were kicked from [B]#velmora[B] by [B]op[B] "
                                    "[[C]04behave[C]4]"}
                     << QStringList{"message Critical|Kick|You are kicked from #velmora room.",
                                    "moderator 0"}
                     << none;

    // Modes: one row each, on the entries the rule looks at.
    auto mode = [&](const char *name, const QStringList &before, const char *modes,
                    const QStringList &calls, const QStringList &after) {
        *row(name) << "" << before << QByteArray(":op!o@h MODE #velmora ") + modes + "\r\n"
                   << nothing << QStringList{QStringLiteral("[C]3[B]* op[B] sets mode: ") + modes}
                   << calls << after;
    };
    // A voiced member given operator shows the higher sign, so +ann becomes @ann.
    mode("+o on voiced", {"+ann"}, "+o ann", none, {"@ann"});
    // Operator ranks below admin, so the shown entry stays &ann.
    mode("+o on admin", {"&ann"}, "+o ann", none, {"&ann"});
    // Rows that add a missing member also check the count label (see branches()).
    mode("+o on missing", {"bob"}, "+o ann", none, {"@ann", "bob"});
    // A mode on someone not yet listed adds them with that rank, and the count label must then
    // read one more.
    mode("+a on missing", {"bob"}, "+a ann", none, {"&ann", "bob"});
    // The owner rank likewise adds a missing member, shown with the tilde sign.
    mode("+q on missing", {"bob"}, "+q ann", none, {"~ann", "bob"});
    // Ranking the user herself is also reported to the presenter as "moderator 1".
    mode("+o on me", {"alice"}, "+o alice", {"moderator 1"}, {"@alice"});
    // Removing a rank never held leaves the entry as it was.
    mode("-o on plain", {"ann"}, "-o ann", none, {"ann"});
    mode("-o on operator", {"@ann"}, "-o ann", none, {"ann"});
    // Losing operator on herself is reported as "moderator 0" and the sign goes.
    mode("-o on me", {"@alice"}, "-o alice", {"moderator 0"}, {"alice"});
    // Removing voice leaves a plain entry.
    mode("-v", {"+ann"}, "-v ann", none, {"ann"});
    // Half-operator counts as a moderator rank too, shown with a percent sign.
    mode("+h on me", {"alice"}, "+h alice", {"moderator 1"}, {"%alice"});
    // Removing half-operator from a plain entry still reports "moderator 0", while the list stays
    // unchanged.
    mode("-h on me", {"alice"}, "-h alice", {"moderator 0"}, {"alice"});
    // Admin outranks voice, so the voice sign is replaced.
    mode("+a on voiced", {"+ann"}, "+a ann", none, {"&ann"});
    // Admin given to a plain member shows the ampersand sign.
    mode("+a on plain", {"ann"}, "+a ann", none, {"&ann"});
    // Owner stays above admin, so ~ann is kept.
    mode("+a on owner", {"~ann"}, "+a ann", none, {"~ann"});
    // Voice given to a plain member shows the plus sign.
    mode("+v on plain", {"ann"}, "+v ann", none, {"+ann"});
    // Voice under operator is held but hidden: only the highest sign shows.
    mode("+v on operator", {"@ann"}, "+v ann", none, {"@ann"});
    // Owner replaces operator as the shown sign.
    mode("+q on operator", {"@ann"}, "+q ann", none, {"~ann"});
    // Removing the only rank leaves the plain nick.
    mode("-q", {"~ann"}, "-q ann", none, {"ann"});
    // Removing admin, the only rank held, leaves the plain nick.
    mode("-a", {"&ann"}, "-a ann", none, {"ann"});
    // Two mode letters each take one argument, here both ann; the higher of the two ranks, admin,
    // is shown.
    mode("+oa on plain", {"ann"}, "+oa ann ann", none, {"&ann"});
    // Admin added on top of an existing operator rank shows the admin sign.
    mode("+oa on operator", {"@ann"}, "+oa ann ann", none, {"&ann"});
    // Owner and operator together show only the owner sign.
    mode("+qo on plain", {"ann"}, "+qo ann ann", none, {"~ann"});
    // One line, several members: each mode takes the next argument.
    mode("+oo", {"ann", "bob"}, "+oo ann bob", none, {"@ann", "@bob"});
    // Arguments pair with modes in order: o takes carol and v takes dave.
    mode("+ov", {"carol", "dave"}, "+ov carol dave", none, {"@carol", "+dave"});
    // The ban mode consumes the mask, so the operator rank lands on bob, and the sorted list shows
    // @bob before ann.
    mode("a list mode takes its argument", {"ann", "bob"}, "+bo *!*@h bob", none, {"@bob", "ann"});
    // Every rank is kept: losing the highest shows the next.
    mode("+v, +o, -o keeps the voice", {"ann"}, "+vo-o ann ann ann", none, {"+ann"});
    // Same outcome when both ranks arrive in one +ov before the -o.
    mode("-o of an operator also voiced", {"ann"}, "+ov-o ann ann ann", none, {"+ann"});
    *row("another room's modes change nothing here")
        << "" << QStringList{"ann"} << QByteArray(":op!o@h MODE #other +o ann\r\n") << nothing
        << QStringList{"[C]3[B]* op[B] sets mode: +o ann"} << none << QStringList{"ann"};
    *row("names with every rank a member holds")
        << "" << none
        << QByteArray(":srv 353 alice = #velmora :@+ann +bob\r\n"
                      ":op!o@h MODE #velmora -o ann\r\n")
        << nothing << QStringList{"[C]3[B]* op[B] sets mode: -o ann"} << none
        << QStringList{"+ann", "+bob"};
    *row("names for another room")
        << "" << QStringList{"ann"} << QByteArray(":srv 353 alice = #other :@bob carl\r\n")
        << nothing << none << none << QStringList{"ann"};
    *row("names again: nobody twice") << "" << none
                                      << QByteArray(":srv 353 alice = #velmora :@ann bob\r\n"
                                                    ":srv 353 alice = #velmora :@ann +bob\r\n")
                                      << nothing << none << none << QStringList{"@ann", "+bob"};
    *row("ranks the server names") << "" << none
                                   << QByteArray(":srv 005 alice PREFIX=(Yov)!@+ :are supported\r\n"
                                                 ":srv 353 alice = #velmora :!ann bob\r\n"
                                                 ":op!o@h MODE #velmora +Y-Y bob ann\r\n")
                                   << nothing
                                   << QStringList{"[C]10 PREFIX=(Yov)!@+ are supported",
                                                  "[C]3[B]* op[B] sets mode: +Y-Y bob ann"}
                                   << none << QStringList{"!bob", "ann"};
    // A ban with only a mask touches no member.
    mode("ban changes nothing", {"ann"}, "+b *!*@h", none, {"ann"});
    // A rank mode with no argument changes nothing and must not fail.
    mode("no argument", {"ann"}, "+o", none, {"ann"});
    // A trailing space gives an empty argument, which also changes nothing.
    mode("empty argument", {"ann"}, "+o ", none, {"ann"});

    // Missing parameters never corrupt the list.
    *row("kick without victim")
        << "" << QStringList{"ann", "@"} << QByteArray(":op!o@h KICK #velmora\r\n") << nothing
        << QStringList{"[C]4*** [B][B] was kicked by [B]op[B]  [ [C]04[B][C]4[B] ] "} << none
        << QStringList{"@", "ann"};
    *row("nick with empty new nick")
        << "" << QStringList{"ann"} << QByteArray(":ann!a@h NICK :\r\n") << nothing << none << none
        << QStringList{"ann"};
    // A command word alone: NICK without a new nick renames no one and shows nothing.
    *row("bare command word") << "" << QStringList{"ann"} << QByteArray(":ann!a@h NICK\r\n")
                              << nothing << none << none << QStringList{"ann"};
    *row("join without nick") << "" << QStringList{"ann"} << QByteArray(":srv JOIN #velmora\r\n")
                              << nothing << QStringList{"[C]3[B]*** [B] has joined [B]#velmora"}
                              << none << QStringList{"ann"};

    // Numeric replies and the end of the session
    *row("topic") << "" << none << QByteArray(":bob!b@h TOPIC #velmora :new \x02topic\r\n")
                  << nothing << QStringList{"[C]6*** Topic changed by [B]bob[B] : new [B]topic"}
                  << none << none;
    *row("empty topic") << "" << none << QByteArray(":bob!b@h TOPIC #velmora :\r\n") << nothing
                        << QStringList{"[C]6*** Topic changed by [B]bob[B] : "} << none << none;
    *row("topic on join") << "" << none << QByteArray(":srv 332 alice #velmora :hello all\r\n")
                          << nothing
                          << QStringList{u"[B][C]10*** Topic is :\u00a0\u00a0[B][C]hello all"_qs}
                          << none << none;
    *row("identify asked") << "" << none << QByteArray(":srv 297 alice :identify\r\n") << nothing
                           << none << QStringList{"password alice"} << none;
    *row("no such nick, no window")
        << "" << none << QByteArray(":srv 401 alice bob :No such nick\r\n") << nothing << none
        << none << none;
    *row("cannot send") << "" << none << QByteArray(":srv 404 alice #velmora :Cannot send\r\n")
                        << nothing << QStringList{"[C]5 Can't send message in room."} << none
                        << none;
    *row("nick in use") << "" << none
                        << QByteArray(":srv 433 * alice :Nickname is already in use\r\n") << nothing
                        << QStringList{"[C]4 *** Error[C]14 Nickname is in use. "}
                        << QStringList{"message Information|Nick Error|Nickname is in use. Please "
                                       "enter another nickname.",
                                       "changenick"}
                        << none;
    *row("invalid nick") << "" << none << QByteArray(":srv 432 * a:b :Erroneous Nickname\r\n")
                         << nothing << QStringList{"[C]4 *** Error[C]14 Invalid nickname."}
                         << QStringList{"message Exclamation|Nick Error|Invalid nickname. Please "
                                        "enter another nickname.",
                                        "changenick"}
                         << none;
    *row("banned") << "" << QStringList{"ann"}
                   << QByteArray(":srv 474 alice #velmora :Cannot join channel (+b)\r\n") << nothing
                   << QStringList{"[C]4*** Cannot join the room #velmora. You are banned (+b)."}
                   << QStringList{"message Critical|Banned|Cannot join the room #velmora. You are "
                                  "banned (+b). Try later."}
                   << none;
    *row("whois") << "" << none << QByteArray(":srv 311 alice bob b host * :Bob B\r\n") << nothing
                  << QStringList{"[C]2 Whois [C]6bob b host * Bob B"} << none << none;
    *row("ignored replies") << "" << QStringList{"ann"}
                            << QByteArray(":srv 366 a #v :e\r\n:srv 512 a\r\n:srv 367 a #v b\r\n"
                                          ":srv 368 a #v :e\r\n:srv 377 a :x\r\n:srv 378 a :x\r\n"
                                          ":srv 324 a #v +nt\r\n:srv 329 a #v 1\r\n")
                            << nothing << none << none << QStringList{"ann"};
    *row("server error")
        << "" << QStringList{"ann"} << QByteArray("ERROR :Closing link: (alice@h) [Quit]\r\n")
        << nothing
        << QStringList{"[C]4 * Closing link: (alice@h) [Quit]",
                       "[C]2*** Disconnected [C]15Conection to the server canceled."}
        << QStringList{"commands 1 0", "moderator 0", "await 0"} << none;
    *row("killed") << "" << QStringList{"ann"} << QByteArray(":srv KILL alice :bye\r\n") << nothing
                   << none
                   << QStringList{"commands 1 0", "moderator 0",
                                  "message Critical|Kill|You are forced to quit the chat."}
                   << none;
    *row("unknown reply") << "" << none << QByteArray(":srv 999 alice one :two three\r\n")
                          << nothing << QStringList{"[C]10 one two three"} << none << none;
}

// Runs one row of the table through checkBranch() with its lines unchanged.
void TestInterpreter::branches()
{
    QFETCH(QByteArray, lines);
    checkBranch(lines);
}

// Shared by both table-driven tests; the caller supplies the lines so the capabilities variant can
// pass a tagged copy.
void TestInterpreter::checkBranch(const QByteArray &lines)
{
    QFETCH(QString, password);
    QFETCH(QStringList, membersBefore);
    // Sets the stored password before any line is read, since a services prompt may send it
    // immediately.
    m_vars.restorePassword(password);
    // Seeds the list directly, bypassing the interpreter, so rows start from a known membership.
    for (const QString &member : membersBefore)
        m_session->members().add(member);
    // Writes the starting count into the label, so the check after the run proves the label
    // followed whatever changed, or stayed right when nothing did.
    m_session->showUserCount();
    // The topic buffer already holds text before the lines run.
    appendFormatted(m_session->topicBuffer(), u"old topic");

    // QTEST compares the bytes run() returns with the row's sent column.
    QTEST(run(lines), "sent");
    QFETCH(QStringList, room);
    // Expected room lines are converted through codes() so rows can spell control codes as
    // markers.
    QCOMPARE(m_roomLog.lines, codes(room));
    QTEST(m_presenter.calls, "calls");
    QTEST(m_session->members().entries(), "membersAfter");
    // Whatever a line does to the list, the count label follows it.
    QCOMPARE(m_presenter.userCount,
             QStringLiteral("Total Users = [%1]").arg(m_session->members().count()));
    // Even the ERROR and KILL rows leave the loopback connection open; their effect is read only
    // from the presenter calls.
    QVERIFY(!m_session->connection().isClosed());
}

// The same lines as a server with every requested capability on sends them: each carries
// tags (a message id, the time it was sent), and nothing else changes.
void TestInterpreter::branchesWithCapabilitiesOn()
{
    // Fetched here because checkBranch() receives the lines as an argument rather than reading
    // this column itself.
    QFETCH(QByteArray, lines);
    // The wanted capability names, space-separated as the CAP LS and ACK payloads carry them.
    const QByteArray wanted = CapNegotiation::Wanted.join(u' ').toUtf8();
    // Negotiation is started first, so the LS and ACK lines that follow are read as replies to it.
    m_session->capNegotiation().start(u"alice"_qs, QString());
    run(":srv CAP * LS :" + wanted + "\r\n:srv CAP * ACK :" + wanted + "\r\n");
    // Every requested capability must be recorded as on before the row's own lines run.
    QCOMPARE(m_session->serverFacts().capabilities(), CapNegotiation::Wanted);
    // The time tag uses the current UTC time with milliseconds; the plus sign marks a client-only
    // tag in the IRCv3 message tags format.
    const QByteArray tags =
        "@msgid=Ab-1;time=" + QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toUtf8() +
        ";+typing=active ";
    QByteArray tagged;
    // Splitting on '\n' leaves '\r' at the end of each piece, and adding '\n' back restores CRLF;
    // the empty piece after the last newline is skipped.
    for (const QByteArray &line : lines.split('\n'))
        if (!line.isEmpty())
            tagged += (line.startsWith('@') ? line : tags + line) + '\n';
    checkBranch(tagged);
}

void TestInterpreter::ctcpTimeAnswer()
{
    // A TIME request from a user gets a reply built from the clock, so the test checks its shape
    // rather than exact bytes.
    const QByteArray sent = run(":bob!b@h PRIVMSG alice :\x01TIME\x01\r\n");
    // Expects the time as three two-digit fields, then a date of two two-digit fields and a
    // four-digit year, with the closing newline and no trailing 0x01.
    QVERIFY2(
        QRegularExpression("^Notice bob :\x01TIME \\d\\d:\\d\\d:\\d\\d \\d\\d-\\d\\d-\\d{4}\n$")
            .match(QString::fromUtf8(sent))
            .hasMatch(),
        sent.constData());
}

void TestInterpreter::ctcpAnswersAreRateLimited()
{
    // One sender asking in a loop, under every case of the nick, gets its own share; the others
    // are still answered, up to the limit for all.
    QByteArray requests;
    // Ten requests from one sender, alternating bob and BOB, check that the limiter counts nick
    // spellings that differ only in case as one sender.
    for (int i = 0; i < 10; ++i)
        requests +=
            (i % 2 ? ":BOB!b@h" : ":bob!b@h") + QByteArray(" PRIVMSG alice :\x01VERSION\x01\r\n");
    // Three more senders, one PING each, queued after bob's ten.
    for (const char *other : {"carl", "dee", "eve"})
        requests += ":" + QByteArray(other) + "!x@h PRIVMSG alice :\x01PING 1\x01\r\n";
    const QByteArray sent = run(requests);
    // Both spellings together receive exactly the per-sender share, however many requests arrive.
    QCOMPARE(sent.count("Notice bob") + sent.count("Notice BOB"),
             CtcpReplyLimiter::MaxRepliesPerSender);
    // Senders asking once are still answered after bob has used up his share.
    QCOMPARE(sent.count("Notice carl"), 1);
    QCOMPARE(sent.count("Notice dee"), 1);
    // Every reply starts with "Notice ", so this counts all replies and checks that the total
    // stops at the overall cap; eve's reply is not checked separately.
    QCOMPARE(sent.count("Notice "), CtcpReplyLimiter::MaxReplies);

    // The window slides: after it has passed, answers go out again, to each sender too.
    qint64 now = 0;
    // The limiter reads time from this lambda, which captures now by reference, so the test can
    // move the clock by hand.
    CtcpReplyLimiter limiter([&now] { return now; });
    for (int i = 0; i < CtcpReplyLimiter::MaxRepliesPerSender; ++i)
        QVERIFY(limiter.allow(u"bob"_qs));
    QVERIFY(!limiter.allow(u"bob"_qs));
    // Fills the rest of the overall budget with distinct senders named n plus a number, each under
    // its own share.
    for (int i = CtcpReplyLimiter::MaxRepliesPerSender; i < CtcpReplyLimiter::MaxReplies; ++i)
        QVERIFY(limiter.allow(u"n"_qs + QString::number(i)));
    // Once the overall cap is reached, even a sender with no earlier replies is refused.
    QVERIFY(!limiter.allow(u"someone new"_qs));
    // Every earlier reply was stamped at zero; one millisecond short of WindowMs they all still
    // count.
    now += CtcpReplyLimiter::WindowMs - 1;
    QVERIFY(!limiter.allow(u"someone new"_qs));
    // At exactly WindowMs the earlier replies leave the window, so both the overall budget and
    // bob's share are free again.
    now += 1;
    QVERIFY(limiter.allow(u"bob"_qs));
    QVERIFY(limiter.allow(u"bob"_qs));
    // After the window moves on, the per-sender share applies again from zero.
    QVERIFY(!limiter.allow(u"bob"_qs));
}

void TestInterpreter::topicTimesInAFixedZone_data()
{
    // The raw timestamp argument of a 333 reply.
    QTest::addColumn<QByteArray>("stamp");
    // The date and time expected in the shown line, given as a QDateTime in the fixed zone.
    QTest::addColumn<QDateTime>("shown");
    // An offset of 20700 seconds east of UTC is 5 hours 45 minutes (20700 / 3600 = 5.75), so the
    // epoch shows as 05:45.
    const QTimeZone nepal(20700);
    // 86400 seconds is one day: 1970-01-02 00:00 UTC, shown as 05:45 on 2 January.
    QTest::newRow("one day") << QByteArray("86400")
                             << QDateTime(QDate(1970, 1, 2), QTime(5, 45), nepal);
    // Text that is not a number is expected to show as the epoch.
    QTest::newRow("not a number") << QByteArray("soon")
                                  << QDateTime(QDate(1970, 1, 1), QTime(5, 45), nepal);
    // A value too large for the number type is expected to show as the epoch rather than as a
    // wrapped or failed value.
    QTest::newRow("huge") << QByteArray("99999999999999999999999")
                          << QDateTime(QDate(1970, 1, 1), QTime(5, 45), nepal);
    // An empty stamp is also expected to show as the epoch.
    QTest::newRow("missing") << QByteArray("") << QDateTime(QDate(1970, 1, 1), QTime(5, 45), nepal);
}

void TestInterpreter::topicTimesInAFixedZone()
{
    QFETCH(QByteArray, stamp);
    QFETCH(QDateTime, shown);
    // A fixed US English locale makes the date read month/day/year with a 12-hour clock, which the
    // string checks below assume.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The session formats topic times in this zone, independent of the machine's own zone.
    m_session->setTimeZone(QTimeZone(20700));
    // A 333 reply naming who set the topic and when.
    run(":srv 333 alice #velmora bob " + stamp + "\r\n");
    // The reply must produce exactly one room line.
    QCOMPARE(m_roomLog.lines.size(), 1);
    const QString line = m_roomLog.lines.first();
    // The expected prefix goes through codes() so its markers compare as control codes.
    QVERIFY2(line.startsWith(codes(u"[C]3[B]*** [B]Topic set by [B]bob[B] on [B]"_qs)),
             qPrintable(line));
    // The table uses only 1 and 2 January, so the day alone picks the expected date text.
    const QString date = shown.date().day() == 2 ? u"1/2/1970"_qs : u"1/1/1970"_qs;
    // The date and time must be followed directly by the 0x02 character that closes the bold span.
    QVERIFY2(line.contains(date + u" 5:45:00 AM"_qs + QChar(0x02)), qPrintable(line));
    QVERIFY(line.endsWith(QChar(0x02)));
    // Restores the system locale so later tests are not affected by the fixed one.
    QLocale::setDefault(QLocale::system());
}

// Compares the session's merged handling of many 353 lines against a MemberList filled by repeated
// add() calls.
void TestInterpreter::namesBurstMatchesEntryByEntryInsertion()
{
    // Names merged as a batch give the same list as adding them one by one, also when other
    // lines read and change the list in between.
    QStringList nicks;
    // Nicks are tracked in lower case so no two differ only by case, just as a server names each
    // member once.
    QSet<QString> taken;
    // A fixed seed makes the generated burst the same on every run.
    QRandomGenerator random(7);
    // Long shared beginnings, short nicks and case differences all meet in one burst; a server
    // names each member once.
    while (nicks.size() < 3000) {
        // Each nick is N or n, one lowercase letter, "ick", and half the time a number below
        // 50000, for example "Nqick" or "nqick4821"; long shared runs and case-only differences
        // arise often.
        const QString nick =
            QStringLiteral("%1%2ick%3")
                .arg(random.bounded(2) ? u'N' : u'n')
                .arg(QChar(u'a' + random.bounded(26)))
                .arg(random.bounded(2) ? QString() : QString::number(random.bounded(50000)));
        if (!taken.contains(nick.toLower())) {
            taken.insert(nick.toLower());
            // Each nick gets one of five leading forms: none, @, +, ~ or &.
            nicks << QStringList{"", "@", "+", "~", "&"}[random.bounded(5)] + nick;
        }
    }
    QByteArray lines;
    MemberList oneByOne;
    // Sends the 3000 entries as 100 reply lines of 30 names each, adding the same entries to
    // oneByOne in the same order.
    for (qsizetype at = 0; at < nicks.size(); at += 30) {
        const QStringList chunk = nicks.mid(at, 30);
        lines += ":srv 353 alice = #velmora :" + chunk.join(u' ').toUtf8() + "\r\n";
        for (const QString &nick : chunk)
            oneByOne.add(nick);
        // 1500 is a multiple of 30, so this runs once, after the 51st chunk's names line, putting
        // a join and a part in the middle of the burst.
        if (at == 1500) {
            // The PART line uses the chunk's first entry exactly as stored, sign included, and
            // oneByOne removes that same text.
            lines +=
                ":x!x@h JOIN #velmora\r\n:" + chunk.first().toUtf8() + "!u@h PART #velmora\r\n";
            // x cannot collide with a generated nick, since all of those contain "ick".
            oneByOne.add(QStringLiteral("x"));
            oneByOne.remove(chunk.first());
        }
    }
    // One run carries the whole burst with the join and part in the middle.
    run(lines);
    // Count, entries and the model's row count must all agree, so the view's row count cannot
    // drift from the data.
    QCOMPARE(m_session->members().count(), oneByOne.count());
    QCOMPARE(m_session->members().entries(), oneByOne.entries());
    QCOMPARE(m_session->members().rowCount(), oneByOne.count());

    // And both are in order: ranks first (~ & @ % +), then without regard to case, ties broken
    // by the exact text.
    const auto rank = [](const QString &entry) {
        // The sign's position in "~&@%+" gives its rank, with 0 for owner.
        const qsizetype sign = QStringView(u"~&@%+").indexOf(entry.front());
        // Entries without a sign get rank 5 and sort after every ranked entry.
        return sign < 0 ? 5 : sign;
    };
    const auto name = [&rank](const QString &entry) {
        // Signs are stripped and the rest case-folded before names are compared.
        return (rank(entry) < 5 ? entry.mid(1) : entry).toCaseFolded();
    };
    QStringList expected = oneByOne.entries();
    // For example, "@bob" sorts before "Ann" by rank (2 against 5), and "Ann" before "ann" because
    // they fold equal and 'A' comes before 'a' in the exact text.
    std::sort(expected.begin(), expected.end(), [&](const QString &a, const QString &b) {
        if (rank(a) != rank(b))
            return rank(a) < rank(b);
        const int folded = name(a).compare(name(b));
        return folded != 0 ? folded < 0 : a < b;
    });
    QCOMPARE(m_session->members().entries(), expected);
}

// Runs the tests under a QCoreApplication, with no GUI objects.
QTEST_GUILESS_MAIN(TestInterpreter)
#include "tst_interpreter.moc"
