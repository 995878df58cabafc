/*
 * Exercises a chat view's find bar through real key presses, mouse clicks and grabbed pixels on a
 * small window. init builds a fresh window for each test: a 300-line buffer with the needle on
 * three lines, the view, a line edit standing for another control of the window, and a disabled
 * Ctrl+F action. It then attaches a FindBar to the view and waits until the view has taken in the
 * lines. Tests reach the bar's widgets by object name and read results from the view's current
 * search match, its viewport geometry or its drawn pixels. cleanup destroys the window and its
 * children, so only m_buffer carries over, and init clears it.
 */
#include "chat/chatview.h"
#include "chat/findbar.h"
#include "newlineswaiting.h"
#include "text/appendformatted.h"
#include "text/chatbuffer.h"
#include "text/chatsearch.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// Lines where the needle is, among 300 numbered lines.
const QList<int> kNeedleLines = {20, 150, 280};

// Counts the pixels whose RGB equals that of colour, with alpha masked off on both sides. A count
// of 0 means the colour is absent, and a large count means a region is filled with it. For
// example, a 10x2 grab with three such pixels gives 3.
int countColour(const QImage &image, QColor colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += (image.pixel(x, y) & RGB_MASK) == (colour.rgb() & RGB_MASK);
    }
    return count;
}

} // namespace

// Finding text in a chat view through its find bar: keys, moving between matches, what is
// drawn, and how Ctrl+F shares its keys with a window's action.
class TestFindBar : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void ctrlFOpensAndEscReturnsFocus_data();
    void ctrlFOpensAndEscReturnsFocus();
    void enterAndShiftEnterMoveAndScroll();
    void matchesAreDrawnUntilClosed();
    void notFoundAndMatchCase();
    void aLongConversationIsSearchedWithoutHoldingUpKeys();
    void windowKeysYieldToAnEnabledAction_data();
    void windowKeysYieldToAnEnabledAction();

private:
    // Looked up by object name on each call rather than cached, because init builds a new window,
    // and with it a new bar, for every test.
    QLineEdit *box() { return m_window->findChild<QLineEdit *>(QStringLiteral("txtfind")); }
    FindBar *bar() { return m_window->findChild<FindBar *>(QStringLiteral("findbar")); }
    // Only meaningful while a match is valid; notFoundAndMatchCase checks isValid separately for
    // the no-match case.
    int currentLine() const { return m_view->currentSearchMatch().line; }
    QImage grabLine(int line) const
    {
        // Grabs only the viewport rectangle of one line, so pixel checks on one line are not
        // disturbed by the others.
        return m_view->viewport()->grab(m_view->lineRect(line)).toImage();
    }

    // Owns the whole widget tree; resetting it in cleanup destroys the view, the bar and the
    // action with it.
    std::unique_ptr<QWidget> m_window;
    // The view reads this buffer through setBuffer; it is cleared in init, and some tests refill
    // it with their own lines.
    ChatBuffer m_buffer;
    ChatView *m_view = nullptr;
    QLineEdit *m_input = nullptr;
    // Same Ctrl+F shortcut as the bar, on the window itself. It is disabled in init so the bar
    // gets the key, and only windowKeysYieldToAnEnabledAction enables it.
    QAction *m_sharedAction = nullptr;
};

void TestFindBar::init()
{
    m_buffer.clear();
    m_buffer.setBasePointSize(10);
    for (int i = 0; i < 300; ++i)
        appendFormatted(m_buffer, kNeedleLines.contains(i)
                                      ? QStringLiteral("line %1 has a Needle in it").arg(i)
                                      : QStringLiteral("line %1").arg(i));
    m_window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_window.get());
    m_view = new ChatView(m_window.get());
    m_view->setBuffer(&m_buffer);
    m_input = new QLineEdit(m_window.get());
    layout->addWidget(m_view);
    layout->addWidget(m_input);
    m_sharedAction = new QAction(m_window.get());
    m_sharedAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    m_sharedAction->setEnabled(false);
    m_window->addAction(m_sharedAction);
    (new FindBar(m_view))->openOnWindowKeys(m_window.get(), m_sharedAction);
    m_window->resize(420, 300);
    m_window->show();
    // Key clicks and focus checks need an active window. waitForNewLines makes sure the view has
    // taken in all 300 lines before any search or geometry check.
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QVERIFY(waitForNewLines(*m_view));
}

void TestFindBar::cleanup()
{
    m_window.reset();
}

void TestFindBar::ctrlFOpensAndEscReturnsFocus_data()
{
    QTest::addColumn<bool>("fromView");
    QTest::newRow("from the view") << true;
    QTest::newRow("from another control of the window") << false;
}

void TestFindBar::ctrlFOpensAndEscReturnsFocus()
{
    QFETCH(bool, fromView);
    QWidget *start = fromView ? static_cast<QWidget *>(m_view) : m_input;
    start->setFocus();
    QTRY_VERIFY(start->hasFocus());
    // Taken before the bar opens, so the test can show that the bar shrinks the lines area and
    // that Esc restores it exactly.
    const int linesAreaHeight = m_view->viewport()->height();

    QTest::keyClick(start, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(bar()->isVisible());
    QVERIFY(box()->hasFocus());
    // The bar sits under the lines, not over them.
    QVERIFY(m_view->viewport()->height() < linesAreaHeight);
    QVERIFY(bar()->geometry().top() > m_view->viewport()->geometry().bottom());

    QTest::keyClick(box(), Qt::Key_Escape);
    QVERIFY(!bar()->isVisible());
    // In both rows Esc returns focus to whichever widget had it when Ctrl+F was pressed.
    QVERIFY(start->hasFocus());
    QCOMPARE(m_view->viewport()->height(), linesAreaHeight);
}

void TestFindBar::enterAndShiftEnterMoveAndScroll()
{
    m_view->setFocus();
    QTest::keyClick(m_view, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(box(), QStringLiteral("needle"));
    // Typing finds the newest match; Shift+Enter goes up, Enter down, both wrapping round.
    const QList<std::pair<Qt::KeyboardModifiers, int>> steps = {
        {Qt::NoModifier, 20},     {Qt::ShiftModifier, 280}, {Qt::ShiftModifier, 150},
        {Qt::ShiftModifier, 20},  {Qt::NoModifier, 150},    {Qt::NoModifier, 280},
        {Qt::KeypadModifier, 20},
    };
    // Typing alone selects the newest match, 280. The steps then wrap: Enter from 280 goes to 20,
    // and Shift+Enter from 20 goes back to 280.
    QCOMPARE(currentLine(), 280);
    QVERIFY(!m_view->lineRect(280).isNull());
    for (const auto &[modifiers, line] : steps) {
        // KeypadModifier marks the one step that sends the keypad's Key_Enter instead of
        // Key_Return, so both Enter keys are checked.
        QTest::keyClick(box(), modifiers & Qt::KeypadModifier ? Qt::Key_Enter : Qt::Key_Return,
                        modifiers);
        QCOMPARE(currentLine(), line);
        QCOMPARE(m_view->currentSearchMatch().start,
                 m_buffer.lineText(line).indexOf(QStringLiteral("Needle")));
        // lineRect is null for a line outside the viewport, so a non-null rect proves the view
        // scrolled to the match.
        QVERIFY2(!m_view->lineRect(line).isNull(), "the match is scrolled into view");
    }
    // The buttons do the same.
    QTest::mouseClick(m_window->findChild<QWidget *>(QStringLiteral("cmdfindprev")),
                      Qt::LeftButton);
    // The loop ends on 20, so the previous button wraps to 280 and the next button wraps back to
    // 20.
    QCOMPARE(currentLine(), 280);
    QTest::mouseClick(m_window->findChild<QWidget *>(QStringLiteral("cmdfindnext")),
                      Qt::LeftButton);
    QCOMPARE(currentLine(), 20);
}

void TestFindBar::matchesAreDrawnUntilClosed()
{
    // Two matches on screen at once: lines 0..2 of a short conversation.
    m_buffer.clear();
    for (const QString &line : {u"a Needle here"_qs, u"nothing"_qs, u"another needle"_qs})
        appendFormatted(m_buffer, line);
    QVERIFY(waitForNewLines(*m_view));
    const QImage plainFirst = grabLine(0);
    const QImage plainMiddle = grabLine(1);
    const QImage plainLast = grabLine(2);
    // The current match is expected in this colour; other matches use another tint.
    const QColor selection = m_view->palette().color(QPalette::Highlight);
    QCOMPARE(countColour(plainFirst, selection), 0);

    m_view->setFocus();
    QTest::keyClick(m_view, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(box(), QStringLiteral("needle"));
    QCOMPARE(currentLine(), 2);
    // Retried because the repaint may come after the key events. More than 20 pixels shows a
    // highlighted area rather than stray antialiasing.
    QTRY_VERIFY2(countColour(grabLine(2), selection) > 20,
                 "the current match in the selection colour");
    const QImage tintedFirst = grabLine(0);
    QVERIFY2(tintedFirst != plainFirst, "another match is tinted");
    QCOMPARE(countColour(tintedFirst, selection), 0);
    QCOMPARE(grabLine(1), plainMiddle);

    QTest::keyClick(box(), Qt::Key_Escape);
    // After Esc every tint must go, so each line returns to its plain pixels.
    QTRY_COMPARE(grabLine(0), plainFirst);
    QCOMPARE(grabLine(2), plainLast);
}

void TestFindBar::notFoundAndMatchCase()
{
    m_view->setFocus();
    QTest::keyClick(m_view, Qt::Key_F, Qt::ControlModifier);
    auto *status = m_window->findChild<QLabel *>(QStringLiteral("lblfindstatus"));
    auto *matchCase = m_window->findChild<QCheckBox *>(QStringLiteral("chkfindcase"));
    const QColor normalBase = box()->palette().color(QPalette::Base);

    QTest::keyClicks(box(), QStringLiteral("needle"));
    QCOMPARE(currentLine(), 280);
    QVERIFY(!bar()->isNotFound());
    // Ticking match case reruns the search with no key press. "needle" then no longer matches any
    // "Needle", so the bar reports not found.
    matchCase->setChecked(true);
    QVERIFY(bar()->isNotFound());
    QCOMPARE(status->text(), QStringLiteral("Not found"));
    QVERIFY(!m_view->currentSearchMatch().isValid());
    const QColor red = box()->palette().color(QPalette::Base);
    // The not-found state turns the box's base colour reddish: red is the strongest channel and
    // the colour differs from the normal one.
    QVERIFY(red != normalBase && red.red() > red.green() && red.red() > red.blue());

    // Enter with nothing found searches again rather than failing.
    box()->setText(QStringLiteral("Needle"));
    // With match case still on, "Needle" matches again from the newest line. The status text and
    // box colour are reset.
    QCOMPARE(currentLine(), 280);
    QVERIFY(!bar()->isNotFound());
    QCOMPARE(status->text(), QString());
    QCOMPARE(box()->palette().color(QPalette::Base), normalBase);

    // Empty text is neither a failure nor a match.
    box()->clear();
    QVERIFY(!bar()->isNotFound());
    QVERIFY(!m_view->currentSearchMatch().isValid());
}

void TestFindBar::aLongConversationIsSearchedWithoutHoldingUpKeys()
{
    // 12 MB of lines, the needle near the top: reading up to it takes many slices.
    m_buffer.clear();
    const QString padding(4000, u'x');
    for (int i = 0; i < 3000; ++i)
        appendFormatted(m_buffer,
                        (i == 10 ? u"line %1 has a Needle "_qs : u"line %1 "_qs).arg(i) + padding);
    QVERIFY(waitForNewLines(*m_view));
    auto *status = m_window->findChild<QLabel *>(QStringLiteral("lblfindstatus"));
    m_view->setFocus();
    QTest::keyClick(m_view, Qt::Key_F, Qt::ControlModifier);

    QTest::keyClicks(box(), QStringLiteral("needle"));
    // The keys came back with the search still under way, and the bar says so.
    QVERIFY(bar()->isSearching());
    QCOMPARE(status->text(), QStringLiteral("Searching\u2026"));
    QTRY_VERIFY(!bar()->isSearching());
    QCOMPARE(m_view->currentSearchMatch(),
             ChatSearch(u"needle"_qs, Qt::CaseInsensitive).backward(m_buffer, 3000, 0));
    QCOMPARE(currentLine(), 10);
    QCOMPARE(status->text(), QString());

    // Another text typed meanwhile replaces the search under way: only its match shows.
    box()->clear();
    QTest::keyClicks(box(), QStringLiteral("needle"));
    QVERIFY(bar()->isSearching());
    box()->setText(QStringLiteral("line 2999 "));
    QVERIFY(!bar()->isSearching());
    QCOMPARE(currentLine(), 2999);
    // Nothing of the search replaced may come later: a wait long enough for several slices.
    QTest::qWait(300);
    QCOMPARE(currentLine(), 2999);

    // Nothing found is said once the whole conversation has been read.
    QTest::keyClicks(box(), QStringLiteral("nowhere"));
    QVERIFY(!bar()->isNotFound());
    QTRY_VERIFY(bar()->isNotFound());
    QCOMPARE(status->text(), QStringLiteral("Not found"));

    // Closed while searching, the bar shows no late match.
    box()->setText(QStringLiteral("needle"));
    QVERIFY(bar()->isSearching());
    QTest::keyClick(box(), Qt::Key_Escape);
    // Esc must stop the search at once, not merely hide the bar.
    QVERIFY(!bar()->isSearching());
    // Nothing of the search closed may come later: a wait long enough for several slices.
    QTest::qWait(300);
    QVERIFY(!m_view->currentSearchMatch().isValid());
}

void TestFindBar::windowKeysYieldToAnEnabledAction_data()
{
    QTest::addColumn<bool>("actionEnabled");
    QTest::addColumn<bool>("fromView");
    QTest::addColumn<bool>("barOpens");

    // When enabled, the action takes Ctrl+F outside the view, but the view's own Ctrl+F still
    // opens the bar. When disabled, the bar gets the key from anywhere.
    QTest::newRow("action enabled, in the view") << true << true << true;
    QTest::newRow("action enabled, elsewhere") << true << false << false;
    QTest::newRow("action disabled, elsewhere") << false << false << true;
}

void TestFindBar::windowKeysYieldToAnEnabledAction()
{
    QFETCH(bool, actionEnabled);
    QFETCH(bool, fromView);
    QFETCH(bool, barOpens);
    m_sharedAction->setEnabled(actionEnabled);
    QSignalSpy triggered(m_sharedAction, &QAction::triggered);
    QWidget *start = fromView ? static_cast<QWidget *>(m_view) : m_input;
    start->setFocus();
    QTRY_VERIFY(start->hasFocus());

    QTest::keyClick(start, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(bar()->isVisible(), barOpens);
    // Exactly one side takes the key: the action fires exactly when the bar stays closed.
    QCOMPARE(triggered.isEmpty(), barOpens);
}

// Builds main around a QApplication, which the widgets and key events need.
QTEST_MAIN(TestFindBar)
#include "tst_findbar.moc"
