#include "chat/chatview.h"
#include "roomwindowfixture.h"
#include "util/inputhistory.h"

#include <QLineEdit>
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

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
