/*
 * Shows a fresh ColourPicker for each test and checks its look, its fifteen swatch fills and their
 * layout. It also checks that a complete left click on a swatch emits colourPicked once with that
 * swatch's index and hides the picker. init shows the picker and waits for it before every test,
 * and cleanup destroys it, so nothing carries over between tests. Swatches are found by object
 * name with their number appended, and fills are read from the centre pixel of a grabbed widget.
 */
#include "dialogs/colourpicker.h"
#include "text/formatscan.h"
#include "text/roomformatting.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

QColor centrePixel(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    return image.pixelColor(image.rect().center());
}

} // namespace

class TestColourPicker : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void looks();
    void swatches_data();
    void swatches();
    void clickPicksAndCloses_data();
    void clickPicksAndCloses();
    void escapeClosesWithoutAPick();
    void onlyACompleteClickPicks();
    void swatchEightIsNotItsPreview();
    void previewMatchesTheChatPaletteButForEight();

private:
    QLabel *swatch(int number) const
    {
        // Returns null if no label has that name; the tests ask only for numbers 1 to 16.
        return m_picker->findChild<QLabel *>(u"lblcin"_qs + QString::number(number));
    }

    std::unique_ptr<ColourPicker> m_picker;
};

void TestColourPicker::init()
{
    m_picker = std::make_unique<ColourPicker>();
    m_picker->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_picker.get()));
}

void TestColourPicker::cleanup()
{
    m_picker.reset();
}

void TestColourPicker::looks()
{
    QCOMPARE(m_picker->objectName(), u"fromcolor"_qs);
    QCOMPARE(m_picker->windowTitle(), u"Color"_qs);
    QStringList captions;
    for (const QLabel *label : m_picker->findChildren<QLabel *>())
        captions << label->text();
    for (const QString &word : {u"Multi"_qs, u"Colour"_qs, u"Effect"_qs})
        QVERIFY2(captions.contains(word), qPrintable(word));
    // The rainbow strip is no single colour.
    const QImage strip = swatch(16)->grab().toImage();
    // Two pixels in from each edge and the centre, along the strip's middle row, must not all
    // match.
    const int y = strip.height() / 2;
    QVERIFY(strip.pixelColor(2, y) != strip.pixelColor(strip.width() / 2, y));
    QVERIFY(strip.pixelColor(strip.width() / 2, y) != strip.pixelColor(strip.width() - 3, y));
}

void TestColourPicker::swatches_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QColor>("fill");
    const QList<QColor> fills = {
        {0, 0, 0},     {0, 0, 128},   {0, 128, 0},   {255, 0, 0},     {128, 0, 0},
        {192, 0, 192}, {255, 128, 0}, {255, 255, 0}, {0, 255, 0},     {0, 128, 128},
        {0, 255, 255}, {0, 0, 255},   {255, 0, 255}, {128, 128, 128}, {192, 192, 192},
    };
    // Rows are numbered from 1, so number i+1 pairs with fills[i].
    for (int i = 0; i < fills.size(); ++i)
        QTest::addRow("swatch %d", i + 1) << i + 1 << fills[i];
}

void TestColourPicker::swatches()
{
    QFETCH(int, number);
    QFETCH(QColor, fill);
    QLabel *label = swatch(number);
    QVERIFY(label);
    QCOMPARE(centrePixel(label), fill);

    // Five rows of three, numbered row by row: compare with the swatch before it.
    if (number == 1)
        return;
    const QPoint here = label->mapTo(m_picker.get(), QPoint());
    const QPoint before = swatch(number - 1)->mapTo(m_picker.get(), QPoint());
    // Numbers 4, 7, 10 and 13 start a row. For 4, (4-1)%3 is 0, so it sits below 3 in swatch 1's
    // column; for 5 the result is 1, so it sits on 4's row, to its right.
    if ((number - 1) % 3 == 0) {
        QVERIFY(here.y() > before.y());
        QCOMPARE(here.x(), swatch(1)->mapTo(m_picker.get(), QPoint()).x());
    } else {
        QCOMPARE(here.y(), before.y());
        QVERIFY(here.x() > before.x());
    }
    QVERIFY(!swatch(number)->geometry().intersects(swatch(number - 1)->geometry()));
}

void TestColourPicker::clickPicksAndCloses_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("index");
    for (int i = 1; i <= 15; ++i)
        QTest::addRow("swatch %d", i) << i << QString::number(i);
    // Swatch 16, the rainbow strip, emits RoomFormatting::RainbowIndex rather than a number.
    QTest::newRow("rainbow") << 16 << RoomFormatting::RainbowIndex;
}

void TestColourPicker::clickPicksAndCloses()
{
    QFETCH(int, number);
    QFETCH(QString, index);
    QSignalSpy picked(m_picker.get(), &ColourPicker::colourPicked);
    QTest::mouseClick(swatch(number), Qt::LeftButton);
    QCOMPARE(picked.count(), 1);
    // The signal's first argument is the index as a string.
    QCOMPARE(picked.first().first().toString(), index);
    QVERIFY(!m_picker->isVisible());
    // Whatever the picker offers, the room formatting takes.
    RoomFormatting formatting;
    QVERIFY(formatting.setColourIndex(index));
}

void TestColourPicker::escapeClosesWithoutAPick()
{
    QSignalSpy picked(m_picker.get(), &ColourPicker::colourPicked);
    QTest::keyClick(m_picker.get(), Qt::Key_Escape);
    QVERIFY(!m_picker->isVisible());
    QCOMPARE(picked.count(), 0);

    // The same window opens again and still picks.
    m_picker->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_picker.get()));
    QTest::mouseClick(swatch(4), Qt::LeftButton);
    QCOMPARE(picked.count(), 1);
}

void TestColourPicker::onlyACompleteClickPicks()
{
    QSignalSpy picked(m_picker.get(), &ColourPicker::colourPicked);
    // Pressed on a swatch and released away from it.
    QTest::mousePress(swatch(5), Qt::LeftButton);
    // The release falls outside the swatch, so no click completes.
    QTest::mouseRelease(swatch(5), Qt::LeftButton, {}, QPoint(-20, -20));
    // The right button, and the decoration labels.
    QTest::mouseClick(swatch(6), Qt::RightButton);
    for (QLabel *label : m_picker->findChildren<QLabel *>()) {
        // Only these two captions are clicked; the "Colour" caption is not.
        if (label->text() == u"Multi" || label->text() == u"Effect")
            QTest::mouseClick(label, Qt::LeftButton);
    }
    QCOMPARE(picked.count(), 0);
    QVERIFY(m_picker->isVisible());
}

void TestColourPicker::swatchEightIsNotItsPreview()
{
    // Swatch 8's fill, its preview colour and palette colour 8 are three different values.
    const QColor swatchFill = centrePixel(swatch(8));
    QCOMPARE(swatchFill, QColor(255, 255, 0));
    QCOMPARE(previewColour(u"8"_qs), QColor(255, 190, 0));
    QCOMPARE(QColor(paletteColour(8)), QColor(255, 190, 23));
}

void TestColourPicker::previewMatchesTheChatPaletteButForEight()
{
    // Every other number from 1 to 15 previews in exactly its palette colour.
    for (int i = 1; i <= 15; ++i) {
        if (i != 8)
            QCOMPARE(previewColour(QString::number(i)), QColor(paletteColour(qint16(i))));
    }
}

QTEST_MAIN(TestColourPicker)
#include "tst_colourpicker.moc"
