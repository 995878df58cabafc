/*
 * Checks and stores the user's colour choice, builds the code characters written before a sent
 * message, and maps a colour index to the colour its preview shows. pickableNumber is the one
 * check behind both the setter and the preview.
 */
#include "roomformatting.h"

#include "formatcodes.h"

#include <array>

namespace {
constexpr std::array<QRgb, 15> kPreview = {
    qRgb(0, 0, 0),     qRgb(0, 0, 170),   qRgb(0, 140, 0),   qRgb(255, 0, 0),  qRgb(127, 0, 0),
    qRgb(127, 0, 127), qRgb(255, 127, 0), qRgb(255, 190, 0), qRgb(0, 255, 0),  qRgb(0, 148, 144),
    qRgb(0, 255, 255), qRgb(0, 0, 255),   qRgb(230, 0, 255), qRgb(92, 92, 92), qRgb(184, 184, 184),
};

// The number of a pickable index, 0 for any other text.
int pickableNumber(const QString &index)
{
    // Returning 0 doubles as the refusal, since 0 is not pickable; a leading zero is refused, so
    // "05" and "0" both fail.
    if (index.isEmpty() || index.size() > 2 || index.front() == u'0')
        return 0;
    for (QChar c : index) {
        if (c < u'0' || c > u'9')
            return 0;
    }
    const int number = index.toInt();
    return number <= 15 ? number : 0;
}
} // namespace

bool isPickableColourIndex(const QString &index)
{
    return pickableNumber(index) != 0;
}

bool RoomFormatting::setColourIndex(const QString &index)
{
    if (index != RainbowIndex && !isPickableColourIndex(index))
        return false;
    m_colourIndex = index;
    m_colourChosen = true;
    return true;
}

QString RoomFormatting::sentColourPrefix() const
{
    if (!m_colourChosen || isRainbow())
        return {};
    // Index "5" sends the colour code followed by "05".
    return FormatCode::Colour + m_colourIndex.rightJustified(2, u'0');
}

QString RoomFormatting::boldPrefix() const
{
    return m_bold ? QString(FormatCode::Bold) : QString();
}

QString RoomFormatting::underlinePrefix() const
{
    return m_underline ? QString(FormatCode::Underline) : QString();
}

QColor previewColour(const QString &index)
{
    if (index == RoomFormatting::RainbowIndex)
        return QColor(kPreview[0]);
    const int number = pickableNumber(index);
    // Index n sits at kPreview[n - 1]: "1" is black, "15" the light grey.
    return number == 0 ? QColor() : QColor(kPreview[size_t(number - 1)]);
}
