#include "memberranks.h"

namespace {

// The signs out of held that order names, in its order.
QString ordered(QStringView held, QStringView order)
{
    QString signs;
    for (const QChar sign : order) {
        if (held.contains(sign))
            signs += sign;
    }
    return signs;
}

} // namespace

void MemberRanks::setCaseMapping(CaseMapping mapping)
{
    if (mapping == m_caseMapping)
        return;
    m_caseMapping = mapping;
    QHash<QString, QString> rekeyed;
    for (auto it = m_signs.cbegin(); it != m_signs.cend(); ++it)
        rekeyed.insert(casemapping::fold(it.key(), mapping), it.value());
    m_signs = std::move(rekeyed);
}

QString MemberRanks::entryOf(const QString &nick) const
{
    const QString signs = signsOf(nick);
    return signs.isEmpty() ? nick : signs.front() + nick;
}

void MemberRanks::set(const QString &nick, QStringView signs, QStringView order)
{
    m_signs.insert(key(nick), ordered(signs, order));
}

void MemberRanks::add(const QString &nick, QChar sign, QStringView order)
{
    QString &signs = m_signs[key(nick)];
    signs = ordered(QString(signs + sign), order);
}

void MemberRanks::remove(const QString &nick, QChar sign)
{
    const auto it = m_signs.find(key(nick));
    if (it != m_signs.end())
        it->remove(sign);
}

void MemberRanks::rename(const QString &from, const QString &to)
{
    const QString signs = m_signs.take(key(from));
    m_signs.insert(key(to), signs);
}
