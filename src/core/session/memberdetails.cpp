/*
 * Keeps details only for members that have an account or an away mark, keyed by the nick folded
 * under the current case mapping. Each setter creates an entry only when it adds something, and
 * dropWhenEmpty removes it once nothing is left, so a nullptr from find means nothing is known.
 */
#include "memberdetails.h"

namespace {

QString bounded(QStringView text)
{
    return text.left(MemberDetails::MaxTextLength).toString();
}

} // namespace

QString MemberDetails::key(const QString &nick) const
{
    return casemapping::fold(nick, m_caseMapping);
}

void MemberDetails::setCaseMapping(CaseMapping mapping)
{
    if (mapping == m_caseMapping)
        return;
    m_caseMapping = mapping;
    QHash<QString, Details> rekeyed;
    // The old keys are folded again; when two of them fold alike under the new mapping, only one
    // of their entries is kept.
    for (auto it = m_details.cbegin(); it != m_details.cend(); ++it)
        rekeyed.insert(key(it.key()), it.value());
    m_details = std::move(rekeyed);
}

const MemberDetails::Details *MemberDetails::find(const QString &nick) const
{
    const auto it = m_details.constFind(key(nick));
    return it == m_details.cend() ? nullptr : &*it;
}

void MemberDetails::setAccount(const QString &nick, QStringView account)
{
    auto it = m_details.find(key(nick));
    if (it == m_details.end()) {
        if (account.isEmpty())
            return;
        it = m_details.insert(key(nick), {});
    }
    it->account = bounded(account);
    dropWhenEmpty(it);
}

void MemberDetails::setAway(const QString &nick, bool away, QStringView reason)
{
    auto it = m_details.find(key(nick));
    if (it == m_details.end()) {
        if (!away)
            return;
        it = m_details.insert(key(nick), {});
    }
    it->away = away;
    // Clearing the away mark also clears the reason, so an old reason never shows.
    it->awayReason = away ? bounded(reason) : QString();
    dropWhenEmpty(it);
}

void MemberDetails::rename(const QString &from, const QString &to)
{
    const auto it = m_details.constFind(key(from));
    if (it == m_details.cend())
        return;
    // The details are copied before erase, which invalidates the iterator.
    const Details details = *it;
    m_details.erase(it);
    m_details.insert(key(to), details);
}

void MemberDetails::dropWhenEmpty(QHash<QString, Details>::iterator it)
{
    if (!it->away && it->account.isEmpty())
        m_details.erase(it);
}

QString MemberDetails::describe(const QString &nick) const
{
    const Details *details = find(nick);
    if (!details)
        return {};
    QStringList lines;
    if (!details->account.isEmpty())
        lines << u"Account: "_qs + details->account;
    if (details->away)
        lines << (details->awayReason.isEmpty() ? u"Away"_qs : u"Away: "_qs + details->awayReason);
    return lines.join(u'\n');
}
