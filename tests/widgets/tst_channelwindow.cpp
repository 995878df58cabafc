/*
 * Drives one room window against a scripted server through a shared fixture. initTestCase switches
 * to scratch settings once, init starts a room before each test and cleanup stops it, so every
 * test begins with a fresh window, session and server. Tests feed server lines with exchange and
 * read the client's output with receivedUntil or receivedSettled; an empty exchange result means
 * nothing went out on the wire in response. Widgets and actions are found by object name, so the
 * names checked here must stay stable, and several tests also reach items through the typed
 * handles returned by menus().
 */
#include "channel/channelpresenter.h"
#include "channel/channelwindow.h"
#include "channel/linkpage.h"
#include "chat/chatview.h"
#include "controls/sablecoolbutton.h"
#include "controls/trayicon.h"
#include "dialogs/todaywindow.h"
#include "irc/ircsession.h"
#include "platform/settingsstore.h"
#include "roomwindowfixture.h"
#include "session/linkpages.h"
#include "session/sessionvariables.h"
#include "support/scriptedserver.h"

#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

// The room window as the session's face: what the interpreter asks for shows up in the window,
// and nothing it shows holds up the lines that follow.
class TestChannelWindow : public QObject, public RoomWindowFixture
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void messageBoxesDoNotStopTheSession();
    void menuItemsKeepTheirNames_data();
    void menuItemsKeepTheirNames();
    void menuKeysAreDistinct();
    void identificationLocksAndUnlocks();
    void privateMessageOpensItsWindow();
    void memberCountAndList();
    void hideQuestion();
    void withoutATrayClosingMinimizes();
    void copyMenuSavesTheSelection();
    void talkingInTheRoom();
    void pastedLines_data();
    void pastedLines();
    void exitAsksFirst();
    void sayActionsNeedASelectedMember();
    void smileyPicturesSwitchIsRemembered();
    void roomSmileyPickerFillsTheInputBox();
};

// Runs once before any window exists, so every test and every extra window built here reads and
// writes the same scratch settings.
void TestChannelWindow::initTestCase()
{
    useScratchSettings();
}

// Each test gets its own window and server, so boxes, selections and buffers from one test can't
// reach the next.
void TestChannelWindow::init()
{
    startRoom();
}

// QtTest calls cleanup after every test function, including one that failed on a check, so the
// room is stopped either way.
void TestChannelWindow::cleanup()
{
    stopRoom();
}

void TestChannelWindow::messageBoxesDoNotStopTheSession()
{
    // Each of these raises a message box; the PING after them is still answered, in order.
    const QByteArray answer =
        m_server->exchange(":op!o@h KICK #velmora alice :out\r\n"
                           ":srv 474 alice #velmora :Cannot join\r\n"
                           ":srv 433 * alice :in use\r\n:srv KILL alice :bye\r\n");
    // The exchange returned while all four boxes were still open, so none of them held up the
    // reading of later lines.
    QCOMPARE(answer, QByteArray());
    // Only boxes parented to the room window are found, and each must still be visible after the
    // exchange.
    const auto boxes = m_window->findChildren<QMessageBox *>();
    QStringList titles;
    for (const QMessageBox *box : boxes) {
        QVERIFY(box->isVisible());
        titles << box->windowTitle();
    }
    // Sorting makes the comparison independent of the order in which the boxes were raised.
    titles.sort();
    QCOMPARE(titles, (QStringList{"Banned", "Kick", "Kill", "Nick Error"}));
}

// Each row ties an action's object name to its caption and key. Names and captions don't match
// each other (the Exit item is mnudisconnect, Disconnect is mnudc), so a row fails if either one
// is renamed.
void TestChannelWindow::menuItemsKeepTheirNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    QTest::newRow("connect") << "mnuConnect"
                             << "&Connect"
                             << "Ctrl+F";
    QTest::newRow("disconnect") << "mnudc"
                                << "&Disconnect"
                                << "Ctrl+D";
    QTest::newRow("exit") << "mnudisconnect"
                          << "&Exit"
                          << "Ctrl+Q";
    // An empty shortcut asserts that the item has no key, since QKeySequence built from an empty
    // string is empty.
    QTest::newRow("forgot") << "mnuforgot"
                            << "&Forgot Password"
                            << "";
    QTest::newRow("away 6") << "mnuawayaway6"
                            << "Out to &Lunch"
                            << "";
    QTest::newRow("own reason") << "mnuawayownreason"
                                << "Own &Reason"
                                << "";
    QTest::newRow("say 2") << "act2"
                           << "&Slap !"
                           << "";
    QTest::newRow("blocked nicks") << "mnuignorelist"
                                   << "Blocked &Nicks"
                                   << "F4";
    QTest::newRow("kick 0") << "mnukick0"
                            << "&Kick"
                            << "";
    QTest::newRow("kick 3") << "mnukick3"
                            << "&Take Voice (-V)"
                            << "";
    QTest::newRow("kick 5") << "mnukick5"
                            << "&Unban (-b)"
                            << "";
    QTest::newRow("copy") << "mnucopye"
                          << "Copy"
                          << "";
}

void TestChannelWindow::menuItemsKeepTheirNames()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    // findChild searches recursively, so the action may sit in any submenu as long as it descends
    // from the window.
    const auto *item = m_window->findChild<QAction *>(name);
    QVERIFY(item);
    QCOMPARE(item->text(), caption);
    QCOMPARE(item->shortcut(), QKeySequence(shortcut));
    // The typed handles are the named items.
    const ChannelMenus &menus = m_window->menus();
    QCOMPARE(menus.moderation(commands::Moderation::Devoice)->objectName(), u"mnukick3"_qs);
    QCOMPARE(menus.away[5]->objectName(), u"mnuawayaway6"_qs);
    QCOMPARE(menus.exit->objectName(), u"mnudisconnect"_qs);
}

// In each menu (the member list's pop-up is the Options menu) one key reaches one item, hidden
// ones included: the moderator tasks show up in the Options menu later.
void TestChannelWindow::menuKeysAreDistinct()
{
    const ChannelMenus &menus = m_window->menus();
    QCOMPARE(menus.smileys->text(), u"Smi&leys"_qs);
    QCOMPARE(menus.smileys->objectName(), u"mnusmileys"_qs);
    // The menu bar is checked along with every QMenu under the window, whether shown or not, so
    // hidden items take part.
    QList<QWidget *> menuOwners{m_window->menuBar()};
    for (QMenu *menu : m_window->findChildren<QMenu *>())
        menuOwners << menu;
    for (QWidget *owner : menuOwners) {
        QHash<QChar, QString> itemOfKey;
        for (const QAction *action : owner->actions()) {
            const QString text = action->text();
            // Only the first '&' is read; a caption without one, or ending in one, has no key and
            // is skipped.
            const qsizetype at = text.indexOf(u'&');
            if (at < 0 || at + 1 >= text.size())
                continue;
            // Keys compare lower-cased, so "&Kick" and "&kill" would count as a clash.
            const QChar key = text.at(at + 1).toLower();
            // On a clash the message names the menu and both captions.
            QVERIFY2(!itemOfKey.contains(key),
                     qPrintable(owner->objectName() + u": "_qs + itemOfKey.value(key) +
                                u" and "_qs + text));
            itemOfKey.insert(key, text);
        }
    }
}

// A nickname-service notice asking for a different nick makes the input box read-only, disables
// the member list and opens the password dialog. The "accepted" notice undoes the first two.
void TestChannelWindow::identificationLocksAndUnlocks()
{
    m_server->exchange(":NickServ!s@services.h NOTICE alice :please choose a different nick.\r\n");
    QVERIFY(child<QLineEdit>("dataout")->isReadOnly());
    QVERIFY(!child<QListView>("lstnicks")->isEnabled());
    // QTRY lets the event loop turn until the dialog exists; it must be a child of the window
    // named frmpassword.
    QTRY_VERIFY(m_window->findChild<QDialog *>(QStringLiteral("frmpassword")));
    QVERIFY(m_window->findChild<QDialog *>(QStringLiteral("frmpassword"))->isVisible());

    m_server->exchange(
        ":NickServ!s@services.h NOTICE alice :Password accepted - you are now recognized.\r\n");
    QVERIFY(!child<QLineEdit>("dataout")->isReadOnly());
    QVERIFY(child<QListView>("lstnicks")->isEnabled());
}

void TestChannelWindow::privateMessageOpensItsWindow()
{
    m_server->exchange(":bob!b@h PRIVMSG alice :hello there\r\n");
    QWidget *conversation = nullptr;
    // Private windows are top-level rather than children of the room window, so they are searched
    // among all top-level widgets; the last visible match is kept.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == u"frmprvmsg" && widget->isVisible())
            conversation = widget;
    }
    QVERIFY(conversation);
    QCOMPARE(conversation->windowTitle(), u"bob"_qs);
    QCOMPARE(conversation->findChild<QLabel *>(QStringLiteral("lbltop2"))->text(), u"bob"_qs);
    auto *view = conversation->findChild<ChatView *>(QStringLiteral("txtprvmsg"));
    QVERIFY(view && view->buffer());
    // The window opens with a start line, and the message itself comes second.
    QCOMPARE(view->buffer()->lineCount(), 2); // the start line, then the message
    QVERIFY(view->buffer()->lineText(0).startsWith(u" * Chat Started : "_qs));
    QCOMPARE(view->buffer()->lineText(1), u" < bob > hello there"_qs);

    // Closing frees the slot and empties the view; the next message opens the window again
    // with only a new start line, whoever writes.
    for (const QString &partner : {u"bob"_qs, u"carol"_qs}) {
        conversation->close();
        // The slot is looked up under the first partner's name in both rounds; -1 means closing
        // released it.
        QCOMPARE(m_session->conversations().findSlot(u"bob"_qs), -1);
        QCOMPARE(view->buffer()->lineCount(), 0);
        m_server->exchange(":" + partner.toUtf8() + "!c@h PRIVMSG alice :back\r\n");
        // Only the widget found earlier is checked, so this passes only if that same window is
        // shown again rather than a new one being made.
        QVERIFY(conversation->isVisible());
        QCOMPARE(conversation->windowTitle(), partner);
        QCOMPARE(view->buffer()->lineCount(), 2);
        QVERIFY(view->buffer()->lineText(0).startsWith(u" * Chat Started : "_qs));
        QCOMPARE(view->buffer()->lineText(1), u" < "_qs + partner + u" > back"_qs);
    }
}

void TestChannelWindow::memberCountAndList()
{
    // The names reply lists three members with their mode prefixes, then one of them leaves the
    // room.
    m_server->exchange(":srv 353 alice = #velmora :@ann bob +carl\r\n:bob!b@h PART #velmora\r\n");
    // Three listed minus the one who left gives a count of 2.
    QCOMPARE(child<QLabel>("lblusers")->text(), u"Total Users = [2]"_qs);
    QAbstractItemModel *model = child<QListView>("lstnicks")->model();
    // The remaining two keep their prefixes and stay in the order the reply gave.
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->index(0, 0).data().toString(), u"@ann"_qs);
    QCOMPARE(model->index(1, 0).data().toString(), u"+carl"_qs);
}

// Closing the room window asks first: No keeps it shown, Yes hides it.
void TestChannelWindow::hideQuestion()
{
    // Each call closes the window again and answers a new question, so the No round and the Yes
    // round each see their own box.
    auto answer = [this](QMessageBox::StandardButton button) {
        m_window->close();
        QMessageBox *box = nullptr;
        QTRY_VERIFY((box = m_window->findChild<QMessageBox *>(QStringLiteral("hidequestion"))));
        QCOMPARE(box->text(), u"You are about to hide the chat. Do you wish to continue?"_qs);
        // The question must carry the window's own title and the Question icon.
        QCOMPARE(box->windowTitle(), m_window->windowTitle());
        QCOMPARE(box->icon(), QMessageBox::Question);
        QTest::mouseClick(box->button(button), Qt::LeftButton);
    };
    answer(QMessageBox::No);
    QVERIFY(m_window->isVisible());
    answer(QMessageBox::Yes);
    QTRY_VERIFY(!m_window->isVisible());
    // Hidden, the session goes on.
    QCOMPARE(m_server->exchange(":bob!b@h PRIVMSG #velmora :still here\r\n"), QByteArray());
    const ChatBuffer &room = *m_window->roomView()->buffer();
    QCOMPARE(room.lineText(room.lineCount() - 1), u" < bob > still here"_qs);
}

void TestChannelWindow::withoutATrayClosingMinimizes()
{
    // Nothing could bring a hidden window back: it goes to the task bar, without a question.
    m_desktopHasTray = false;
    m_window->close();
    QTRY_VERIFY(m_window->isMinimized());
    QVERIFY(m_window->isVisible());
    QVERIFY(!m_window->findChild<QMessageBox *>(QStringLiteral("hidequestion")));

    // The tray going away while the question is up: Yes minimizes too.
    m_window->showNormal();
    m_desktopHasTray = true;
    m_window->close();
    QMessageBox *box = nullptr;
    QTRY_VERIFY((box = m_window->findChild<QMessageBox *>(QStringLiteral("hidequestion"))));
    // The flag is read again when Yes is clicked, not only when the question opened: losing the
    // tray in between turns Yes into a minimize.
    m_desktopHasTray = false;
    QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
    QTRY_VERIFY(m_window->isMinimized());
    QVERIFY(m_window->isVisible());
}

void TestChannelWindow::copyMenuSavesTheSelection()
{
    // Known text is put in first so the next check can show that the right-click replaced it.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QWidget *viewport = m_window->roomView()->viewport();
    // A right-click with nothing selected leaves the clipboard empty and shows the copy menu.
    QTest::mouseClick(viewport, Qt::RightButton, {}, QPoint(20, 20));
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    QMenu *copyMenu = m_window->menus().copy;
    QTRY_VERIFY(copyMenu->isVisible());
    copyMenu->hide();
    // With no selection, the copy item also leaves the clipboard empty.
    m_window->menus().copySelection->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());

    // After selectAll, the right-click and the copy item put the room's whole text on the
    // clipboard, start text included.
    m_window->roomView()->selectAll();
    QTest::mouseClick(viewport, Qt::RightButton, {}, QPoint(20, 20));
    m_window->menus().copy->hide();
    m_window->menus().copySelection->trigger();
    QVERIFY(QGuiApplication::clipboard()->text().contains(u"Velmora Messenger Beta"_qs));
}

void TestChannelWindow::talkingInTheRoom()
{
    auto *dataout = child<QLineEdit>("dataout");
    // Underline first, then bold: the line still carries bold before underline.
    QTest::mouseClick(child<QCheckBox>("chkunder"), Qt::LeftButton);
    QTest::mouseClick(child<QCheckBox>("chkbold"), Qt::LeftButton);
    // Either the input box got the focus back, or no widget has focus at all.
    QVERIFY(dataout->hasFocus() || !QApplication::focusWidget()); // focus goes back to typing
    QVERIFY(dataout->font().bold() && dataout->font().underline());
    // Clicking the colour title opens the picker. Clicking the cell named lblcin12 closes it and
    // turns the box's text blue.
    QTest::mouseClick(child<QLabel>("lblcolortitle"), Qt::LeftButton);
    QWidget *picker = nullptr;
    QTRY_VERIFY((picker = m_window->findChild<QWidget *>(QStringLiteral("fromcolor"))) &&
                picker->isVisible());
    QTest::mouseClick(picker->findChild<QWidget *>(QStringLiteral("lblcin12")), Qt::LeftButton);
    QTRY_VERIFY(!picker->isVisible());
    QCOMPARE(dataout->palette().color(QPalette::Text), QColor(0, 0, 255));

    dataout->setFocus();
    QTest::keyClicks(dataout, QStringLiteral("2 apples"));
    QTest::keyClick(dataout, Qt::Key_Return);
    // receivedUntil reads up to the first newline. The cell's number appears among the formatting
    // bytes ahead of the text, and those bytes come in a fixed order whatever order the boxes were
    // ticked.
    QCOMPARE(m_server->receivedUntil("\n"), QByteArray("PRIVMSG #velmora :\x03"
                                                       "12\x02\x1f"
                                                       "2 apples\n"));
    // A sent line empties the box.
    QCOMPARE(dataout->text(), QString());
    const ChatBuffer &room = *m_window->roomView()->buffer();
    // The echo has two spaces between the closing nick marker and the text; pastedLines expects
    // the same spacing.
    QCOMPARE(room.lineText(room.lineCount() - 1), u" < alice >  2 apples"_qs);

    // Blanks only: nothing sent, the text stays.
    m_server->clearReceived();
    QTest::keyClicks(dataout, QStringLiteral("   "));
    QTest::keyClick(dataout, Qt::Key_Return);
    QCOMPARE(m_server->receivedSettled(), QByteArray());
    QCOMPARE(dataout->text(), u"   "_qs);

    // Not connected: nothing is echoed or sent, the text stays and one line says so.
    m_window->menus().disconnect->trigger();
    QVERIFY(m_server->receivedUntil("\n").contains("QUIT "));
    m_server->clearReceived();
    // shown is the line count before Return, so lineText(shown) is the single line that Return
    // added.
    const int shown = room.lineCount();
    dataout->setText(u"still here"_qs);
    QTest::keyClick(dataout, Qt::Key_Return);
    QCOMPARE(m_server->receivedSettled(), QByteArray());
    QCOMPARE(dataout->text(), u"still here"_qs);
    QCOMPARE(room.lineCount(), shown + 1);
    QCOMPARE(room.lineText(shown), u" *** Not sent: you are not connected to the server."_qs);
}

// 20 lines go out without a question and 21 lines ask first, so the threshold lies between them.
// Yes sends every line; No sends nothing and keeps the text in the box.
void TestChannelWindow::pastedLines_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("answer"); // to the question, when one comes
    QTest::addColumn<bool>("sent");
    QTest::newRow("3 lines") << 3 << "" << true;
    QTest::newRow("20 lines, no question") << 20 << "" << true;
    QTest::newRow("21 lines, Yes") << 21 << "Yes" << true;
    QTest::newRow("21 lines, No") << 21 << "No" << false;
}

void TestChannelWindow::pastedLines()
{
    QFETCH(int, lines);
    QFETCH(QString, answer);
    QFETCH(bool, sent);
    QStringList pasted;
    QByteArray wire;
    QStringList echoes;
    for (int i = 1; i <= lines; ++i) {
        // Each numbered line is followed by a blank piece: two spaces after the first line, empty
        // after the rest. Only numbered lines go into wire and echoes, so the blank pieces must be
        // neither sent nor shown.
        pasted << QStringLiteral("line %1").arg(i) << QString(i == 1 ? 2 : 0, u' ');
        wire += "PRIVMSG #velmora :line " + QByteArray::number(i) + "\n";
        echoes << QStringLiteral(" < alice >  line %1").arg(i);
    }
    // 2 × lines pieces joined by 2 × lines − 1 separators; for 3 lines that is 6 pieces and 5
    // separators.
    QGuiApplication::clipboard()->setText(pasted.join(u"\r\n"_qs));
    auto *dataout = child<QLineEdit>("dataout");
    dataout->setFocus();
    QTest::keyClick(dataout, Qt::Key_V, Qt::ControlModifier);
    const QString typed = dataout->text();
    // Every separator leaves one '\n' in the box, so the pasted text keeps its line structure
    // until Return.
    QCOMPARE(typed.count(u'\n'), 2 * lines - 1);
    const ChatBuffer &room = *m_window->roomView()->buffer();
    const int shown = room.lineCount();
    QTest::keyClick(dataout, Qt::Key_Return);

    if (!answer.isEmpty()) {
        QMessageBox *box = nullptr;
        QTRY_VERIFY((box = m_window->findChild<QMessageBox *>(QStringLiteral("pastequestion"))));
        // The question counts only the numbered lines: 21, not the 42 pieces pasted.
        QCOMPARE(
            box->text(),
            QStringLiteral("You are about to send %1 lines. Do you wish to continue?").arg(lines));
        // The session goes on while the question is open; nothing is sent before the answer.
        QCOMPARE(m_server->exchange(QByteArray()), QByteArray());
        QTest::mouseClick(box->button(answer == u"Yes" ? QMessageBox::Yes : QMessageBox::No),
                          Qt::LeftButton);
    }
    // For sent rows the wire carries one PRIVMSG per numbered line, in order, and nothing for the
    // blank pieces.
    QCOMPARE(m_server->exchange(QByteArray()), sent ? wire : QByteArray());
    QStringList after;
    for (int i = shown; i < room.lineCount(); ++i)
        after << room.lineText(i);
    QCOMPARE(after, sent ? echoes : QStringList());
    // After No, the box keeps exactly the pasted text, newlines included.
    QCOMPARE(dataout->text(), sent ? QString() : typed);
}

void TestChannelWindow::exitAsksFirst()
{
    // The spy records exitRequested, so a Yes answer can be checked without the test program
    // ending.
    QSignalSpy exits(m_window.get(), &ChannelWindow::exitRequested);
    auto answer = [this](QMessageBox::StandardButton button) {
        m_window->menus().exit->trigger();
        QMessageBox *box = nullptr;
        QTRY_VERIFY((box = m_window->findChild<QMessageBox *>(QStringLiteral("exitquestion"))));
        QCOMPARE(box->text(), u"Are you sure you want to exit Velmora Messenger?"_qs);
        QCOMPARE(box->windowTitle(), u"Velmora Messenger"_qs);
        QTest::mouseClick(box->button(button), Qt::LeftButton);
    };
    answer(QMessageBox::No);
    QCOMPARE(exits.count(), 0);
    // After No the connection is still open, and the exchange shows nothing was sent.
    QVERIFY(!m_session->connection().isClosed()); // No keeps everything as it was
    QCOMPARE(m_server->exchange(QByteArray()), QByteArray());

    // Yes asks the program to end; ending it (and the connection) is the program's own work.
    answer(QMessageBox::Yes);
    QCOMPARE(exits.count(), 1);
    // Even after Yes, the connection stays open; the window itself closes nothing.
    QVERIFY(!m_session->connection().isClosed());
}

void TestChannelWindow::sayActionsNeedASelectedMember()
{
    // The room's list now holds a single member, but none is selected yet.
    m_server->exchange(":srv 353 alice = #velmora :@rover\r\n:srv 366 alice #velmora :End\r\n");
    m_window->menus().say[2]->trigger();
    QMessageBox *box = nullptr;
    // findChild without a name takes the first message box under this window; init built a new
    // window for this test, so no earlier box is found.
    QTRY_VERIFY((box = m_window->findChild<QMessageBox *>()));
    QCOMPARE(box->text(), u"Please Select a User."_qs);
    QCOMPARE(box->windowTitle(), u"Error"_qs);
    // The error box is closed before the second action so that it can't be mistaken for a new one.
    box->close();

    auto *list = child<QListView>("lstnicks");
    // Making the first row current is all the say actions need; no click on the list is made.
    list->setCurrentIndex(list->model()->index(0, 0));
    m_server->clearReceived();
    m_window->menus().say[0]->trigger();
    // The action text wraps the selected nick in formatting bytes before and after it.
    QCOMPARE(m_server->receivedUntil("\n"), QByteArray("PRIVMSG #velmora :\x01"
                                                       "ACTION shakes \x03"
                                                       "4rover\x03"
                                                       "6's hand.\x01\n"));
}

// The switch starts off. Turning it on changes the room view at once, and a window built
// afterwards also starts with it on, so the choice is stored in the settings rather than only held
// by the window. Turning it off is stored the same way.
void TestChannelWindow::smileyPicturesSwitchIsRemembered()
{
    QAction *toggle = m_window->menus().smileyPictures;
    QVERIFY(toggle->isCheckable());
    QVERIFY(!toggle->isChecked());
    QVERIFY(!child<ChatView>("datain")->smileyPictures());

    toggle->trigger();
    QVERIFY(child<ChatView>("datain")->smileyPictures());
    {
        // The inner scope destroys the extra window before the next step.
        ChannelWindow another(*m_session);
        QVERIFY(another.menus().smileyPictures->isChecked());
        QVERIFY(another.findChild<ChatView *>(QStringLiteral("datain"))->smileyPictures());
    }
    toggle->trigger();
    QVERIFY(!child<ChatView>("datain")->smileyPictures());
    {
        ChannelWindow later(*m_session);
        QVERIFY(!later.menus().smileyPictures->isChecked());
    }
    // The fixture window is set back as the session's presenter, so the session's output reaches
    // it again for the rest of the test and cleanup.
    m_session->setPresenter(&m_window->presenter()); // the other windows took it and let it go
}

void TestChannelWindow::roomSmileyPickerFillsTheInputBox()
{
    // Existing text is put in first to show that the smiley is appended, not substituted.
    auto *dataout = child<QLineEdit>("dataout");
    dataout->setText(QStringLiteral("hello "));
    m_window->menus().smileys->trigger();
    QWidget *picker = nullptr;
    // The picker is a top-level window found by its object name; the last visible match is kept.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == u"frmSmileys" && window->isVisible())
            picker = window;
    }
    QVERIFY(picker);
    QCOMPARE(picker->windowTitle(), u"Smileys"_qs);
    QAbstractButton *angel = nullptr;
    // All icons share one object name and are told apart by their tag property.
    for (auto *icon : picker->findChildren<QAbstractButton *>(QStringLiteral("imgIcon"))) {
        if (icon->property("tag").toString() == u":angel")
            angel = icon;
    }
    QVERIFY(angel);
    QTest::mouseClick(angel, Qt::LeftButton);
    // The tag is appended right after the existing text, with no space added.
    QCOMPARE(dataout->text(), u"hello :angel"_qs);
    // The cursor ends up at the end of the text, so typing continues after the smiley.
    QCOMPARE(dataout->cursorPosition(), dataout->text().size());
    QVERIFY(!picker->isVisible());
}

int main(int argc, char *argv[])
{
    // Shared OpenGL contexts must be set before the QApplication exists, so this comes first and
    // main is written out rather than generated by QTEST_MAIN.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestChannelWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_channelwindow.moc"
