#include "chat/chatview.h"
#include "roomwindowfixture.h"
#include "util/inputhistory.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QtTest>

// The room window without the mouse: lines sent walked back with Up and Down, the view scrolled
// from the input box.
class TestKeyboard : public QObject, private RoomWindowFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void upAndDownWalkTheSentLines();
    void historyKeepsTheNewestLines();
    void pageKeysScrollTheView();
    void boxesTakeTheKeysAtOnce();
    void registerFormByKeyboard();
    void privateWindowDoesNotTakeTheKeys();
};

void TestKeyboard::init()
{
    useScratchSettings();
    startRoom();
}

void TestKeyboard::cleanup()
{
    stopRoom();
}

void TestKeyboard::upAndDownWalkTheSentLines()
{
    auto *input = child<QLineEdit>("dataout");
    input->setFocus();
    for (const char *line : {"first", "second", "second", "third"}) {
        QTest::keyClicks(input, QString::fromLatin1(line));
        QTest::keyClick(input, Qt::Key_Return);
        QCOMPARE(m_server->receivedUntil("\n"), "PRIVMSG #velmora :" + QByteArray(line) + '\n');
        m_server->clearReceived();
        QCOMPARE(input->text(), QString());
    }
    QTest::keyClicks(input, u"half typed"_qs);
    const QStringList expectedUp = {u"third"_qs, u"second"_qs, u"first"_qs, u"first"_qs};
    for (const QString &expected : expectedUp) {
        QTest::keyClick(input, Qt::Key_Up);
        QCOMPARE(input->text(), expected); // a line sent twice in a row comes back once
    }
    QTest::keyClick(input, Qt::Key_Down);
    QCOMPARE(input->text(), u"second"_qs);
    QTest::keyClick(input, Qt::Key_Down);
    QTest::keyClick(input, Qt::Key_Down);
    QCOMPARE(input->text(), u"half typed"_qs); // past the newest: what was being typed
    QTest::keyClick(input, Qt::Key_Down);
    QCOMPARE(input->text(), u"half typed"_qs);

    // A line taken from the history goes out again and becomes the newest.
    QTest::keyClick(input, Qt::Key_Up);
    QTest::keyClick(input, Qt::Key_Up);
    QTest::keyClick(input, Qt::Key_Return);
    QCOMPARE(m_server->receivedUntil("\n"), QByteArray("PRIVMSG #velmora :second\n"));
    QTest::keyClick(input, Qt::Key_Up);
    QCOMPARE(input->text(), u"second"_qs);

    // A line that did not go out is not kept.
    m_window->menus().disconnect->trigger();
    input->setText(u"unsent"_qs);
    QTest::keyClick(input, Qt::Key_Return);
    QCOMPARE(input->text(), u"unsent"_qs);
    const auto *history = input->findChild<InputHistory *>();
    QVERIFY(history);
    QCOMPARE(history->lines(), (QStringList{"first", "second", "third", "second"}));
}

void TestKeyboard::historyKeepsTheNewestLines()
{
    QLineEdit input;
    InputHistory history(&input, nullptr);
    for (int i = 0; i < InputHistory::MaxLines + 5; ++i)
        history.add(QString::number(i));
    QVERIFY(InputHistory::MaxLines >= 100);
    QCOMPARE(history.lines().size(), InputHistory::MaxLines);
    QCOMPARE(history.lines().first(), u"5"_qs);
    QCOMPARE(history.lines().last(), QString::number(InputHistory::MaxLines + 4));
    history.add(QString()); // an empty line is never kept
    QCOMPARE(history.lines().size(), InputHistory::MaxLines);
}

void TestKeyboard::pageKeysScrollTheView()
{
    ChatView *view = m_window->roomView();
    QByteArray lines;
    for (int i = 0; i < 200; ++i)
        lines += ":bob!b@h PRIVMSG #velmora :line " + QByteArray::number(i) + "\r\n";
    m_server->send(lines);
    QScrollBar *bar = view->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0 && bar->value() == bar->maximum());
    auto *input = child<QLineEdit>("dataout");
    input->setText(u"typing"_qs);
    QTest::keyClick(input, Qt::Key_PageUp);
    QCOMPARE(bar->value(), bar->maximum() - bar->pageStep());
    QTest::keyClick(input, Qt::Key_PageUp);
    QTest::keyClick(input, Qt::Key_PageDown);
    QCOMPARE(bar->value(), bar->maximum() - bar->pageStep());
    QCOMPARE(input->text(), u"typing"_qs);
}

namespace {
// What the keyboard types into: the focused widget of the active window.
QWidget *typingInto()
{
    return QApplication::focusWidget();
}
} // namespace

// A box that opens over the room takes Enter, Esc and typing at once; the room's input box gets
// none of it.
void TestKeyboard::boxesTakeTheKeysAtOnce()
{
    auto *input = child<QLineEdit>("dataout");
    input->setFocus();
    QTRY_COMPARE(QApplication::activeWindow(), m_window.get());

    // "&Act": typed text and Enter go to the question, which sends the action.
    m_window->menus().act->trigger();
    QTRY_VERIFY(typingInto() && typingInto()->window()->objectName() == u"actinput"_qs);
    QTest::keyClicks(typingInto(), u"waves"_qs);
    QTest::keyClick(typingInto(), Qt::Key_Return);
    QCOMPARE(m_server->receivedUntil("\n"), QByteArray("PRIVMSG #velmora :\x01"
                                                       "ACTION waves\x01\n"));
    m_server->clearReceived();
    QTRY_VERIFY(!m_window->findChild<QWidget *>(u"actinput"_qs));
    QCOMPARE(input->text(), QString());

    // A message box raised by the server: Enter closes it.
    m_server->send(":srv 474 alice #velmora :Cannot join\r\n");
    QTRY_VERIFY(typingInto() && qobject_cast<QMessageBox *>(typingInto()->window()));
    QTest::keyClick(typingInto(), Qt::Key_Return);
    QTRY_VERIFY(!m_window->findChild<QMessageBox *>());

    // The fresh Change Nick box (the window system hands the keys back to the room first): the new
    // nick typed at once and sent with Enter; Esc closes it.
    for (const bool useEscape : {true, false}) {
        m_window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), m_window.get());
        m_window->menus().changeNick->trigger();
        QTRY_VERIFY(typingInto() && typingInto()->objectName() == u"Text1"_qs);
        QWidget *dialog = typingInto()->window();
        QCOMPARE(dialog->objectName(), u"nchange"_qs);
        if (useEscape) {
            QTest::keyClick(typingInto(), Qt::Key_Escape);
            QTRY_VERIFY(!m_window->findChild<QWidget *>(u"nchange"_qs));
            continue;
        }
        QTest::keyClicks(typingInto(), u"carol"_qs);
        QTest::keyClick(typingInto(), Qt::Key_Return);
        QCOMPARE(m_server->receivedUntil("\n"), QByteArray("nick carol\n"));
        m_server->clearReceived();
    }
    QCOMPARE(input->text(), QString());
}

void TestKeyboard::registerFormByKeyboard()
{
    m_window->menus().registerNick->trigger();
    QTRY_VERIFY(typingInto() && typingInto()->objectName() == u"pwd"_qs);
    QWidget *form = typingInto()->window();
    QTest::keyClicks(typingInto(), u"pw"_qs);
    QTest::keyClick(typingInto(), Qt::Key_Tab);
    QTest::keyClicks(typingInto(), u"pw"_qs);
    QTest::keyClick(typingInto(), Qt::Key_Tab);
    QCOMPARE(typingInto()->objectName(), u"mid"_qs);
    QTest::keyClicks(typingInto(), u"a@b.c"_qs);
    QTest::keyClick(typingInto(), Qt::Key_Tab);
    QCOMPARE(typingInto()->objectName(), u"txtcode"_qs);
    QTest::keyClicks(typingInto(), u"1"_qs); // not the code shown
    QTest::keyClick(typingInto(), Qt::Key_Return);
    QTRY_VERIFY(typingInto() && qobject_cast<QMessageBox *>(typingInto()->window()));
    // Enter answers the error box and nothing else: no second try, no second box.
    QTest::keyClick(typingInto(), Qt::Key_Return);
    QTRY_VERIFY(!form->findChild<QMessageBox *>());
    QCOMPARE(m_server->receivedSettled(), QByteArray());
    QVERIFY(!form->findChild<QMessageBox *>());
    QVERIFY(form->isVisible());
}

// A message from someone new opens their window while the user types in the room: the keys stay
// in the room's box and the new window only asks for attention.
void TestKeyboard::privateWindowDoesNotTakeTheKeys()
{
    auto *input = child<QLineEdit>("dataout");
    input->setFocus();
    QTRY_COMPARE(QApplication::activeWindow(), m_window.get());
    QTest::keyClicks(input, u"hello "_qs);
    m_server->send(":bob!b@h PRIVMSG alice :hi there\r\n");
    const auto privateWindowShown = [] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::any_of(windows.cbegin(), windows.cend(), [](const QWidget *window) {
            return window->objectName() == u"frmprvmsg"_qs && window->isVisible();
        });
    };
    QTRY_VERIFY(privateWindowShown());
    QTest::qWait(50);
    QCOMPARE(QApplication::activeWindow(), m_window.get());
    QCOMPARE(typingInto(), input);
    QTest::keyClicks(typingInto(), u"world"_qs);
    QCOMPARE(input->text(), u"hello world"_qs);
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
