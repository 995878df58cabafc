/*
 * Builds a conversation view over a buffer of three formatted lines and reads it through
 * QAccessible, expecting the text with formatting codes removed. Tests cover the whole text, line,
 * word and character boundaries, selection and caret set from either side, character rectangles,
 * one insertion announcement per batch of appended lines, the names and roles of the room window's
 * controls, owner-drawn buttons, and keyboard selection and copying. initTestCase points settings
 * at a scratch file before any window is built.
 */
#include "channel/channelwindow.h"
#include "chat/chatview.h"
#include "controls/sablecoolbutton.h"
#include "controls/xpbutton.h"
#include "irc/ircsession.h"
#include "platform/settingsstore.h"
#include "session/sessionvariables.h"
#include "text/appendformatted.h"
#include "text/chatbuffer.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

// What assistive technology reads: the conversation views' text with codes left out, their
// caret, selection and boundaries, one announcement per batch of new lines, and the names of
// the controls; and the keyboard reaching, selecting and copying the text.
class TestAccessibility : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void viewReadsAsItsShownText();
    void boundaries_data();
    void boundaries();
    void selectionAndCaretGoBothWays();
    void newLinesAreAnnouncedOncePerBatch();
    void controlsHaveNames_data();
    void controlsHaveNames();
    void ownerDrawnButtonsReadAsButtons();
    void keyboardSelectsAndCopies();

private:
    // Lives for the whole test case, so every test writes settings into the same scratch file.
    QTemporaryDir m_settingsDir;
};

namespace {

struct View
{
    ChatBuffer buffer;
    ChatView view;
    View()
    {
        view.setBuffer(&buffer);
        view.resize(400, 300);
        view.show();
        // The formatting codes, and the colour digits after the \x03, are dropped from the shown
        // text, which gives kShown.
        for (const char16_t *line : {u"\x02plain\x02 first",
                                     u"\x03"
                                     "4,12second \x1dline\x1d",
                                     u"third and last"})
            appendFormatted(buffer, QStringView(line));
        // Lets the view take in the appended lines before any test queries it.
        QCoreApplication::processEvents();
    }
    QAccessibleInterface *accessible() { return QAccessible::queryAccessibleInterface(&view); }
    QAccessibleTextInterface *text() { return accessible()->textInterface(); }
};

// Lines joined by "\n" with no trailing one: 11 + 1 + 11 + 1 + 14 = 38 characters.
const QString kShown = QStringLiteral("plain first\nsecond line\nthird and last");

struct Announcement
{
    int position;
    QString text;
};
} // namespace

void TestAccessibility::initTestCase()
{
    SettingsStore::setCurrent(
        SettingsStore(m_settingsDir.filePath(QStringLiteral("settings.json"))));
}

void TestAccessibility::viewReadsAsItsShownText()
{
    View v;
    QAccessibleInterface *view = v.accessible();
    QVERIFY(view && view->textInterface());
    QCOMPARE(view->role(), QAccessible::EditableText);
    QVERIFY(view->state().readOnly);
    QVERIFY(view->state().multiLine);
    QCOMPARE(v.text()->characterCount(), kShown.size());
    QCOMPARE(v.text()->text(0, v.text()->characterCount()), kShown);
    QCOMPARE(view->text(QAccessible::Value), kShown);
    // End-exclusive: offsets 6 to 17 cover "first", the line break at 11 and "second".
    QCOMPARE(v.text()->text(6, 18), QStringLiteral("first\nsecond"));

    // After clearing, a range past the end yields an empty string rather than failing.
    v.buffer.clear();
    QCOMPARE(v.text()->characterCount(), 0);
    QCOMPARE(v.text()->text(0, 10), QString());
}

void TestAccessibility::boundaries_data()
{
    using B = QAccessible::TextBoundaryType;
    QTest::addColumn<int>("offset");
    QTest::addColumn<B>("boundary");
    QTest::addColumn<int>("which"); // -1 before, 0 at, 1 after
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    // "plain first\nsecond line\nthird and last": line 2 starts at 12, line 3 at 24.
    QTest::newRow("line at") << 14 << B::LineBoundary << 0 << "second line\n" << 12;
    QTest::newRow("line before") << 14 << B::LineBoundary << -1 << "plain first\n" << 0;
    QTest::newRow("line after") << 14 << B::LineBoundary << 1 << "third and last" << 24;
    QTest::newRow("last line at") << 30 << B::LineBoundary << 0 << "third and last" << 24;
    QTest::newRow("word at") << 20 << B::WordBoundary << 0 << "line" << 19;
    // "line" spans 19 to 23, so the word after offset 20 is the line break at 23 on its own.
    QTest::newRow("word after, across the line end") << 20 << B::WordBoundary << 1 << "\n" << 23;
    QTest::newRow("char at") << 12 << B::CharBoundary << 0 << "s" << 12;
    // NoBoundary gives the whole text from 0, whatever the offset.
    QTest::newRow("everything") << 5 << B::NoBoundary << 0 << kShown << 0;
}

void TestAccessibility::boundaries()
{
    QFETCH(int, offset);
    QFETCH(QAccessible::TextBoundaryType, boundary);
    QFETCH(int, which);
    View v;
    int start = -1;
    int end = -1;
    const QString found = which < 0   ? v.text()->textBeforeOffset(offset, boundary, &start, &end)
                          : which > 0 ? v.text()->textAfterOffset(offset, boundary, &start, &end)
                                      : v.text()->textAtOffset(offset, boundary, &start, &end);
    QTEST(found, "text");
    QTEST(start, "start");
    // For every row the reported end is the start plus the length of what was found.
    QCOMPARE(end, start + found.size());
}

void TestAccessibility::selectionAndCaretGoBothWays()
{
    View v;
    // Selection index 0; the caret lands on the selection's end, 18.
    v.text()->setSelection(0, 6, 18);
    QCOMPARE(v.view.selectedText(), QStringLiteral("first\nsecond"));
    int start = 0;
    int end = 0;
    v.text()->selection(0, &start, &end);
    QCOMPARE(std::pair(start, end), std::pair(6, 18));
    QCOMPARE(v.text()->selectionCount(), 1);
    QCOMPARE(v.text()->cursorPosition(), 18);

    v.view.selectAll();
    v.text()->selection(0, &start, &end);
    QCOMPARE(std::pair(start, end), std::pair(0, int(kShown.size())));

    v.text()->removeSelection(0);
    QCOMPARE(v.text()->selectionCount(), 0);
    v.text()->setCursorPosition(25);
    QCOMPARE(v.text()->cursorPosition(), 25);

    // Shown characters have a place on screen, and that place leads back to them.
    const QRect rect = v.text()->characterRect(12);
    QVERIFY(!rect.isEmpty());
    // A point a quarter width left of the rectangle's centre still lies inside character 12 and
    // must map back to it.
    QCOMPARE(v.text()->offsetAtPoint(rect.center() - QPoint(rect.width() / 4, 0)), 12);
}

void TestAccessibility::newLinesAreAnnouncedOncePerBatch()
{
    View v;
    // The offscreen platform has no assistive technology to hear the events: listen as one.
    QList<Announcement> heard;
    // The listener is static for all views; it is cleared at the end so later tests are not
    // affected.
    ChatView::setAnnouncementListener([&heard](const QAccessibleTextInsertEvent &event) {
        QCOMPARE(event.type(), QAccessible::TextInserted);
        heard.append({event.changePosition(), event.textInserted()});
    });

    // All 500 lines are appended without returning to the event loop, so they must form one
    // announcement.
    for (int i = 0; i < 500; ++i)
        appendFormatted(v.buffer, QStringLiteral("\x02new\x02 %1").arg(i));
    QTRY_COMPARE(heard.size(), 1);
    // The batch is inserted at the old end, 38, each new line led by its own "\n".
    QCOMPARE(heard[0].position, int(kShown.size()));
    QVERIFY(heard[0].text.startsWith(u"\nnew 0\nnew 1\n"_qs));
    QVERIFY(heard[0].text.endsWith(u"\nnew 499"_qs));
    QCOMPARE(v.text()->characterCount(), kShown.size() + heard[0].text.size());
    QCOMPARE(v.text()->text(heard[0].position, v.text()->characterCount()), heard[0].text);

    appendFormatted(v.buffer, QStringLiteral("one more"));
    QTRY_COMPARE(heard.size(), 2);
    // The next announcement starts where the first batch ended.
    QCOMPARE(heard[1].position, int(kShown.size() + heard[0].text.size()));
    QCOMPARE(heard[1].text, QStringLiteral("\none more"));
    // Clearing the listener keeps later tests from being affected.
    ChatView::setAnnouncementListener({});
}

void TestAccessibility::controlsHaveNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("accessibleName");
    QTest::newRow("room view") << "datain" << QAccessible::EditableText << "Room conversation";
    QTest::newRow("topic view") << "rtbtopic" << QAccessible::EditableText << "Topic";
    QTest::newRow("input box") << "dataout" << QAccessible::EditableText << "Message to the room";
    QTest::newRow("member list") << "lstnicks" << QAccessible::List << "Nickname List";
    QTest::newRow("send button") << "cmdsend" << QAccessible::Button << "Send";
}

void TestAccessibility::controlsHaveNames()
{
    QFETCH(QString, name);
    SessionVariables vars{QStringLiteral("alice"), QString(), QStringLiteral("#velmora"), 0};
    IrcSession session(vars);
    ChannelWindow window(session);
    window.show();
    QWidget *control = window.findChild<QWidget *>(name);
    QVERIFY(control);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
    QVERIFY(accessible);
    QTEST(accessible->role(), "role");
    QTEST(accessible->text(QAccessible::Name), "accessibleName");
}

void TestAccessibility::ownerDrawnButtonsReadAsButtons()
{
    // The "&" marks a mnemonic and is left out of the accessible name, giving "Smily".
    XPButton xp(QStringLiteral("Sm&ily"));
    SableCoolButton cool(QStringLiteral("Block"));
    for (QWidget *button : {static_cast<QWidget *>(&xp), static_cast<QWidget *>(&cool)}) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
        QCOMPARE(accessible->role(), QAccessible::Button);
        QVERIFY(accessible->actionInterface());
    }
    QCOMPARE(QAccessible::queryAccessibleInterface(&xp)->text(QAccessible::Name), u"Smily"_qs);
    QCOMPARE(QAccessible::queryAccessibleInterface(&cool)->text(QAccessible::Name), u"Block"_qs);
}

void TestAccessibility::keyboardSelectsAndCopies()
{
    View v;
    // Tab must be able to reach the view, or the keyboard could not select in it.
    QVERIFY(v.view.focusPolicy() & Qt::TabFocus);

    // Nothing chosen: Shift+arrows start from the end, where the newest lines are.
    QTest::keyClick(&v.view, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(&v.view, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(&v.view, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(&v.view, Qt::Key_Left, Qt::ShiftModifier);
    // Four Shift+Left from the end, 38, select offsets 34 to 38.
    QCOMPARE(v.view.selectedText(), QStringLiteral("last"));
    QTest::keyClick(&v.view, Qt::Key_Up, Qt::ShiftModifier);
    // Shift+Up keeps column 10 of the third line and moves to offset 22 in "second line", its
    // final "e".
    QCOMPARE(v.view.selectedText(), QStringLiteral("e\nthird and last"));
    QTest::keyClick(&v.view, Qt::Key_Home, Qt::ShiftModifier);
    // Shift+Home extends to the start of the second line at 12.
    QCOMPARE(v.view.selectedText(), QStringLiteral("second line\nthird and last"));

    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&v.view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("second line\nthird and last"));

    QTest::keyClick(&v.view, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(v.view.selectedText(), kShown);
}

// Builds the application the widget tests need and runs every slot in order.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
