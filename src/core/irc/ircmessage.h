#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

// One received line, parsed once: its IRCv3 tags (values unescaped), the sender's prefix split
// into nick, user and host, the command word and the parameters, numbered from 0. The last
// parameter knows whether it came after a ':' (trailing, blanks kept). No parameter holds a CR:
// servers end their lines with CR LF and the framer cuts at LF only. Parsing never fails and
// takes time linear in the line's length.
class IrcMessage
{
public:
    // Past this many parameters the rest of the line stays together as the last one.
    static constexpr qsizetype MaxParams = 32767;

    static IrcMessage parse(QStringView line);

    const QHash<QString, QString> &tags() const { return m_tags; }
    // The tag's value; empty for a tag without a value and for one the line does not carry.
    QString tag(const QString &key) const { return m_tags.value(key); }

    // The whole prefix without its ':'; empty when the line has none.
    const QString &prefix() const { return m_prefix; }
    // Empty for a server prefix (no "nick!" part).
    const QString &nick() const { return m_nick; }
    const QString &user() const { return m_user; }
    // The part after '@'; a server prefix is all host. Without '@' it repeats the user part.
    const QString &host() const { return m_host; }
    // "user@host" of the sender, or empty when the prefix lacks either part.
    QString userAtHost() const;
    const QString &command() const { return m_command; }

    const QStringList &params() const { return m_params; }
    qsizetype paramCount() const { return m_params.size(); }
    // The parameter at index, or empty past the end.
    QString param(qsizetype index) const { return m_params.value(index); }
    bool lastIsTrailing() const { return m_lastIsTrailing; }
    // The parameters from index on, joined with single blanks, as lines show them; empty when
    // index is negative or past the end.
    QString joinedFrom(qsizetype index) const;

private:
    void parseTags(QStringView section);
    void parsePrefix(QStringView prefix);
    void parseParams(QStringView rest);

    QHash<QString, QString> m_tags;
    QString m_prefix;
    QString m_nick;
    QString m_user;
    QString m_host;
    QString m_command;
    QStringList m_params;
    bool m_lastIsTrailing = false;
};
