#include "serverfacts.h"

#include "ircmessage.h"

namespace {

constexpr QStringView kDefaultRankModes = u"qaohv";
constexpr QStringView kDefaultRankSigns = u"~&@%+";
constexpr QStringView kDefaultRoomTypes = u"#&";
// The room modes every server family has, for the lines before a server lists its own.
constexpr QStringView kDefaultRoomModes = u"beI,k,l,imnpst";

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// A value with each "\xHH" turned into the character it codes; anything else stays as it is.
QString unescapedValue(QStringView value)
{
    QString result;
    result.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\' && i + 3 < value.size() && value[i + 1] == u'x') {
            const int high = hexDigit(value[i + 2]);
            const int low = hexDigit(value[i + 3]);
            if (high >= 0 && low >= 0) {
                result += QChar(char16_t(high * 16 + low));
                i += 3;
                continue;
            }
        }
        result += value[i];
    }
    return result;
}

} // namespace

void ServerFacts::reset()
{
    for (const QStringView key :
         {u"PREFIX", u"CHANMODES", u"CHANTYPES", u"CASEMAPPING", u"NICKLEN", u"NETWORK"})
        resetFact(key);
}

void ServerFacts::resetFact(QStringView key)
{
    if (key == u"PREFIX") {
        m_rankModes = kDefaultRankModes.toString();
        m_rankSigns = kDefaultRankSigns.toString();
    } else if (key == u"CHANMODES") {
        m_roomModes = kDefaultRoomModes.toString().split(u',');
    } else if (key == u"CHANTYPES") {
        m_roomTypes = kDefaultRoomTypes.toString();
    } else if (key == u"CASEMAPPING") {
        m_caseMapping = CaseMapping::Rfc1459;
    } else if (key == u"NICKLEN") {
        m_nickLength = 0;
    } else if (key == u"NETWORK") {
        m_network.clear();
    }
}

void ServerFacts::noteSupport(const IrcMessage &message)
{
    const qsizetype end = message.paramCount() - (message.lastIsTrailing() ? 1 : 0);
    for (qsizetype i = 1; i < end; ++i)
        applyToken(message.params()[i]);
}

void ServerFacts::applyToken(QStringView token)
{
    if (token.startsWith(u'-')) {
        resetFact(token.mid(1));
        return;
    }
    const qsizetype equals = token.indexOf(u'=');
    const QStringView key = equals < 0 ? token : token.left(equals);
    const QStringView escaped = equals < 0 ? QStringView() : token.mid(equals + 1);
    // Escapes only shorten a value: a value too long now is too long unescaped as well.
    if (escaped.size() > MaxValueLength * 4)
        return;
    const QString value = unescapedValue(escaped);
    if (value.size() > MaxValueLength)
        return;
    if (key == u"PREFIX")
        setPrefix(value);
    else if (key == u"CHANMODES")
        setRoomModes(value);
    else if (key == u"CHANTYPES")
        m_roomTypes = value;
    else if (key == u"CASEMAPPING")
        m_caseMapping = casemapping::fromName(value);
    else if (key == u"NICKLEN")
        setNickLength(value);
    else if (key == u"NETWORK")
        m_network = value;
}

void ServerFacts::setPrefix(QStringView value)
{
    // "(modes)signs" with one sign per mode; "PREFIX=" alone: no ranks at all.
    if (value.isEmpty()) {
        m_rankModes.clear();
        m_rankSigns.clear();
        return;
    }
    const qsizetype close = value.indexOf(u')');
    if (!value.startsWith(u'(') || close < 0)
        return;
    const QStringView modes = value.sliced(1, close - 1);
    const QStringView signs = value.sliced(close + 1);
    if (modes.size() != signs.size() || modes.size() > MaxRanks)
        return;
    m_rankModes = modes.toString();
    m_rankSigns = signs.toString();
}

void ServerFacts::setRoomModes(QStringView value)
{
    // Four kinds at least; kinds a later protocol adds after them are not ours to read.
    QStringList kinds = value.toString().split(u',');
    if (kinds.size() < 4)
        return;
    kinds.resize(4);
    m_roomModes = kinds;
}

void ServerFacts::setNickLength(QStringView value)
{
    bool ok = false;
    const int length = value.toInt(&ok);
    if (ok && length > 0)
        m_nickLength = length;
}
