/*
 * Floods the room window, through the fixture's scripted server, with lines that each raise a
 * message box. It checks that each kind of box is open at most once while the room buffer still
 * counts every line. Each test starts the room in init and stops it in cleanup, and init first has
 * bob start a private conversation. Boxes are found among the window's children by their exact
 * title.
 */
#include "roomwindowfixture.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QtTest>

// A server or a stranger repeating a line that raises a message box: the room keeps showing
// every line, but each kind of box is open at most once.
class TestRepeatedBoxes : public QObject, public RoomWindowFixture
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void oneBoxOfEachKind_data();
    void oneBoxOfEachKind();
    void aRepeatAfterClosingOpensANewBox();

private:
    // Collects every QMessageBox child of the window whose title matches exactly; an empty list
    // means no such box is open.
    QList<QMessageBox *> boxesTitled(const QString &title) const
    {
        QList<QMessageBox *> found;
        for (QMessageBox *box : m_window->findChildren<QMessageBox *>())
            if (box->windowTitle() == title)
                found << box;
        return found;
    }
    // Sends the line the given number of times in exchanges of up to 500 copies and expects the
    // client to write nothing back to any of them: 2000 makes four batches of 500, 10000 makes
    // twenty, and 3 makes one batch of 3.
    void sendRepeated(const QByteArray &line, int times)
    {
        constexpr int batch = 500;
        for (int sent = 0; sent < times; sent += batch)
            QCOMPARE(m_server->exchange(line.repeated(std::min(batch, times - sent))),
                     QByteArray());
    }
};

void TestRepeatedBoxes::initTestCase()
{
    useScratchSettings();
}

void TestRepeatedBoxes::init()
{
    startRoom();
    // bob holds a private conversation, so that "no such nick" about him raises its box.
    QCOMPARE(m_server->exchange(":bob!b@h PRIVMSG alice :hi\r\n"), QByteArray());
}

void TestRepeatedBoxes::cleanup()
{
    stopRoom();
}

void TestRepeatedBoxes::oneBoxOfEachKind_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("times");
    QTest::addColumn<QString>("title");
    // How many room lines each copy adds; it is 0 for the no-such-nick and kill rows, so for those
    // the room line count must not move at all.
    QTest::addColumn<int>("roomLinesEach");
    QTest::newRow("kick") << QByteArray(":op!o@h KICK #velmora alice :out\r\n") << 10000 << "Kick"
                          << 1;
    QTest::newRow("no such nick") << QByteArray(":srv 401 alice bob :No such nick\r\n") << 2000
                                  << "Chat Error" << 0;
    QTest::newRow("nick in use") << QByteArray(":srv 433 * alice :in use\r\n") << 2000
                                 << "Nick Error" << 1;
    QTest::newRow("invalid nick") << QByteArray(":srv 432 * al!ce :bad\r\n") << 2000 << "Nick Error"
                                  << 1;
    QTest::newRow("banned") << QByteArray(":srv 474 alice #velmora :Cannot join\r\n") << 2000
                            << "Banned" << 1;
    QTest::newRow("kill") << QByteArray(":srv KILL alice :bye\r\n") << 2000 << "Kill" << 0;
}

void TestRepeatedBoxes::oneBoxOfEachKind()
{
    QFETCH(QByteArray, line);
    QFETCH(int, times);
    QFETCH(QString, title);
    QFETCH(int, roomLinesEach);
    const int roomLinesBefore = m_session->roomBuffer().lineCount();

    sendRepeated(line, times);

    const QList<QMessageBox *> boxes = boxesTitled(title);
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes.first()->isVisible());
    // Besides the box found by title, no other message box of any title is open.
    QCOMPARE(m_window->findChildren<QMessageBox *>().size(), 1);
    // Kick adds one room line per copy, so 10000 kicks must raise the count by exactly 10000.
    QCOMPARE(m_session->roomBuffer().lineCount(), roomLinesBefore + roomLinesEach * times);
}

void TestRepeatedBoxes::aRepeatAfterClosingOpensANewBox()
{
    sendRepeated(":srv 433 * alice :in use\r\n", 3);
    QPointer<QMessageBox> first = boxesTitled(QStringLiteral("Nick Error")).value(0);
    QVERIFY(first);
    QCOMPARE(first->icon(), QMessageBox::Information);

    // Another cause of the same kind updates the open box.
    sendRepeated(":srv 432 * al!ce :bad\r\n", 1);
    // The same box object, not a second one, now carries the invalid-nick text and the warning
    // icon.
    QCOMPARE(boxesTitled(QStringLiteral("Nick Error")), QList<QMessageBox *>{first.data()});
    QCOMPARE(first->text(), QStringLiteral("Invalid nickname. Please enter another nickname."));
    QCOMPARE(first->icon(), QMessageBox::Warning);

    first->button(QMessageBox::Ok)->click();
    // QTRY keeps polling until the clicked box is destroyed, which turns the QPointer null; a box
    // that was only hidden would fail here.
    QTRY_VERIFY(first.isNull());
    sendRepeated(":srv 433 * alice :in use\r\n", 1);
    const QList<QMessageBox *> again = boxesTitled(QStringLiteral("Nick Error"));
    // With the old box gone, one more in-use line opens exactly one new visible box.
    QCOMPARE(again.size(), 1);
    QVERIFY(again.first()->isVisible());
}

QTEST_MAIN(TestRepeatedBoxes)
#include "tst_repeatedboxes.moc"
