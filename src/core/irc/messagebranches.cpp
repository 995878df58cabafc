#include "messagebranches.h"

#include "text/blanks.h"
#include "text/casemapping.h"

#include "branchcontext.h"
#include "commands.h"
#include "outgoingline.h"
#include "servicesreplies.h"
#include "sessionpresenter.h"
#include "text/appendformatted.h"
#include "text/chatbuffer.h"
#include "text/displaysafety.h"
#include "text/formatcodes.h"
#include "text/formatscan.h"
#include "text/ircstyle.h"
#include "text/mentiondetector.h"
#include "text/timeconversion.h"

#include <QDateTime>

using namespace ircstyle;
using displaysafety::isolated;
using displaysafety::shownNick;

namespace {

const QString kActionKeyword = ctcp + u"ACTION"_qs;

// "\x01ACTION ...\x01": the first seven characters, blanks trimmed, are the action keyword.
bool isAction(const QString &text)
{
    return blanksTrimmedView(QStringView(text).left(7)) == kActionKeyword;
}

// The action's text without "\x01ACTION" and without its closing \x01 when it has one; the
// blank after ACTION stays.
QString actionText(const QString &text)
{
    const qsizetype closing = text.size() > 7 && text.endsWith(FormatCode::Ctcp) ? 1 : 0;
    return text.mid(7, std::max<qsizetype>(0, text.size() - 7 - closing));
}

qsizetype utf8Length(QStringView text)
{
    qsizetype bytes = 0;
    for (const QChar c : text)
        bytes += c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 ? 2 : c.isSurrogate() ? 2 : 3;
    return bytes;
}

bool isCtcp(const QString &text)
{
    return text.startsWith(FormatCode::Ctcp) && text.endsWith(FormatCode::Ctcp);
}

// A message as a view shows it: the sender, as shownNick made it, in bold purple, the text in
// black, each confined to its own place in the line.
QString saidBy(const QString &shownSender, const QString &text)
{
    // Made once, and the line in one allocation: this runs for every message of a busy room.
    static const QString before = bold + colour(6) + u" < "_qs;
    static const QString after = u" > "_qs + paddedColour(1) + bold;
    QString line;
    const QString said = isolated(text);
    line.reserve(before.size() + shownSender.size() + after.size() + said.size());
    line.append(before).append(shownSender).append(after).append(said);
    return line;
}

} // namespace

QString MessageBranches::stamped(const QString &text) const
{
    const QString stamp = m_context.replayStamp();
    return stamp.isEmpty() ? text : withOwnTime(stamp, text);
}

void MessageBranches::ping(const IrcMessage &line)
{
    m_context.link().sendOrDrop(irc::lineWithTrailing(u"PONG", {}, line.param(0)));
}

void MessageBranches::notice(const IrcMessage &line)
{
    // Anyone can send a notice: except the services' NickServ's and the server's, each names
    // its sender, and only NickServ's drive the identification.
    const bool fromNickServ = isFromNickServ(line);
    const QString sender = fromNickServ || line.nick().isEmpty()
                               ? QString()
                               : u" from "_qs + bold + shownNick(line.nick()) + bold;
    const QString text =
        fromNickServ ? withoutRepeatedPassword(line.joinedFrom(1)) : line.joinedFrom(1);
    appendFormatted(m_context.room().buffer(), stamped(colour(6) + u"*** Notice"_qs + sender +
                                                       u", "_qs + colour(2) + isolated(text)));
    if (fromNickServ)
        identifyFlow(line);
}

bool MessageBranches::isFromNickServ(const IrcMessage &line)
{
    return m_context.servicesRoute().isFromNickServ(line, m_context.serverFacts().caseMapping());
}

void MessageBranches::identifyFlow(const IrcMessage &line)
{
    SessionVariables &vars = m_context.variables();
    SessionPresenter &presenter = m_context.presenter();
    const bool toUser = m_context.isMe(line.param(0));
    switch (servicesReply(line.joinedFrom(1), toUser, vars.ownNick())) {
    case ServicesReply::RegisteredNickPrompt:
        if (!vars.password().isEmpty()) {
            // The login password identifies once per session.
            m_context.link().sendOrDrop(commands::identify(vars.password()));
            vars.forgetPassword();
            return;
        }
        presenter.setAwaitingIdentification(true);
        presenter.showPasswordDialog(QString());
        break;
    case ServicesReply::Identified:
        presenter.setAwaitingIdentification(false);
        presenter.showChannelWindow();
        break;
    case ServicesReply::WrongPassword:
        presenter.setAwaitingIdentification(true);
        presenter.showPasswordDialog(QString());
        break;
    case ServicesReply::Registered:
        // Registering identifies the nick: the room is open to it.
        presenter.setAwaitingIdentification(false);
        break;
    case ServicesReply::Dropped:
        // Nothing is left for a password to identify.
        vars.forgetPassword();
        break;
    case ServicesReply::Other:
        break;
    }
}

void MessageBranches::privmsg(const IrcMessage &line)
{
    const QString text = line.joinedFrom(1);
    const QString sender = line.nick();
    answerCtcp(text, sender);
    const QString target = line.param(0);
    if (m_context.isRoomName(target) && m_context.isAboutUnknownRoom()) {
        const bool action = isAction(text);
        m_context.showOtherRoomLine(target, stamped(action ? colour(6) + u' ' + shownNick(sender) +
                                                                 isolated(actionText(text))
                                                           : saidBy(shownNick(sender), text)));
    } else if (m_context.isRoomName(target))
        roomMessage(text, sender);
    else
        privateMessage(line, sender);
}

void MessageBranches::answerCtcp(const QString &text, const QString &sender)
{
    // A line without a prefix, or from a server (no "nick!" part), has no one to answer; the
    // notice would go out with an empty target.
    if (sender.isEmpty() || !isCtcp(text) || text.size() < 2)
        return;
    const QString &nick = m_context.variables().ownNick();
    const QStringView request = QStringView(text).mid(1, text.size() - 2);
    // Only the VERSION answer carries its closing CTCP code.
    QString answer;
    if (request == u"VERSION")
        answer = u"VERSION Velmora Messenger Ver 1.0"_qs + ctcp;
    else if (request == u"USERINFO")
        answer = u"USERINFO "_qs + nick;
    else if (request == u"CLIENTINFO")
        answer = u"CLIENTINFO "_qs + nick + u" is Using Orvane IRC Messenger"_qs;
    else if (request == u"TIME")
        answer = u"TIME "_qs + formatTimeStamp(QDateTime::currentDateTime());
    else if (request == u"WHICHVER")
        answer = u"Orvane-Msn Ver 1.04"_qs;
    else if (request == u"PING" || request.startsWith(u"PING "))
        answer = request.toString() + ctcp; // the argument comes back as it came, for timing
    else
        return;
    const QString asker = casemapping::fold(sender, m_context.serverFacts().caseMapping());
    if (m_context.ctcpReplyLimiter().allow(asker))
        m_context.link().sendOrDrop(irc::lineWithTrailing(u"Notice", {sender}, ctcp + answer));
}

void MessageBranches::roomMessage(const QString &text, const QString &sender)
{
    m_context.nickCompletion().noteSpeaker(sender);
    ChatBuffer &view = m_context.room().buffer();
    const int line = view.lineCount();
    const bool action = isAction(text);
    const QString said = action ? actionText(text) : text;
    const QString shownSender = shownNick(sender);
    if (action)
        appendFormatted(view, stamped(colour(6) + u' ' + shownSender + isolated(said)));
    else
        appendFormatted(view, stamped(saidBy(shownSender, said)));
    noteMention(line, sender, shownSender, said, action);
}

void MessageBranches::noteMention(int line, const QString &sender, const QString &shownSender,
                                  const QString &said, bool action)
{
    const QString &nick = m_context.variables().ownNick();
    const CaseMapping mapping = m_context.serverFacts().caseMapping();
    // The user's own lines never count, even when a server echoes them back.
    ChatBuffer &view = m_context.room().buffer();
    if (mentions::sameNick(sender, nick, mapping) || line >= view.lineCount())
        return;
    // The line as stored has lost its formatting codes already; only what was said is searched,
    // after " < sender > " or the action's " sender".
    const qsizetype saidFrom =
        m_context.replayStamp().size() + utf8Length(shownSender) + (action ? 1 : 6);
    if (!mentions::containsNick(view.lineUtf8(line), nick, saidFrom, mapping))
        return;
    view.highlightLine(line);
    // An action reads as a sentence about its sender: "Ann waves at alice".
    m_context.presenter().mentioned(m_context.room(), sender,
                                    scanFormatted(action ? sender + said : said).text);
}

// A partner who is a member of the room has their account, if any, in the window's heading.
void MessageBranches::showPartnerAccount(int slot, const QString &partner)
{
    RoomList &rooms = m_context.rooms();
    Room *room = nullptr;
    for (int i = 0; i < rooms.count() && !room; ++i) {
        if (rooms.at(i).ranks().contains(partner))
            room = &rooms.at(i);
    }
    if (!room)
        return;
    const MemberDetails::Details *details = room->details().find(partner);
    const QString account = details ? details->account : QString();
    ConversationTable &table = m_context.conversations();
    if (table.setPartnerAccount(slot, account))
        m_context.presenter().setConversationAccount(slot, account);
}

void MessageBranches::privateMessage(const IrcMessage &line, const QString &sender)
{
    ConversationTable &table = m_context.conversations();
    SessionPresenter &presenter = m_context.presenter();
    QString message = line.joinedFrom(1);
    const bool action = isAction(message);
    if (action)
        message = colour(6) + bold + u"*** "_qs + actionText(message);

    // A refused newcomer gets no slot; with every slot held the line goes to the first window.
    const int held = table.findSlot(sender);
    const int free = held >= 0 ? -1 : table.firstFreeSlot();
    if (m_context.refusesNewPrivates() && held < 0 && free >= 0)
        return;
    const int slot = held >= 0 ? held : std::max(0, free);

    // Only a line that is shown takes a slot (and so a log): refused senders and bare CTCP
    // requests cannot use up the table or fill the disk with empty logs.
    // Whatever state the window is in: a minimized window is still read, and logged.
    if (m_context.blockedNicks().isBlocked(sender))
        return;
    // Other CTCP requests never reach the window; actions do.
    if (!action && isCtcp(line.joinedFrom(1)))
        return;
    const SessionPresenter::ConversationWindowState state = presenter.conversationWindowState(slot);
    if (held < 0 && free >= 0)
        table.claim(free, sender);
    if (!state.minimized && !state.visible) {
        table.setCaption(slot, sender);
        presenter.openConversationWindow(slot, sender);
    }
    presenter.flashConversationWindow(slot);
    ChatBuffer &view = table.view(slot);
    if (held >= 0 || free >= 0) {
        showPartnerAccount(slot, sender);
        const QString address = line.userAtHost();
        if (QString before; table.notePartnerAddress(slot, address, &before)) {
            // Someone else may have taken the nick: the user sees it before reading on.
            const QString shown = shownNick(sender);
            appendFormatted(view, bold + colour(4) + u"*** "_qs + shown + bold + u" is now "_qs +
                                      shown + u'!' + isolated(table.partnerAddress(slot)) +
                                      u" (was "_qs + shown + u'!' + isolated(before) + u')');
        }
        appendFormatted(view, stamped(saidBy(shownNick(sender), message)));
        return;
    }
    // Every slot is held by someone else: shown in the first window, logged under the
    // sender's own name.
    const std::unique_ptr<LineLog> ownLog = table.logFor(sender);
    LineLog *const windowLog = view.log();
    view.setLog(ownLog.get());
    appendFormatted(view, stamped(saidBy(shownNick(sender), message)));
    view.setLog(windowLog);
}
