#include "ircmessage.h"

#include <string_view>
#include <utility>

namespace {

// The cut at the first separator, as views into the source. Without a separator both halves are
// the whole source: a prefix with no blank after it is also read as the command.
std::pair<QStringView, QStringView> splitAtFirst(QStringView source, QChar separator)
{
    const qsizetype at = source.indexOf(separator);
    if (at < 0)
        return {source, source};
    return {source.left(at), source.mid(at + 1)};
}

QString withoutCr(QStringView text)
{
    QString copy = text.toString();
    copy.remove(u'\r');
    return copy;
}

// A tag value with its escapes undone: \: is ';', \s a blank, \\ a backslash, \r and \n the
// line ends; any other escaped character stands for itself and a lone final '\' is dropped.
QString unescapedTagValue(QStringView value)
{
    QString result;
    result.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\') {
            result += value[i];
            continue;
        }
        if (++i == value.size())
            break;
        static constexpr std::u16string_view escapes = u":srn";
        static constexpr std::u16string_view meanings = u"; \r\n";
        const size_t at = escapes.find(value[i].unicode());
        result += at == escapes.npos ? value[i] : QChar(meanings[at]);
    }
    return result;
}

} // namespace

IrcMessage IrcMessage::parse(QStringView line)
{
    // Runs for every line received: the line is walked through views and each field is copied
    // out once.
    IrcMessage message;
    QStringView rest = line;
    if (rest.startsWith(u'@')) {
        const qsizetype blank = rest.indexOf(u' ');
        message.parseTags(rest.mid(1, blank < 0 ? -1 : blank - 1));
        rest = blank < 0 ? QStringView() : rest.mid(blank + 1);
    }
    if (rest.startsWith(u':')) {
        const auto [prefix, remainder] = splitAtFirst(rest.mid(1), u' ');
        message.parsePrefix(prefix);
        rest = remainder;
    }
    const qsizetype blank = rest.indexOf(u' ');
    if (blank < 0) {
        // A command without parameters ("AWAY") ends the line, carriage return and all.
        message.m_command = withoutCr(rest);
        return message;
    }
    message.m_command = rest.left(blank).toString();
    message.parseParams(rest.mid(blank + 1));
    return message;
}

void IrcMessage::parseTags(QStringView section)
{
    for (const QStringView tag : QStringTokenizer(section, u';')) {
        const qsizetype equals = tag.indexOf(u'=');
        const QStringView key = equals < 0 ? tag : tag.left(equals);
        if (key.isEmpty())
            continue;
        m_tags.insert(key.toString(),
                      equals < 0 ? QString() : unescapedTagValue(tag.mid(equals + 1)));
    }
}

void IrcMessage::parsePrefix(QStringView prefix)
{
    m_prefix = prefix.toString();
    m_host = m_prefix;
    if (!prefix.contains(u'!'))
        return;
    const auto [nick, afterBang] = splitAtFirst(prefix, u'!');
    const auto [user, host] = splitAtFirst(afterBang, u'@');
    m_nick = nick.toString();
    m_user = user.toString();
    m_host = host.toString();
}

void IrcMessage::parseParams(QStringView rest)
{
    // Walk the parameters with an index instead of cutting copies of the remainder, so a line
    // with thousands of parameters stays linear. A blank never separates nothing: two in a row
    // give an empty parameter, and a blank at the end one empty last parameter.
    m_params.reserve(4);
    qsizetype pos = 0;
    const qsizetype size = rest.size();
    for (;;) {
        if (pos < size && rest[pos] == u':') {
            m_params.append(withoutCr(rest.mid(pos + 1)));
            m_lastIsTrailing = true;
            return;
        }
        const qsizetype next = rest.indexOf(u' ', pos);
        if (next < 0 || m_params.size() == MaxParams - 1) {
            m_params.append(withoutCr(rest.mid(pos)));
            return;
        }
        m_params.append(withoutCr(rest.mid(pos, next - pos)));
        pos = next + 1;
    }
}

QString IrcMessage::joinedFrom(qsizetype index) const
{
    if (index < 0 || index >= m_params.size())
        return {};
    qsizetype length = m_params.size() - index - 1;
    for (qsizetype i = index; i < m_params.size(); ++i)
        length += m_params[i].size();
    QString joined;
    joined.reserve(length);
    for (qsizetype i = index; i < m_params.size(); ++i) {
        if (i > index)
            joined += u' ';
        joined += m_params[i];
    }
    return joined;
}

QString IrcMessage::userAtHost() const
{
    // Without its '@' the prefix names no host: the fields then repeat the user part.
    const qsizetype bang = m_prefix.indexOf(u'!');
    if (bang < 0 || m_prefix.indexOf(u'@', bang) < 0)
        return {};
    if (m_user.isEmpty() || m_host.isEmpty())
        return {};
    return m_user + u'@' + m_host;
}
