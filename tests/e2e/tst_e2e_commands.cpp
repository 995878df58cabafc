/*
 * Drives the room window of a live session against an InspIRCd started with Anope services,
 * checking that menu commands and dialogs send what the server and services act on and that the
 * answers reach the room view. initTestCase starts the network once, or skips when a daemon is
 * missing. Before each test, init builds a new session, window and raw second client, rover, in a
 * freshly numbered room; cleanup tears them down again. Tests find widgets by object name, select
 * entries in the nick list and fill input dialogs, then wait on lines rover receives or lines
 * written to the room log.
 */
#include "channel/channelwindow.h"
#include "irc/ircsession.h"
#include "session/sessionvariables.h"
#include "support/ircclient.h"
#include "support/ircnetwork.h"
#include "support/sessionrecorder.h"

#include <QAbstractButton>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QtTest>

// The room window's commands and dialogs against a real InspIRCd with Anope: what they send is
// what the server and its services act on, and their answers reach the room view.
class TestEndToEndCommands : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void moderation();
    void freeTextArrivesWhole();
    void privateTalkAndBlocking();
    void nickServThroughTheDialogs();
    void overlongNickIsRefusedAndShown();

private:
    // Waits on the room log, not the widget, so a line counts once the room buffer has logged it.
    bool roomShows(const QString &text, int timeoutMs = 15000);
    // NickServ INFO about nick, asked from rover's connection: "registered", "unknown" or
    // "no answer".
    QString nickServInfo(const QString &nick);
    // Makes entry the list view's current row; entry must match the session's member list exactly,
    // rank sign included.
    void select(const QString &nick);
    // Waits for the input dialog with object name dialog under the window, fills in text and
    // accepts it.
    void answer(const char *dialog, const QString &text);
    template<typename T> T *find(const char *name)
    {
        return m_window->findChild<T *>(QString::fromLatin1(name));
    }
    void click(QWidget *parent, const char *name)
    {
        auto *button = parent->findChild<QAbstractButton *>(QString::fromLatin1(name));
        // A missing button records a failure and returns from click only; the calling test goes
        // on.
        QVERIFY2(button, name);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    IrcNetwork m_network;
    SessionVariables m_vars;
    // Receives every line the room buffer logs; init clears it so lines from an earlier test
    // cannot satisfy roomShows.
    RecordingLog m_roomLog;
    std::unique_ptr<IrcSession> m_session;
    // Built on *m_session, so cleanup destroys it before the session.
    std::unique_ptr<ChannelWindow> m_window;
    std::unique_ptr<IrcClient> m_rover;
    // Numbers each test's room and nicks: round 1 gives nick mod1 in #room1 with rover1.
    int m_round = 0;
};

void TestEndToEndCommands::initTestCase()
{
    if (!IrcNetwork::inspircdAvailable() || !IrcNetwork::anopeAvailable())
        QSKIP("InspIRCd and Anope are not installed (apt-get install inspircd anope)");
    // withServices also starts Anope, which nickServThroughTheDialogs needs for NickServ.
    QVERIFY2(m_network.start({.withServices = true}), qPrintable(m_network.lastError()));
}

void TestEndToEndCommands::init()
{
    // A room of its own each time: the program opens it and so holds its operator rank.
    const QString room = QStringLiteral("#room%1").arg(++m_round);
    m_vars = SessionVariables{QStringLiteral("mod%1").arg(m_round), QString(), room, 0};
    m_roomLog.lines.clear();
    m_session = std::make_unique<IrcSession>(m_vars);
    m_session->setServer(m_network.host(), m_network.port());
    // The log is attached before connecting so the join line below is captured.
    m_session->roomBuffer().setLog(&m_roomLog);
    m_window = std::make_unique<ChannelWindow>(*m_session);
    m_window->show();
    m_session->connectToServer();
    // The join line holds \x02, the IRC bold code, before the room name, so the awaited text
    // includes it.
    QVERIFY(roomShows(u"have joined \x02"_qs + room));
    m_rover = std::make_unique<IrcClient>();
    QVERIFY(m_rover->connectAndRegister(m_network.host(), m_network.port(),
                                        QStringLiteral("rover%1").arg(m_round)));
    QVERIFY(m_rover->join(room));
    // select needs rover in the session's member list, not just on the server.
    QTRY_VERIFY(m_session->members().findExact(m_rover->nick()) >= 0);
}

void TestEndToEndCommands::cleanup()
{
    // Rover leaves first, so its QUIT reaches a session that is still open.
    m_rover.reset();
    m_window.reset();
    m_session.reset();
}

bool TestEndToEndCommands::roomShows(const QString &text, int timeoutMs)
{
    return m_roomLog.waitForLineWith(text, timeoutMs);
}

QString TestEndToEndCommands::nickServInfo(const QString &nick)
{
    // Drops lines received earlier, so an older NickServ reply cannot answer this query.
    m_rover->clearPending();
    m_rover->send("PRIVMSG NickServ :INFO " + nick.toUtf8());
    QString line;
    // Matches only a NickServ notice to rover that carries one of the two phrases the result is
    // chosen from.
    const QRegularExpression answer(u"^:NickServ!\\S+ NOTICE "_qs + m_rover->nick() +
                                    u" :.*(isn't registered|Registered: )"_qs);
    if (!m_rover->waitForLine(answer, &line, 15000))
        return QStringLiteral("no answer");
    return line.contains(u"isn't registered"_qs) ? QStringLiteral("unknown")
                                                 : QStringLiteral("registered");
}

void TestEndToEndCommands::select(const QString &entry)
{
    auto *list = find<QListView>("lstnicks");
    // Relies on the list view's rows being in the same order as the session's member list.
    const int row = m_session->members().findExact(entry);
    QVERIFY2(row >= 0, qPrintable(entry));
    list->setCurrentIndex(list->model()->index(row, 0));
}

void TestEndToEndCommands::answer(const char *dialog, const QString &text)
{
    QInputDialog *box = nullptr;
    // The double parentheses let the assignment stand as the polled condition; box is set once the
    // dialog exists.
    QTRY_VERIFY((box = find<QInputDialog>(dialog)));
    box->setTextValue(text);
    box->accept();
}

void TestEndToEndCommands::moderation()
{
    using commands::Moderation;
    const QString rover = m_rover->nick();
    const QByteArray room = m_vars.room().toUtf8();
    // Waits up to 15 s for a line rover receives that matches pattern.
    auto serverSays = [&](const QString &pattern) {
        return m_rover->waitForLine(QRegularExpression(pattern), nullptr, 15000);
    };
    // The server gives the room's creator "@" in the names reply only, never in a MODE line.
    QVERIFY(m_session->members().findExact(u'@' + m_vars.ownNick()) >= 0);
    // The moderator menu shows because the own nick holds "@".
    QVERIFY(m_window->menus().moderator->menuAction()->isVisible());
    select(rover);
    m_window->menus().moderation(Moderation::Voice)->trigger();
    // ":?" accepts the nick with or without a leading colon, since a server may write the last
    // parameter either way.
    QVERIFY(serverSays(" MODE " + m_vars.room() + " \\+v :?" + rover));
    QTRY_VERIFY(m_session->members().findExact(u'+' + rover) >= 0);
    // The server's own NAMES agrees with the session's list.
    QVERIFY(m_rover->names(m_vars.room()).contains(u'+' + rover));

    // After the voice the entry carries "+", so it is selected with the sign.
    select(u'+' + rover);
    m_window->menus().moderation(Moderation::Devoice)->trigger();
    QVERIFY(serverSays(" MODE " + m_vars.room() + " -v :?" + rover));
    QTRY_VERIFY(m_session->members().findExact(rover) >= 0);

    select(rover);
    m_window->menus().moderation(Moderation::Kick)->trigger();
    // Only the text up to " :" is required, so any reason, empty included, matches.
    QVERIFY(serverSays(" KICK " + m_vars.room() + " " + rover + " :"));
    QVERIFY(roomShows(rover + u"\x02 was kicked by \x02"_qs + m_vars.ownNick()));

    QVERIFY(m_rover->join(m_vars.room()));
    QTRY_VERIFY(m_session->members().findExact(rover) >= 0);
    select(rover);
    m_window->menus().moderation(Moderation::KickWithReason)->trigger();
    answer("kickreason", QStringLiteral("behave"));
    QVERIFY(serverSays(" KICK " + m_vars.room() + " " + rover + " :behave"));

    // The kicked member took the selection along; ban and unban name whom the user types but
    // still want a member selected, so the user picks one of those left.
    QTRY_VERIFY(m_session->members().findExact(rover) < 0);
    QVERIFY(!find<QListView>("lstnicks")->currentIndex().isValid());
    select(m_session->members().at(0));
    m_window->menus().moderation(Moderation::Ban)->trigger();
    answer("baninput", rover);
    QVERIFY(roomShows(u"sets mode: +b "_qs + rover));
    // Sent raw, without waiting for a join, since the server must refuse it.
    m_rover->send("JOIN " + room);
    // 474 is the server's reply that rover is banned from the room.
    QVERIFY(serverSays(" 474 " + rover + " " + m_vars.room()));

    // Unban needs no new selection: the member picked for the ban is still selected.
    m_window->menus().moderation(Moderation::Unban)->trigger();
    // The server keeps the ban as the full mask "rover!*@*"; the bare nick typed lifts it.
    answer("unbaninput", rover);
    QVERIFY(roomShows(u"sets mode: -b "_qs + rover));
    QVERIFY(m_rover->join(m_vars.room()));

    // A member listed with a rank sign is named without it.
    QTRY_VERIFY(m_session->members().findExact(rover) >= 0);
    // Gives rover operator rank through the session's own connection, so the entry shows "@".
    m_session->sendOrDrop(u"MODE "_qs + m_vars.room() + u" +o "_qs + rover);
    QTRY_VERIFY(m_session->members().findExact(u'@' + rover) >= 0);
    select(u'@' + rover);
    m_window->menus().moderation(Moderation::Voice)->trigger();
    QVERIFY(serverSays(" MODE " + m_vars.room() + " \\+v :?" + rover));
    select(u'@' + rover);
    m_window->menus().moderation(Moderation::Kick)->trigger();
    QVERIFY(serverSays(" KICK " + m_vars.room() + " " + rover + " :"));
}

// Reasons of more than one word reach the other side in full: the kicked member reads the whole
// kick reason, and WHOIS shows the whole away reason, fixed or typed.
void TestEndToEndCommands::freeTextArrivesWhole()
{
    using commands::Moderation;
    const QString rover = m_rover->nick();
    select(rover);
    m_window->menus().moderation(Moderation::KickWithReason)->trigger();
    answer("kickreason", QStringLiteral("go away"));
    // Anchored at the end, so the reason must arrive as exactly "go away".
    QVERIFY(m_rover->waitForLine(
        QRegularExpression(u" KICK "_qs + m_vars.room() + u' ' + rover + u" :go away$"_qs), nullptr,
        15000));
    QVERIFY(roomShows(rover + u"\x02 was kicked by \x02"_qs + m_vars.ownNick()));

    // The program's AWAY and rover's WHOIS travel on two connections: ask until the reply
    // carries the reason (or the attempts run out).
    const QString awayReply = u" 301 "_qs + rover + u' ' + m_vars.ownNick() + u" :"_qs;
    // The 318 end of WHOIS marks that every reply line for one query has arrived.
    const QRegularExpression endOfWhois(u" 318 "_qs + rover + u' ' + m_vars.ownNick());
    auto whoisShowsAway = [&](const QString &reason) {
        // Up to 10 queries 100 ms apart, each waiting up to 15 s for its end line.
        for (int attempt = 0; attempt < 10; ++attempt) {
            m_rover->clearPending();
            m_rover->send("WHOIS " + m_vars.ownNick().toUtf8());
            if (!m_rover->waitForLine(endOfWhois, nullptr, 15000))
                return false;
            // Searches every line rover received since clearPending, the 301 included.
            for (const QString &line : m_rover->receivedLines()) {
                if (line.endsWith(awayReply + reason))
                    return true;
            }
            QTest::qWait(100);
        }
        return false;
    };
    m_window->menus().away[1]->trigger(); // "&Busy"
    // The fixed "&Busy" choice sends a reason ending in " is Busy".
    QVERIFY(whoisShowsAway(u" is Busy"_qs));
    m_window->menus().awayReason->trigger();
    answer("awayreason", QStringLiteral("gone fishing"));
    QVERIFY(whoisShowsAway(u"gone fishing"_qs));
}

void TestEndToEndCommands::privateTalkAndBlocking()
{
    const QString rover = m_rover->nick();
    m_rover->send("PRIVMSG " + m_vars.ownNick().toUtf8() + " :hello you");
    QWidget *conversation = nullptr;
    // Polls the top-level widgets for a visible conversation window titled with rover's nick.
    QTRY_VERIFY((conversation = [&]() -> QWidget * {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == u"frmprvmsg" && w->isVisible() && w->windowTitle() == rover)
                return w;
        return nullptr;
    }()));
    // Blocking from the conversation window hides it and adds rover to the blocked nicks.
    click(conversation, "cmdblock");
    QVERIFY(!conversation->isVisible());
    QVERIFY(m_session->blockedNicks().isBlocked(rover));

    // Refused from now on: no slot, no window.
    m_rover->send("PRIVMSG " + m_vars.ownNick().toUtf8() + " :let me in");
    // Rover sends both lines on one connection in order, so once the marker shows, the private
    // message before it has been handled.
    m_rover->send("PRIVMSG " + m_vars.room().toUtf8() + " :marker");
    QVERIFY(roomShows(QStringLiteral("marker")));
    // -1 means no conversation slot was claimed for rover.
    QCOMPARE(m_session->conversations().findSlot(rover), -1);
    QVERIFY(!conversation->isVisible());

    // The user can still open a conversation: it opens minimized.
    select(rover);
    // Opens a conversation with the selected member despite the block.
    m_window->menus().privateChat->trigger();
    QTRY_VERIFY(conversation->isVisible());
    QVERIFY(conversation->isMinimized());
    QVERIFY(m_session->conversations().findSlot(rover) >= 0);
}

void TestEndToEndCommands::nickServThroughTheDialogs()
{
    m_window->menus().registerNick->trigger();
    QWidget *dialog = nullptr;
    QTRY_VERIFY((dialog = find<QWidget>("registerr")));
    dialog->findChild<QLineEdit *>(QStringLiteral("pwd"))->setText(QStringLiteral("first-pass"));
    dialog->findChild<QLineEdit *>(QStringLiteral("rpwd"))->setText(QStringLiteral("first-pass"));
    dialog->findChild<QLineEdit *>(QStringLiteral("mid"))
        ->setText(QStringLiteral("me@example.org"));
    // Copies the code shown in the dialog's label into its input, as a user would type it.
    dialog->findChild<QLineEdit *>(QStringLiteral("txtcode"))
        ->setText(dialog->findChild<QLabel *>(QStringLiteral("lbcode"))->text());
    click(dialog, "cmdok");
    // Waits for the room view to show a line containing "registered" after the dialog sends the
    // registration.
    QVERIFY(roomShows(QStringLiteral("registered")));
    QCOMPARE(nickServInfo(m_vars.ownNick()), u"registered"_qs);

    m_window->menus().changePassword->trigger();
    QTRY_VERIFY((dialog = find<QWidget>("frmchpwd")));
    dialog->findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(QStringLiteral("second-pass"));
    click(dialog, "XPButton1");
    QVERIFY(roomShows(QStringLiteral("changed")));

    // Counted first, so only lines added after the drop are searched for the notice.
    const int before = int(m_roomLog.lines.size());
    m_window->menus().dropNick->trigger();
    // The register dialog is reused for dropping, so it is waited on until visible again.
    QTRY_VERIFY((dialog = find<QWidget>("registerr")) && dialog->isVisible());
    dialog->findChild<QLineEdit *>(QStringLiteral("txtcode"))
        ->setText(dialog->findChild<QLabel *>(QStringLiteral("lbcode"))->text());
    click(dialog, "cmddrop");
    QTRY_VERIFY_WITH_TIMEOUT(m_roomLog.lines.size() > before &&
                                 m_roomLog.lines.mid(before).filter(u"*** Notice"_qs).size() > 0,
                             15000);
    // The services' own record says whether the nick is gone, whatever their notice said.
    QCOMPARE(nickServInfo(m_vars.ownNick()), u"unknown"_qs);

    // Taking a nick someone else registered: NickServ asks, the identify dialog opens, a wrong
    // password opens it again, the right one is accepted.
    IrcClient owner;
    const QString keeper = QStringLiteral("keeper%1").arg(m_round);
    QVERIFY(owner.connectAndRegister(m_network.host(), m_network.port(), keeper));
    // keeper registers on its own connection and then quits, leaving a registered nick that nobody
    // uses.
    owner.send("PRIVMSG NickServ :REGISTER keeper-pass");
    QVERIFY(owner.waitForLine(QRegularExpression("registered")));
    owner.quit();
    m_window->menus().changeNick->trigger();
    QTRY_VERIFY((dialog = find<QWidget>("nchange")));
    dialog->findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(keeper);
    click(dialog, "XPButton1");
    // The services' answer to taking the registered nick is what opens the identify dialog.
    QVERIFY(roomShows(QStringLiteral("please choose a different nick.")));
    // Waits for the visible password dialog, types password into it and confirms.
    auto identify = [&](const QString &password) {
        QWidget *box = nullptr;
        QTRY_VERIFY((box = find<QWidget>("frmpassword")) && box->isVisible());
        box->findChild<QLineEdit *>(QStringLiteral("txtpwd"))->setText(password);
        click(box, "cmdok");
    };
    identify(QStringLiteral("not-this"));
    QVERIFY(roomShows(QStringLiteral("Password incorrect.")));
    identify(QStringLiteral("keeper-pass"));
    QVERIFY(roomShows(QStringLiteral("Password accepted - you are now recognized.")));
}

void TestEndToEndCommands::overlongNickIsRefusedAndShown()
{
    const int shownBefore = m_session->roomBuffer().lineCount();
    m_window->menus().changeNick->trigger();
    QWidget *dialog = nullptr;
    QTRY_VERIFY((dialog = find<QWidget>("nchange")));
    // 400 letters, above any nick length the server accepts.
    dialog->findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(QString(400, u'n'));
    click(dialog, "XPButton1");
    // The second check waits only 1 ms, since the first already waited 15 s for the log.
    QVERIFY(roomShows(QStringLiteral("Invalid nickname."), 15000) ||
            roomShows(QStringLiteral("Nickname is in use."), 1));
    QVERIFY(m_session->roomBuffer().lineCount() > shownBefore); // nothing lost from the view
    // The refusal also shows a message box under the window.
    QTRY_VERIFY(m_window->findChild<QMessageBox *>());
    QVERIFY(!m_session->connection().isClosed());
}

int main(int argc, char *argv[])
{
    // Qt requires this attribute to be set before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestEndToEndCommands test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_e2e_commands.moc"
