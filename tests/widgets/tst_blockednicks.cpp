/*
 * Tests the blocked-nick list, BlockedNicks, both on its own and through BlockedNicksWindow, which
 * is built over that list and a MemberList and shows the entries in a list view. The window's
 * buttons add, remove, block the whole room or clear the list. The helpers find the view and the
 * buttons by object name, so renaming those widgets breaks every window test. Where it can, a test
 * reads the result from both the model and the view, and the two must agree. The last test joins
 * the list to an IrcSession, whose interpreter must drop private messages from listed senders.
 */
#include "controls/sablecoolbutton.h"
#include "dialogs/blockednickswindow.h"
#include "irc/ircsession.h"
#include "session/blockednicks.h"
#include "session/memberlist.h"
#include "session/sessionvariables.h"
#include "support/sessionrecorder.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QtTest>

// The blocked list and its window, driven as the user and the other windows drive them.
class TestBlockedNicks : public QObject
{
    Q_OBJECT
private slots:
    void addersFromOtherWindows_data();
    void addersFromOtherWindows();
    void addMore_data();
    void addMore();
    void remove_data();
    void remove();
    void listReplacingButtons_data();
    void listReplacingButtons();
    void closingHidesAndKeepsEntries_data();
    void closingHidesAndKeepsEntries();
    void interpreterRefusesListedSenders_data();
    void interpreterRefusesListedSenders();
};

namespace {

// Finds a button by object name and clicks it. A missing button fails the test, but QVERIFY2
// returns only from this helper, so the caller carries on.
void click(QWidget &window, const char *button)
{
    auto *target = window.findChild<SableCoolButton *>(QLatin1String(button));
    QVERIFY2(target, button);
    QTest::mouseClick(target, Qt::LeftButton);
}

QListView *listOf(QWidget &window)
{
    return window.findChild<QListView *>(QStringLiteral("nicksblock"));
}

// The window's own list, read from what its view shows.
QStringList shown(QWidget &window)
{
    QListView *view = listOf(window);
    QStringList rows;
    // Reads the column 0 text of each row from top to bottom, so the order compared is the order
    // the user sees.
    for (int row = 0; row < view->model()->rowCount(); ++row)
        rows << view->model()->index(row, 0).data().toString();
    return rows;
}

// Presses Remove; a refusal is shown in a message box, which is then closed with its OK button.
void pressRemove(QWidget &window, bool &refused)
{
    click(window, "cmdremove");
    // This lookup works only if the click returns while the box is still open, so the window must
    // show the box without blocking. No box child means Remove went ahead.
    auto *box = window.findChild<QMessageBox *>();
    refused = box != nullptr;
    if (!box)
        return;
    QTRY_VERIFY(box->isVisible());
    QCOMPARE(box->windowTitle(), u"Error"_qs);
    QCOMPARE(box->text(), u"Please Select A Nick"_qs);
    QCOMPARE(box->icon(), QMessageBox::Information);
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    // The box must leave the window's children, not just hide. A closed box kept as a child would
    // be found by the next press and read as a refusal.
    QTRY_VERIFY(!window.findChild<QMessageBox *>());
}

} // namespace

void TestBlockedNicks::addersFromOtherWindows_data()
{
    // fromMemberList picks addMember, which is fed member-list entries, over add; expected is the
    // whole list after the call.
    QTest::addColumn<bool>("fromMemberList");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QStringList>("expected");

    const QStringList bob{"bob"};
    QTest::newRow("partner: new") << false << QStringList() << "Bob" << QStringList{"Bob"};
    QTest::newRow("partner: twice") << false << bob << "bob" << bob;
    QTest::newRow("partner: other case") << false << bob << "Bob" << bob;
    // Duplicates are found ignoring case and treating [ ] as { }, so "[BOB]" matches "{bob}" and
    // the stored spelling stays.
    QTest::newRow("partner: brackets fold")
        << false << QStringList{"{bob}"} << "[BOB]" << QStringList{"{bob}"};
    QTest::newRow("member: twice") << true << bob << "bob" << bob;
    // A leading +, ~, &, @ or % is dropped before the duplicate check, so "+rover" is stored as
    // "rover".
    QTest::newRow("member: voice") << true << bob << "+rover" << QStringList{"bob", "rover"};
    QTest::newRow("member: owner") << true << bob << "~Owner" << QStringList{"bob", "Owner"};
    QTest::newRow("member: admin") << true << bob << "&Admin" << QStringList{"bob", "Admin"};
    // After stripping, "@bob" becomes "bob", which is already listed, so nothing is added.
    QTest::newRow("member: op already") << true << bob << "@bob" << bob;
    QTest::newRow("member: half-op") << true << bob << "%Half" << QStringList{"bob", "Half"};
    // Only one prefix character is stripped: "@+x" is stored as "+x".
    QTest::newRow("member: one prefix") << true << bob << "@+x" << QStringList{"bob", "+x"};
    // A prefix alone leaves an empty name, which, like an empty entry, is not added.
    QTest::newRow("member: bare prefix") << true << bob << "@" << bob;
    QTest::newRow("member: empty") << true << bob << "" << bob;
}

void TestBlockedNicks::addersFromOtherWindows()
{
    QFETCH(bool, fromMemberList);
    QFETCH(QStringList, listed);
    QFETCH(QString, nick);
    QFETCH(QStringList, expected);

    BlockedNicks nicks;
    nicks.setStringList(listed);
    const bool added = fromMemberList ? nicks.addMember(nick) : nicks.add(nick);
    QCOMPARE(nicks.stringList(), expected);
    // The return value reports a change: it is true exactly when the list after the call differs
    // from the one set before it.
    QCOMPARE(added, expected != listed);
}

void TestBlockedNicks::addMore_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("new") << "carl" << true << QStringList{"bob", "carl"};
    // Typed entries keep their prefix, unlike member entries, but lose surrounding blanks. A
    // duplicate in any case, an empty or all-blank entry, or a cancelled prompt leaves the list as
    // it was.
    QTest::newRow("prefix kept") << "@carl" << true << QStringList{"bob", "@carl"};
    QTest::newRow("blanks around") << "  carl " << true << QStringList{"bob", "carl"};
    QTest::newRow("twice") << "bob" << true << QStringList{"bob"};
    QTest::newRow("other case") << "BOB" << true << QStringList{"bob"};
    QTest::newRow("empty") << "" << true << QStringList{"bob"};
    QTest::newRow("blanks only") << "   " << true << QStringList{"bob"};
    QTest::newRow("cancelled") << "carl" << false << QStringList{"bob"};
}

void TestBlockedNicks::addMore()
{
    QFETCH(QString, typed);
    QFETCH(bool, confirmed);
    QFETCH(QStringList, expected);

    BlockedNicks nicks;
    nicks.add(QStringLiteral("bob"));
    MemberList members;
    BlockedNicksWindow window(nicks, members);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    click(window, "cmdadd");
    // The prompt is open while the event loop goes on.
    auto *prompt = window.findChild<QInputDialog *>();
    QVERIFY(prompt);
    QTRY_VERIFY(prompt->isVisible());
    QCOMPARE(prompt->windowTitle(), u"Block"_qs);
    QCOMPARE(prompt->labelText(), u"Enter The Nickname To Block."_qs);
    auto *edit = prompt->findChild<QLineEdit *>();
    QVERIFY(edit);
    // The prompt opens empty, so keyClicks types the whole entry.
    QCOMPARE(edit->text(), QString());

    QTest::keyClicks(edit, typed);
    QTest::keyClick(edit, confirmed ? Qt::Key_Return : Qt::Key_Escape);
    // The dialog must be deleted once answered, not just hidden, or this wait would never end.
    QTRY_VERIFY(!window.findChild<QInputDialog *>());
    QCOMPARE(shown(window), expected);
    QCOMPARE(nicks.stringList(), expected);
}

void TestBlockedNicks::remove_data()
{
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<int>("selectedRow");
    QTest::addColumn<QStringList>("expected");

    const QStringList bobs{"Bob", "bob", "carl"};
    // These rows differ only by case. Removing row 1 leaves "Bob", which proves Remove deletes the
    // selected row, not the first or every entry that matches ignoring case.
    QTest::newRow("lower case under upper") << bobs << 1 << QStringList{"Bob", "carl"};
    QTest::newRow("upper case over lower") << bobs << 0 << QStringList{"bob", "carl"};
    QTest::newRow("last") << bobs << 2 << QStringList{"Bob", "bob"};
    QTest::newRow("only entry") << QStringList{"bob"} << 0 << QStringList();
    // A value of -1 means no row is clicked. Remove is then refused with the box, as it is on an
    // empty list.
    QTest::newRow("nothing selected") << bobs << -1 << bobs;
    QTest::newRow("empty list") << QStringList() << -1 << QStringList();
}

void TestBlockedNicks::remove()
{
    QFETCH(QStringList, listed);
    QFETCH(int, selectedRow);
    QFETCH(QStringList, expected);

    BlockedNicks nicks;
    nicks.setStringList(listed);
    MemberList members;
    BlockedNicksWindow window(nicks, members);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QListView *view = listOf(window);

    if (selectedRow >= 0) {
        const QModelIndex index = view->model()->index(selectedRow, 0);
        // Selects the row as a user does, by clicking the centre of its rectangle in the viewport,
        // so the selection goes through the view's selection model.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        QVERIFY(view->selectionModel()->isRowSelected(selectedRow));
    }
    bool refused = false;
    pressRemove(window, refused);
    QCOMPARE(refused, selectedRow < 0);
    QCOMPARE(shown(window), expected);

    // Nothing stays selected after a removal, so a second press removes nothing more.
    pressRemove(window, refused);
    QVERIFY(refused);
    QCOMPARE(shown(window), expected);
}

void TestBlockedNicks::listReplacingButtons_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<QStringList>("members");
    QTest::addColumn<QStringList>("displayOrder");
    QTest::addColumn<QStringList>("expected");

    // The member list shows ranks first, in rank order, then names ignoring case.
    QTest::newRow("block all: ranks")
        << QByteArray("cmdblockall") << QStringList{"Plain", "+Voice", "%Half", "@Op", "~Owner"}
        << QStringList{"~Owner", "@Op", "%Half", "+Voice", "Plain"}
        << QStringList{"Op", "Half", "Voice", "Plain"};
    // Entries with ~ are never blocked, while & entries are, without their prefix. None of the
    // earlier "old" entry survives, so Block All replaces the list rather than adding to it.
    QTest::newRow("block all: admin and owners")
        << QByteArray("cmdblockall") << QStringList{"&Admin", "~a", "~b", "zed"}
        << QStringList{"~a", "~b", "&Admin", "zed"} << QStringList{"Admin", "zed"};
    // Names that match ignoring case keep the spelling of the first one in display order: "@Dee"
    // comes before "dee", so "Dee" is stored.
    QTest::newRow("block all: listed twice")
        << QByteArray("cmdblockall") << QStringList{"bob", "@bob", "dee", "@Dee"}
        << QStringList{"@bob", "@Dee", "bob", "dee"} << QStringList{"bob", "Dee"};
    QTest::newRow("block all: empty room")
        << QByteArray("cmdblockall") << QStringList() << QStringList() << QStringList();
    QTest::newRow("remove all") << QByteArray("cmdremoveall") << QStringList{"@Op"}
                                << QStringList{"@Op"} << QStringList();
}

void TestBlockedNicks::listReplacingButtons()
{
    QFETCH(QByteArray, button);
    QFETCH(QStringList, members);
    QFETCH(QStringList, displayOrder);
    QFETCH(QStringList, expected);

    BlockedNicks nicks;
    // These entries are set before every case, so each button is seen to discard them rather than
    // merge with them.
    nicks.setStringList({QStringLiteral("old"), QStringLiteral("Plain")});
    MemberList room;
    room.addNames(members);
    // Guards the data: expected is only right if the member list sorts its entries as displayOrder
    // says.
    QCOMPARE(room.entries(), displayOrder);
    BlockedNicksWindow window(nicks, room);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    click(window, button.constData());
    QCOMPARE(shown(window), expected);
}

void TestBlockedNicks::closingHidesAndKeepsEntries_data()
{
    QTest::addColumn<bool>("byEsc");
    QTest::newRow("close") << false;
    QTest::newRow("Esc") << true;
}

void TestBlockedNicks::closingHidesAndKeepsEntries()
{
    QFETCH(bool, byEsc);

    BlockedNicks nicks;
    MemberList members;
    QWidget owner;
    // The window is parented to owner so it is freed with it. The QPointer turns null if the
    // window is deleted, and the checks after the deferred deletes rely on that.
    QPointer window = new BlockedNicksWindow(nicks, members, &owner);
    QCOMPARE(window->windowTitle(), u"Blocked Nicks List"_qs);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Entries added while the window is shown must reach its view through the model.
    nicks.add(QStringLiteral("bob"));
    nicks.add(QStringLiteral("carl"));

    if (byEsc)
        QTest::keyClick(listOf(*window), Qt::Key_Escape);
    else
        QVERIFY(window->close()); // a close is never refused, so the program can still end
    // Runs any deleteLater the close queued, so a window that deleted itself on close would be
    // gone by the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window);
    QVERIFY(!window->isVisible());

    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The same window, shown again, still holds both entries: hiding it cleared nothing.
    QCOMPARE(shown(*window), (QStringList{"bob", "carl"}));
}

void TestBlockedNicks::interpreterRefusesListedSenders_data()
{
    QTest::addColumn<QString>("memberEntry");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<bool>("refused");

    QTest::newRow("stripped op") << "@Bob"
                                 << "Bob" << true;
    QTest::newRow("other case") << "@Bob"
                                << "bob" << true;
    QTest::newRow("brackets in other case") << "[x]"
                                            << "{X}" << true;
    // "Bobby" starts with "Bob" but is another nick, so whole names are matched.
    QTest::newRow("another nick") << "@Bob"
                                  << "Bobby" << false;
    QTest::newRow("stripped half-op") << "%Half"
                                      << "Half" << true;
    QTest::newRow("plain") << "carl"
                           << "carl" << true;
}

// The session's one list, filled by Block All in the window, is what the interpreter consults.
void TestBlockedNicks::interpreterRefusesListedSenders()
{
    QFETCH(QString, memberEntry);
    QFETCH(QString, sender);
    QFETCH(bool, refused);

    SessionVariables variables{QStringLiteral("alice"), QString(), QStringLiteral("#velmora"), 0};
    RecordingPresenter presenter;
    IrcSession session(variables);
    session.setPresenter(&presenter);
    session.members().add(memberEntry);
    BlockedNicksWindow window(session.blockedNicks(), session.members());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    click(window, "cmdblockall");

    // A raw server line carrying a private message from sender to alice's own nick.
    session.interpret(u":"_qs + sender + u"!u@h PRIVMSG alice :hello"_qs);
    // A refused message opens no conversation, so findSlot gives a negative result for the sender.
    QCOMPARE(session.conversations().findSlot(sender) < 0, refused);
    // The presenter records each call as text. A private window opened for the sender shows up as
    // "open 0 " followed by the nick, and it must appear exactly when the message was not refused.
    QCOMPARE(presenter.calls.contains(u"open 0 "_qs + sender), !refused);
}

QTEST_MAIN(TestBlockedNicks)
#include "tst_blockednicks.moc"
