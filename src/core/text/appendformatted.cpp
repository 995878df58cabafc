#include "appendformatted.h"

#include "chatbuffer.h"
#include "formatscan.h"
#include "ircstyle.h"

#include <QTime>

namespace {

const QString &ownTimeMark()
{
    static const QString mark = ircstyle::colour(14) + u'[';
    return mark;
}

// "[HH:MM] " in the notices' colour, the rest of the line as if it started there.
QString arrivalStamped(QStringView text)
{
    QString line =
        ircstyle::colour(6) + QTime::currentTime().toString(u"[HH:mm]") + FormatCode::Plain + u' ';
    return line.append(text);
}

// The view and its log are always given the same line, but for the view's stamp.
void appendLine(ChatBuffer &view, QStringView text)
{
    if (LineLog *log = view.log())
        log->write(text);
    // One scratch line reused for every call: appending never allocates per run.
    static FormattedLine scratch;
    if (view.isStamped() && !text.startsWith(ownTimeMark()))
        scanFormatted(arrivalStamped(text), scratch);
    else
        scanFormatted(text, scratch);
    view.appendLine(scratch, view.basePointSize());
}

} // namespace

bool appendFormatted(ChatBuffer &view, QStringView text)
{
    if (text.isEmpty())
        return true;
    if (text.size() <= LongestFormattedLine) {
        appendLine(view, text);
        return true;
    }
    qsizetype cut = LongestFormattedLine;
    if (text[cut - 1].isHighSurrogate())
        --cut;
    appendLine(view, text.first(cut));
    appendLine(view,
               ircstyle::colour(4) + QStringLiteral(" *** The line above was too long: its last %1 "
                                                    "characters are not shown.")
                                         .arg(text.size() - cut));
    return false;
}

QString withOwnTime(QStringView stamp, QStringView text)
{
    QString line = ownTimeMark();
    return line.append(stamp.mid(1)).append(text);
}
