/*
 * Opens the NickServ dialogs through a nickservtest Fixture and checks each one's result. fill()
 * writes "box=text" entries into named boxes. act() performs a "click", "enter" or "escape" on a
 * named widget. The test then checks the bytes the test server received, the session's own nick,
 * the presenter's recorded calls, and whether the dialog unloaded. init starts the fixture before
 * every test, which leaves the session as "alice", and cleanup stops it. Several tests also read
 * the room buffer for the one line a refused action adds, or check the exact class of a dialog's
 * buttons.
 */
#include "controls/sablecoolbutton.h"
#include "controls/xpbutton.h"
#include "dialogs/changenickdialog.h"
#include "dialogs/changepassworddialog.h"
#include "dialogs/identifydialog.h"
#include "dialogs/registerdialog.h"
#include "nickservtesting.h"

#include <QSignalSpy>

using namespace nickservtest;

// The identify, register, change-nick and change-password dialogs as the room window loads
// them: the lines each action sends, what the identify dialog shows and hands over, and which
// buttons they use. The register dialog's codes and refusals are in tst_registerdialog.
class TestNickServDialogs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void actions_data();
    void actions();
    void whileNotConnected_data();
    void whileNotConnected();
    void registerPasswordWithBlankIsRefused();
    void identifyNickBox_data();
    void identifyNickBox();
    void identifyHandsOverToChangeNick();
    void passwordBoxesShowStars_data();
    void passwordBoxesShowStars();
    void buttonKinds_data();
    void buttonKinds();

private:
    // Holds the session, test server, dialogs, presenter and session variables that every test
    // reaches through it.
    Fixture m_nickServ;
};

void TestNickServDialogs::init()
{
    QVERIFY(m_nickServ.start());
}

void TestNickServDialogs::cleanup()
{
    m_nickServ.stop();
}

void TestNickServDialogs::actions_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<bool>("unloads");
    QTest::addColumn<QString>("nickAfter"); // changes only once the server confirms a new nick
    QTest::addColumn<QStringList>("presenterCalls");

    const QStringList none;
    // Both password boxes, the e-mail and the code filled in: the full set a registration needs.
    const QStringList registration{"pwd=pw", "rpwd=pw", "mid=a@b.c", "txtcode={code}"};
    const QByteArray registerLine = "nickserv register pw a@b.c\n";

    // OK sends the identify line and unloads the dialog. The nick stays "alice".
    QTest::newRow("identify: OK") << Kind::Identify << QStringList{"txtpwd=pw"} << "click cmdok"
                                  << QByteArray("nickserv identify pw\n") << true << "alice"
                                  << none;
    QTest::newRow("identify: Enter in the password box")
        << Kind::Identify << QStringList{"txtpwd=pw"} << "enter txtpwd"
        << QByteArray("nickserv identify pw\n") << true << "alice" << none;
    // With an empty password, nothing is sent and the dialog stays open. No message box is shown
    // either, which the else branch in actions() checks.
    QTest::newRow("identify: empty password")
        << Kind::Identify << none << "click cmdok" << QByteArray() << false << "alice" << none;
    QTest::newRow("identify: empty password, Enter")
        << Kind::Identify << none << "enter txtpwd" << QByteArray() << false << "alice" << none;
    // Only the text before the pasted line break is used, so the QUIT never reaches the server.
    QTest::newRow("identify: pasted line break")
        << Kind::Identify << QStringList{"txtpwd=pw\r\nQUIT :bye"} << "click cmdok"
        << QByteArray("nickserv identify pw\n") << true << "alice" << none;
    // When the break comes first, the password counts as empty and nothing goes out.
    QTest::newRow("identify: nothing before the line break")
        << Kind::Identify << QStringList{"txtpwd=\npw"} << "click cmdok" << QByteArray() << false
        << "alice" << none;
    // A password with a blank is sent as the last parameter after ":", so it stays one word on the
    // wire.
    QTest::newRow("identify: two-word password")
        << Kind::Identify << QStringList{"txtpwd=my pw"} << "click cmdok"
        << QByteArray("nickserv identify :my pw\n") << true << "alice" << none;
    // Esc closes the dialog without sending anything.
    QTest::newRow("identify: Esc") << Kind::Identify << QStringList{"txtpwd=pw"} << "escape txtpwd"
                                   << QByteArray() << true << "alice" << none;

    QTest::newRow("register: button") << Kind::Register << registration << "click cmdok"
                                      << registerLine << true << "alice" << none;
    QTest::newRow("register: Enter in the e-mail box")
        << Kind::Register << registration << "enter mid" << registerLine << true << "alice" << none;
    // In the register dialog, Enter only submits from the e-mail box.
    QTest::newRow("register: Enter in another box does nothing")
        << Kind::Register << registration << "enter pwd" << QByteArray() << false << "alice"
        << none;
    // A right code is not enough: with empty passwords, nothing is sent.
    QTest::newRow("register: right code, empty passwords")
        << Kind::Register << QStringList{"mid=a@b.c", "txtcode={code}"} << "click cmdok"
        << QByteArray() << false << "alice" << none;
    QTest::newRow("register: empty e-mail")
        << Kind::Register << QStringList{"pwd=pw", "rpwd=pw", "txtcode={code}"} << "click cmdok"
        << QByteArray() << false << "alice" << none;
    QTest::newRow("register: pasted line break in the e-mail")
        << Kind::Register
        << QStringList{"pwd=pw", "rpwd=pw", "mid=a@b.c\nQUIT :bye", "txtcode={code}"}
        << "click cmdok" << registerLine << true << "alice" << none;
    // Both password boxes are cut at the break to the same "pw", so they still match and the line
    // carries only "pw".
    QTest::newRow("register: pasted line break in the passwords")
        << Kind::Register
        << QStringList{"pwd=pw\nJOIN #x", "rpwd=pw\nJOIN #x", "mid=a@b.c", "txtcode={code}"}
        << "click cmdok" << registerLine << true << "alice" << none;
    // With only a code filled in, clicking the disabled drop button in register mode does nothing.
    QTest::newRow("register: drop button disabled")
        << Kind::Register << QStringList{"txtcode={code}"} << "click cmddrop" << QByteArray()
        << false << "alice" << none;
    QTest::newRow("register: Cancel") << Kind::Register << registration << "click cancel"
                                      << QByteArray() << true << "alice" << none;
    QTest::newRow("register: Esc in the code box")
        << Kind::Register << registration << "escape txtcode" << QByteArray() << true << "alice"
        << none;

    // The drop dialog sends a drop for the session's nick, "alice".
    QTest::newRow("drop: button") << Kind::Drop << QStringList{"txtcode={code}"} << "click cmddrop"
                                  << QByteArray("nickserv drop alice\n") << true << "alice" << none;
    // In drop mode the register button is disabled, so clicking it sends nothing.
    QTest::newRow("drop: register button disabled")
        << Kind::Drop << QStringList{"txtcode={code}"} << "click cmdok" << QByteArray() << false
        << "alice" << none;

    // The nick line goes out and the presenter is told "await 0". The own nick stays "alice" until
    // the server confirms the change.
    QTest::newRow("nick: Change") << Kind::ChangeNick << QStringList{"Text1=bob"}
                                  << "click XPButton1" << QByteArray("nick bob\n") << true
                                  << "alice" << QStringList{"await 0"};
    // A nick with a blank is passed on unchanged as a last parameter after ":".
    QTest::newRow("nick: a blank passes unchanged")
        << Kind::ChangeNick << QStringList{"Text1=new name"} << "enter Text1"
        << QByteArray("nick :new name\n") << true << "alice" << QStringList{"await 0"};
    QTest::newRow("nick: empty") << Kind::ChangeNick << none << "click XPButton1" << QByteArray()
                                 << false << "alice" << none;
    // The nick is cut at the line break, leaving "a".
    QTest::newRow("nick: pasted line break")
        << Kind::ChangeNick << QStringList{"Text1=a\nb"} << "click XPButton1"
        << QByteArray("nick a\n") << true << "alice" << QStringList{"await 0"};
    QTest::newRow("nick: Esc") << Kind::ChangeNick << QStringList{"Text1=bob"} << "escape Text1"
                               << QByteArray() << true << "alice" << none;

    QTest::newRow("password: Change")
        << Kind::ChangePassword << QStringList{"Text1=x"} << "click XPButton1"
        << QByteArray("nickserv set password x\n") << true << "alice" << none;
    QTest::newRow("password: Enter")
        << Kind::ChangePassword << QStringList{"Text1=x"} << "enter Text1"
        << QByteArray("nickserv set password x\n") << true << "alice" << none;
    // A two-word password goes after ":", as identify does.
    QTest::newRow("password: two words")
        << Kind::ChangePassword << QStringList{"Text1=new pw"} << "click XPButton1"
        << QByteArray("nickserv set password :new pw\n") << true << "alice" << none;
    QTest::newRow("password: empty") << Kind::ChangePassword << none << "click XPButton1"
                                     << QByteArray() << false << "alice" << none;
    // A lone carriage return cuts the password just as "\n" does.
    QTest::newRow("password: pasted line break")
        << Kind::ChangePassword << QStringList{"Text1=x\ry"} << "click XPButton1"
        << QByteArray("nickserv set password x\n") << true << "alice" << none;
    QTest::newRow("password: Esc") << Kind::ChangePassword << QStringList{"Text1=x"}
                                   << "escape Text1" << QByteArray() << true << "alice" << none;
}

void TestNickServDialogs::actions()
{
    QFETCH(Kind, kind);
    QFETCH(QStringList, fields);
    QFETCH(QString, action);
    QFETCH(QByteArray, wire);
    QFETCH(bool, unloads);
    QFETCH(QString, nickAfter);
    QFETCH(QStringList, presenterCalls);

    // A QPointer reads null once the dialog is deleted, which is how unloading is detected.
    QPointer<QDialog> dialog = m_nickServ.open(kind);
    QVERIFY(dialog && dialog->isVisible());
    fill(dialog, fields);
    act(dialog, action);

    QCOMPARE(m_nickServ.sent(), wire);
    QCOMPARE(m_nickServ.vars.ownNick(), nickAfter);
    QCOMPARE(m_nickServ.presenter.calls, presenterCalls);
    if (unloads) {
        // QTRY waits for the deletion to complete in the event loop.
        QTRY_VERIFY(!dialog);
    } else {
        QVERIFY(dialog->isVisible());
        // A refused action leaves the dialog open and shows no message box.
        QVERIFY(!shownMessage(dialog));
    }
}

void TestNickServDialogs::whileNotConnected_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("action");

    QTest::newRow("identify") << Kind::Identify << QStringList{"txtpwd=pw"} << "click cmdok";
    QTest::newRow("register") << Kind::Register
                              << QStringList{"pwd=pw", "rpwd=pw", "mid=a@b.c", "txtcode={code}"}
                              << "click cmdok";
    QTest::newRow("drop") << Kind::Drop << QStringList{"txtcode={code}"} << "click cmddrop";
    QTest::newRow("change nick") << Kind::ChangeNick << QStringList{"Text1=bob"}
                                 << "click XPButton1";
    QTest::newRow("change password")
        << Kind::ChangePassword << QStringList{"Text1=secret"} << "click XPButton1";
}

// Nothing goes out while the program is not connected: the dialog stays with what was typed,
// the nickname stays, and the room view says why.
void TestNickServDialogs::whileNotConnected()
{
    QFETCH(Kind, kind);
    QFETCH(QStringList, fields);
    QFETCH(QString, action);

    // After disconnecting, what the server received so far is read and cleared. The check at the
    // end then sees only bytes from the dialog's action.
    m_nickServ.session->disconnectFromServer();
    m_nickServ.server->receivedSettled();
    m_nickServ.server->clearReceived();
    ChatBuffer &room = m_nickServ.session->roomBuffer();
    const int linesBefore = room.lineCount();
    QPointer<QDialog> dialog = m_nickServ.open(kind);
    QVERIFY(dialog && dialog->isVisible());
    fill(dialog, fields);
    act(dialog, action);

    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(m_nickServ.vars.ownNick(), QStringLiteral("alice"));
    // Exactly one line is added to the room view, and it says why nothing was sent.
    QCOMPARE(room.lineCount(), linesBefore + 1);
    QCOMPARE(room.lineText(linesBefore),
             QStringLiteral(" *** Not sent: you are not connected to the server."));
    QCOMPARE(m_nickServ.server->receivedSettled(), QByteArray());
}

// The password comes before the e-mail, so a blank in it would split it: nothing goes out, the
// dialog stays and the room view says why.
void TestNickServDialogs::registerPasswordWithBlankIsRefused()
{
    ChatBuffer &room = m_nickServ.session->roomBuffer();
    const int linesBefore = room.lineCount();
    QPointer<QDialog> dialog = m_nickServ.open(Kind::Register);
    // Every other box is valid, so the blank in the password is the only reason for the refusal.
    fill(dialog, {"pwd=my pw", "rpwd=my pw", "mid=a@b.c", "txtcode={code}"});
    act(dialog, u"click cmdok"_qs);

    QCOMPARE(m_nickServ.sent(), QByteArray());
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(room.lineCount(), linesBefore + 1);
    QCOMPARE(room.lineText(linesBefore),
             QStringLiteral(" *** Not sent: a name or word in it is empty, holds a blank or "
                            "starts with \":\"."));
}

void TestNickServDialogs::identifyNickBox_data()
{
    QTest::addColumn<QString>("nick");
    QTest::addColumn<bool>("withNotice");
    QTest::addColumn<QString>("shownNick");

    // Without a nick, the box shows the session's nick.
    QTest::newRow("no nick given") << QString() << true << "alice";
    QTest::newRow("nick given") << "bob" << true << "bob";
    QTest::newRow("from the menu, without the notice") << QString() << false << "alice";
}

void TestNickServDialogs::identifyNickBox()
{
    QFETCH(QString, nick);
    QFETCH(bool, withNotice);
    QFETCH(QString, shownNick);

    // showIdentify is called directly so the test can choose the nick and whether the notice is
    // shown.
    m_nickServ.dialogs->showIdentify(nick, withNotice);
    QDialog *dialog = m_nickServ.dialogs->identifyDialog();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(box(dialog, QStringLiteral("txtnick"))->text(), shownNick);
    // The nick box is read-only, so identify always uses the shown nick.
    QVERIFY(box(dialog, QStringLiteral("txtnick"))->isReadOnly());
    QCOMPARE(box(dialog, QStringLiteral("txtpwd"))->echoMode(), QLineEdit::Password);
    // The "results" label is visible only when the dialog was opened with the notice.
    QCOMPARE(named<QLabel>(dialog, QStringLiteral("results"))->isVisible(), withNotice);
}

void TestNickServDialogs::passwordBoxesShowStars_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("name");
    QTest::newRow("identify") << Kind::Identify << "txtpwd";
    QTest::newRow("register: password") << Kind::Register << "pwd";
    QTest::newRow("register: again") << Kind::Register << "rpwd";
}

void TestNickServDialogs::passwordBoxesShowStars()
{
    QFETCH(Kind, kind);
    QFETCH(QString, name);
    QLineEdit *password = box(m_nickServ.open(kind), name);
    enter(password, QStringLiteral("s3cr3t!"));
    // Seven typed characters show as seven stars, while text() still returns them as typed.
    QCOMPARE(password->displayText(), QStringLiteral("*******"));
    QCOMPARE(password->text(), QStringLiteral("s3cr3t!"));
}

void TestNickServDialogs::identifyHandsOverToChangeNick()
{
    // Counts the requests to show the channel that the hand-over emits.
    QSignalSpy channel(m_nickServ.dialogs.get(), &NickServDialogs::showChannelRequested);
    QPointer<QDialog> identify = m_nickServ.open(Kind::Identify);
    fill(identify, {"txtpwd=pw"});
    QTest::mouseClick(named<SableCoolButton>(identify, QStringLiteral("cn")), Qt::LeftButton);

    QCOMPARE(channel.count(), 1);
    QDialog *changeNick = m_nickServ.dialogs->changeNickDialog();
    QVERIFY(changeNick && changeNick->isVisible());
    // The identify dialog unloads while the change-nick dialog stays open, and the typed password
    // is never sent.
    QTRY_VERIFY(!identify);
    QCOMPARE(m_nickServ.sent(), QByteArray());
}

void TestNickServDialogs::buttonKinds_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("className");
    QTest::newRow("identify ok") << Kind::Identify << "cmdok" << QByteArray("SableCoolButton");
    QTest::newRow("identify change nick")
        << Kind::Identify << "cn" << QByteArray("SableCoolButton");
    // addRow formats the names "register cmdok", "register cmddrop" and "register cancel".
    for (const char *name : {"cmdok", "cmddrop", "cancel"})
        QTest::addRow("register %s", name) << Kind::Register << name << QByteArray("XPButton");
    QTest::newRow("change nick") << Kind::ChangeNick << "XPButton1"
                                 << QByteArray("SableCoolButton");
    QTest::newRow("change password")
        << Kind::ChangePassword << "XPButton1" << QByteArray("SableCoolButton");
}

void TestNickServDialogs::buttonKinds()
{
    QFETCH(Kind, kind);
    QFETCH(QString, button);
    QFETCH(QByteArray, className);
    // className gives the most derived class that declares Q_OBJECT, so a subclass of the expected
    // button would fail this check.
    QCOMPARE(QByteArray(
                 named<QAbstractButton>(m_nickServ.open(kind), button)->metaObject()->className()),
             className);
}

QTEST_MAIN(TestNickServDialogs)
#include "tst_nickservdialogs.moc"
