/*
 * Assembles outgoing lines in two passes over the same words. The first pass checks the command
 * word and each middle parameter and sums the size; the second writes into a string reserved to
 * that size. line and lineFromList add the colon only when the last parameter needs it, while
 * lineWithTrailing always adds it.
 */
#include "outgoingline.h"

#include <span>

namespace irc {

namespace {

bool isMiddleWord(QStringView word)
{
    return !word.isEmpty() && !word.startsWith(u':') && !word.contains(u' ');
}

bool needsColon(QStringView last)
{
    return last.isEmpty() || last.startsWith(u':') || last.contains(u' ');
}

QString assemble(QStringView command, std::span<const QStringView> middle, const QStringView *last,
                 bool colon)
{
    if (!isMiddleWord(command))
        return {};
    // Two extra characters for the blank and a possible colon. For example, "PRIVMSG", {"#r"},
    // "hi" reserves 7 + 3 + 4 = 14 before writing the 14 characters of "PRIVMSG #r :hi".
    qsizetype size = command.size() + (last ? last->size() + 2 : 0);
    for (const QStringView word : middle) {
        if (!isMiddleWord(word))
            return {};
        size += word.size() + 1;
    }
    QString out;
    out.reserve(size);
    out += command;
    for (const QStringView word : middle) {
        out += u' ';
        out += word;
    }
    if (last) {
        out += u' ';
        if (colon)
            out += u':';
        out += *last;
    }
    return out;
}

} // namespace

QString line(QStringView command, std::initializer_list<QStringView> params)
{
    if (params.size() == 0)
        return assemble(command, {}, nullptr, false);
    const std::span<const QStringView> all(params.begin(), params.size());
    // The final parameter becomes the trailing one, and all the others must pass as middle words.
    return assemble(command, all.first(all.size() - 1), &all.back(), needsColon(all.back()));
}

QString lineFromList(QStringView command, const QList<QStringView> &params)
{
    if (params.isEmpty())
        return assemble(command, {}, nullptr, false);
    const std::span<const QStringView> all(params.constData(), size_t(params.size()));
    return assemble(command, all.first(all.size() - 1), &all.back(), needsColon(all.back()));
}

QString lineWithTrailing(QStringView command, std::initializer_list<QStringView> middle,
                         QStringView trailing)
{
    return assemble(command, {middle.begin(), middle.size()}, &trailing, true);
}

} // namespace irc
