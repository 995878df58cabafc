/*
 * Turns a server's CASEMAPPING name into a mapping, and folds or compares names one UTF-16 unit at
 * a time through folded. Because every function here uses that same per-unit fold, two names are
 * the same exactly when their folded forms are equal.
 */
#include "casemapping.h"

namespace casemapping {

CaseMapping fromName(QStringView name, bool *known)
{
    if (known)
        *known = true;
    if (name == u"rfc1459")
        return CaseMapping::Rfc1459;
    if (name == u"strict-rfc1459")
        return CaseMapping::StrictRfc1459;
    if (name == u"ascii")
        return CaseMapping::Ascii;
    // An unknown name still returns the default; *known is reset to false only when a pointer was
    // given.
    if (known)
        *known = false;
    return CaseMapping::Rfc1459;
}

QString fold(QStringView text, CaseMapping mapping)
{
    QString result(text.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    for (const QChar c : text)
        *out++ = folded(c, mapping);
    return result;
}

bool sameName(QStringView a, QStringView b, CaseMapping mapping)
{
    // Folding keeps one unit per unit, so names of different lengths can never match.
    return a.size() == b.size() && startsWithName(a, b, mapping);
}

bool startsWithName(QStringView text, QStringView prefix, CaseMapping mapping)
{
    if (prefix.size() > text.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        if (folded(text[i], mapping) != folded(prefix[i], mapping))
            return false;
    }
    return true;
}

} // namespace casemapping
