/*
 * Stores each member's rank signs in a hash keyed by the nick folded under the current case
 * mapping. The signs are kept in the server's PREFIX order, so the first sign is the one the list
 * shows. ordered filters and sorts the signs by walking order, which drops signs that order does
 * not name and repeats of a sign.
 */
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

QString MemberRanks::key(const QString &nick) const
{
    // Most nicks fold to themselves: they are their own key, without a copy.
    for (const QChar c : nick) {
        // Example under rfc1459: "bob" folds to itself and is returned as it is; "Bob" differs at
        // its first character, so it is folded as a whole.
        if (casemapping::folded(c, m_caseMapping) != c.unicode())
            return casemapping::fold(nick, m_caseMapping);
    }
    return nick;
}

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

QString MemberRanks::list(const QString &nick, QStringView signs, QStringView order, QString *entry)
{
    // A single sign that order names needs no sorting, which is the usual case in a names reply.
    const QString held = signs.size() == 1 && order.contains(signs.front()) ? signs.toString()
                                                                            : ordered(signs, order);
    *entry = held.isEmpty() ? nick : held.front() + nick;
    const QString nickKey = key(nick);
    const auto it = m_signs.find(nickKey);
    if (it == m_signs.end()) {
        m_signs.insert(nickKey, held);
        return {};
    }
    const QString before = it->isEmpty() ? nick : it->front() + nick;
    *it = held;
    return before;
}

void MemberRanks::add(const QString &nick, QChar sign, QStringView order)
{
    QString &signs = m_signs[key(nick)];
    // Example with order "~&@%+": "+" gaining "@" becomes "@+"; "+" gaining "+" again stays "+".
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
