#include "capnegotiation.h"

#include "outgoingline.h"

namespace {

bool sameWord(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// True when a capability list names "sasl" with PLAIN among its mechanisms, or with no
// mechanisms given (a server that lists none takes any and says no when it must).
bool offersPlain(QStringView list)
{
    for (const QStringView token : list.tokenize(u' ', Qt::SkipEmptyParts)) {
        if (sameWord(token, u"sasl"))
            return true;
        if (!token.startsWith(u"sasl=", Qt::CaseInsensitive))
            continue;
        for (const QStringView mechanism : token.mid(5).tokenize(u','))
            if (sameWord(mechanism, u"PLAIN"))
                return true;
    }
    return false;
}

// True when a capability list names capability, with or without a value.
bool namesCapability(QStringView list, QStringView capability)
{
    for (const QStringView token : list.tokenize(u' ', Qt::SkipEmptyParts))
        if (sameWord(token.left(token.indexOf(u'=')), capability))
            return true;
    return false;
}

} // namespace

const QStringList CapNegotiation::Wanted = {
    u"multi-prefix"_qs, u"away-notify"_qs,    u"server-time"_qs,   u"batch"_qs,  u"message-tags"_qs,
    u"cap-notify"_qs,   u"account-notify"_qs, u"extended-join"_qs, u"chghost"_qs};

CapNegotiation::CapNegotiation(QObject *parent) : QObject(parent), m_timer(this)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CapNegotiation::timedOut);
}

void CapNegotiation::start(const QString &nick, const QString &password)
{
    stop();
    m_state = State::AwaitingList;
    m_nick = nick;
    m_password = password;
    m_timer.start(m_timeout);
    emit lineToSend(irc::line(u"CAP", {u"LS", u"302"}));
}

void CapNegotiation::stop()
{
    m_timer.stop();
    m_state = State::Idle;
    m_plainOffered = false;
    m_offered.clear();
    m_requested.clear();
    m_awaitingAnswer.clear();
    m_nick.clear();
    m_password.clear();
    if (!m_enabled.isEmpty()) {
        m_enabled.clear();
        emit capabilitiesChanged();
    }
}

bool CapNegotiation::isEnabled(QStringView capability) const
{
    return m_enabled.contains(capability, Qt::CaseInsensitive);
}

bool CapNegotiation::handle(const IrcMessage &line)
{
    const QString &command = line.command();
    if (sameWord(command, u"CAP")) {
        capReply(line);
        return true;
    }
    if (m_state == State::Idle)
        return false;
    if (sameWord(command, u"AUTHENTICATE")) {
        challenge(line);
        return true;
    }
    if (command == u"421" || command == u"451")
        return refusedCommand(line);
    if (command.size() == 3 && command.startsWith(u"90") && command[2] >= u'3' &&
        command[2] <= u'8') {
        verdict(command);
        return false;
    }
    // Welcomed: the server registered without waiting, so it took no part in CAP.
    if (command == u"001")
        finish(Outcome::NotOffered, false);
    return false;
}

void CapNegotiation::capReply(const IrcMessage &line)
{
    const QString subcommand = line.param(1);
    const QString list = line.joinedFrom(2);
    if (sameWord(subcommand, u"LS") && m_state == State::AwaitingList) {
        listReply(line);
    } else if (sameWord(subcommand, u"ACK")) {
        acknowledged(list);
        if (m_state != State::AwaitingAck)
            return;
        if (!m_requested.contains(u"sasl") || !isEnabled(u"sasl")) {
            finish(Outcome::NotOffered, true);
            return;
        }
        m_state = State::AwaitingChallenge;
        emit lineToSend(irc::line(u"AUTHENTICATE", {u"PLAIN"}));
    } else if (sameWord(subcommand, u"NAK")) {
        forgetRequest(list);
        if (m_state == State::AwaitingAck)
            refusedRequest();
    } else if (sameWord(subcommand, u"NEW")) {
        offeredLater(list);
    } else if (sameWord(subcommand, u"DEL")) {
        withdrawn(list);
    }
    // Anything else (a reply out of turn, nonsense) changes nothing.
}

// The server refuses a request as a whole. Signing in matters most: when the refused request
// held more than "sasl", "sasl" is asked for once more alone.
void CapNegotiation::refusedRequest()
{
    const bool withSasl = m_requested.contains(u"sasl");
    if (withSasl && m_requested.size() > 1) {
        m_requested = {u"sasl"_qs};
        request(m_requested);
        return;
    }
    finish(withSasl ? Outcome::Refused : Outcome::NotOffered, true);
}

// "CAP * LS * :a b" announces more lines to come; "CAP * LS :c d" is the last one.
void CapNegotiation::listReply(const IrcMessage &line)
{
    const bool more = line.paramCount() >= 4 && line.param(2) == u"*";
    const QString list = line.joinedFrom(more ? 3 : 2);
    if (offersPlain(list))
        m_plainOffered = true;
    for (const QString &wanted : Wanted)
        if (!m_offered.contains(wanted) && namesCapability(list, wanted))
            m_offered << wanted;
    if (more)
        return;
    m_requested = m_offered;
    if (m_plainOffered && !m_password.isEmpty())
        m_requested << u"sasl"_qs;
    if (m_requested.isEmpty()) {
        finish(Outcome::NotOffered, true);
        return;
    }
    m_state = State::AwaitingAck;
    request(m_requested);
}

void CapNegotiation::request(const QStringList &capabilities)
{
    for (const QString &capability : capabilities)
        if (!m_awaitingAnswer.contains(capability))
            m_awaitingAnswer << capability;
    emit lineToSend(irc::lineWithTrailing(u"CAP", {u"REQ"}, capabilities.join(u' ')));
}

void CapNegotiation::forgetRequest(QStringView list)
{
    for (const QStringView token : list.tokenize(u' ', Qt::SkipEmptyParts))
        m_awaitingAnswer.removeIf([token](const QString &name) { return sameWord(name, token); });
}

// "CAP * ACK :a -b": a is on, b is off. Only what this program asked for is turned on, so an
// acknowledgement nobody asked for enables nothing.
void CapNegotiation::acknowledged(QStringView list)
{
    for (QStringView token : list.tokenize(u' ', Qt::SkipEmptyParts)) {
        while (!token.isEmpty() && (token.front() == u'~' || token.front() == u'='))
            token = token.sliced(1);
        const bool off = token.startsWith(u'-');
        const QStringView name = off ? token.sliced(1) : token;
        const bool asked = m_awaitingAnswer.removeIf(
                               [name](const QString &known) { return sameWord(known, name); }) > 0;
        if (off || asked)
            setEnabled(name, !off);
    }
}

void CapNegotiation::offeredLater(QStringView list)
{
    QStringList request;
    for (const QString &wanted : Wanted)
        if (!isEnabled(wanted) && namesCapability(list, wanted))
            request << wanted;
    if (!request.isEmpty())
        this->request(request);
}

void CapNegotiation::withdrawn(QStringView list)
{
    for (const QStringView token : list.tokenize(u' ', Qt::SkipEmptyParts))
        setEnabled(token, false);
}

void CapNegotiation::setEnabled(QStringView token, bool on)
{
    // "name=value" names name.
    const QStringView name = token.left(token.indexOf(u'='));
    if (!Wanted.contains(name, Qt::CaseInsensitive) && !sameWord(name, u"sasl"))
        return;
    if (isEnabled(name) == on)
        return;
    if (on)
        m_enabled << name.toString().toLower();
    else
        m_enabled.removeIf([name](const QString &known) { return sameWord(known, name); });
    emit capabilitiesChanged();
}

void CapNegotiation::challenge(const IrcMessage &line)
{
    if (m_state == State::AwaitingChallenge && line.joinedFrom(0) == u"+") {
        m_state = State::AwaitingVerdict;
        for (const QString &response : plainResponse(m_nick, m_password))
            emit lineToSend(response);
        return;
    }
    // A challenge PLAIN does not have, or one that was not asked for: give up on SASL.
    if (m_state == State::AwaitingChallenge || m_state == State::AwaitingVerdict) {
        emit lineToSend(irc::line(u"AUTHENTICATE", {u"*"}));
        finish(Outcome::Refused, true);
    }
}

// "421 nick CAP :Unknown command": a server without CAP, which registers on NICK and USER as
// it always did. The same for AUTHENTICATE ends the attempt at SASL.
bool CapNegotiation::refusedCommand(const IrcMessage &line)
{
    const QString refused = line.param(1);
    if (sameWord(refused, u"CAP")) {
        finish(Outcome::NotOffered, false);
        return true;
    }
    if (sameWord(refused, u"AUTHENTICATE")) {
        finish(Outcome::Refused, true);
        return true;
    }
    return false;
}

void CapNegotiation::verdict(const QString &numeric)
{
    // Only an answer to the credentials just sent signs the user in.
    const bool accepted = numeric == u"903" && m_state == State::AwaitingVerdict;
    finish(accepted ? Outcome::Authenticated : Outcome::Refused, true);
}

void CapNegotiation::timedOut()
{
    if (m_state != State::Idle)
        finish(Outcome::TimedOut, true);
}

void CapNegotiation::finish(Outcome outcome, bool releaseRegistration)
{
    // The negotiation is over; what the server enabled stays on for the connection.
    m_timer.stop();
    m_state = State::Idle;
    m_offered.clear();
    m_requested.clear();
    m_nick.clear();
    m_password.clear();
    if (releaseRegistration)
        emit lineToSend(irc::line(u"CAP", {u"END"}));
    emit finished(outcome);
}

QStringList CapNegotiation::plainResponse(const QString &nick, const QString &password)
{
    const QByteArray credentials = '\0' + nick.toUtf8() + '\0' + password.toUtf8();
    const QByteArray encoded = credentials.toBase64();
    QStringList lines;
    for (qsizetype at = 0; at < encoded.size(); at += ChunkBytes)
        lines << irc::line(u"AUTHENTICATE", {QString::fromLatin1(encoded.mid(at, ChunkBytes))});
    if (encoded.size() % ChunkBytes == 0)
        lines << irc::line(u"AUTHENTICATE", {u"+"});
    return lines;
}
