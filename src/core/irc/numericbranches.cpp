/*
 * Turns TOPIC, ERROR, KILL and the server's numeric replies into room lines, message boxes,
 * dialogs and session changes through the shared BranchContext. Most handlers first check whether
 * the line is about the current room; when no room is known or another room is named, the text
 * goes to showOtherRoomLine or is dropped. Both nick refusals go through nickRefused. The end of
 * the greeting, or its absence, joins every listed room. ERROR and KILL both end the session
 * through the link, and only KILL passes true to sessionEndedByServer.
 */
#include "numericbranches.h"

#include "branchcontext.h"
#include "commands.h"
#include "sessionpresenter.h"
#include "text/appendformatted.h"
#include "text/displaysafety.h"
#include "text/ircstyle.h"
#include "text/timeconversion.h"

#include <limits>

using namespace ircstyle;
using displaysafety::isolated;
using displaysafety::shownNick;

namespace {

// Seconds of a time stamp; anything that is no number a date can hold counts as 0.
qint64 timeStampSeconds(const QString &text)
{
    bool ok = false;
    const qint64 seconds = text.trimmed().toLongLong(&ok);
    // The bound is a hundred times the largest 32-bit value, so "1700000000" passes, while
    // "99999999999999" or "abc" gives 0.
    constexpr qint64 limit = qint64(std::numeric_limits<qint32>::max()) * 100;
    return ok && seconds > -limit && seconds < limit ? seconds : 0;
}

} // namespace

void NumericBranches::topic(const IrcMessage &line)
{
    const QString newTopic = line.joinedFrom(1);
    // A topic for another room, or one that arrives while no room is known, is shown as that
    // room's line and leaves the current room's topic alone.
    if (m_context.isAboutUnknownRoom() || !m_context.isRoomName(line.param(0))) {
        m_context.showOtherRoomLine(line.param(0), colour(6) + u"*** Topic changed by "_qs + bold +
                                                       shownNick(line.nick()) + bold + u" : "_qs +
                                                       isolated(newTopic));
        return;
    }
    appendFormatted(m_context.room().topic(), newTopic);
    appendFormatted(m_context.room().buffer(), colour(6) + u"*** Topic changed by "_qs + bold +
                                                   shownNick(line.nick()) + bold + u" : "_qs +
                                                   isolated(newTopic));
    // The topic is emptied before the new text goes in, so it ends up holding only newTopic.
    m_context.room().topic().clear();
    appendFormatted(m_context.room().topic(), newTopic);
}

void NumericBranches::topicOnJoin(const IrcMessage &line)
{
    // In 332 the room is parameter 1 and the topic text runs from parameter 2.
    const QString topicText = line.joinedFrom(2);
    if (m_context.isAboutUnknownRoom() || !m_context.isRoomName(line.param(1))) {
        m_context.showOtherRoomLine(line.param(1), bold + colour(10) +
                                                       u"*** Topic is :\u00a0\u00a0"_qs + bold +
                                                       colourOff + isolated(topicText));
        return;
    }
    appendFormatted(m_context.room().topic(), topicText);
    appendFormatted(m_context.room().buffer(), bold + colour(10) +
                                                   u"*** Topic is :\u00a0\u00a0"_qs + bold +
                                                   colourOff + isolated(topicText));
}

void NumericBranches::topicSetBy(const IrcMessage &line)
{
    if (m_context.isAboutUnknownRoom() || !m_context.isRoomName(line.param(1)))
        return; // the topic itself was shown as another room's line
    // In 333 the setter is parameter 2 and the Unix time is parameter 3, shown in the session's
    // time zone.
    const QDateTime when = unixTimeToLocal(timeStampSeconds(line.param(3)), m_context.timeZone());
    appendFormatted(m_context.room().buffer(), colour(3) + bold + u"*** "_qs + bold +
                                                   u"Topic set by "_qs + bold +
                                                   shownNick(line.param(2)) + bold + u" on "_qs +
                                                   bold + formatGeneralDate(when) + bold);
}

void NumericBranches::endOfNames(const IrcMessage &)
{
    // With no room known there is no member list to flush.
    if (m_context.isAboutUnknownRoom())
        return;
    // Nothing to show; the names gathered so far go into the list at once.
    m_context.room().members().flushPending();
}

void NumericBranches::identifyAsked(const IrcMessage &)
{
    m_context.presenter().showPasswordDialog(m_context.variables().ownNick());
}

void NumericBranches::noSuchNick(const IrcMessage &line)
{
    const QString nick = line.param(1).trimmed();
    ConversationTable &table = m_context.conversations();
    const int slot = table.findSlot(nick);
    // Only a nick with an open private conversation gets the window raised and the box.
    if (slot < 0 || nick.isEmpty())
        return;
    m_context.presenter().showConversationWindow(slot);
    m_context.presenter().showMessage(SessionPresenter::MessageIcon::Information,
                                      QStringLiteral("Chat Error"),
                                      u"The nick "_qs + table.caption(slot) +
                                          u" has either change the nick or has quit the Chat !"_qs);
}

void NumericBranches::cannotSend(const IrcMessage &line)
{
    // "Can't send colours to channel (+c)", "Control codes are not permitted": the room's
    // messages go out plain from now on.
    const QString reason = line.joinedFrom(2).toLower();
    // The match runs on lowercased text and is loose, so "colo" covers both colour and color. Only
    // a refusal naming the current room marks that room; the line below goes to the current room's
    // buffer in every case.
    const bool aboutFormatting = reason.contains(u"colo") || reason.contains(u"control code") ||
                                 reason.contains(u"(+c)") || reason.contains(u"+c ");
    if (aboutFormatting && !m_context.isAboutUnknownRoom() && m_context.isRoomName(line.param(1)))
        m_context.room().noteFormattingRefused();
    appendFormatted(m_context.room().buffer(), colour(5) + u" Can't send message in room."_qs);
}

// What the server and services said while signing in stays in view.
void NumericBranches::endOfGreeting(const IrcMessage &)
{
    joinEveryRoom();
}

void NumericBranches::noGreeting(const IrcMessage &)
{
    joinEveryRoom();
}

// The sign-in's room, and after a reconnect every room the user was in, each keeping its lines.
void NumericBranches::joinEveryRoom()
{
    RoomList &rooms = m_context.rooms();
    // Each listed room gets its JOIN; with an empty list nothing is sent.
    for (int i = 0; i < rooms.count(); ++i)
        m_context.link().sendOrDrop(commands::join(rooms.at(i).name()));
}

void NumericBranches::nickRefused(const QString &problem, SessionPresenter::MessageIcon icon)
{
    appendFormatted(m_context.room().buffer(),
                    colour(4) + u" *** Error"_qs + colour(14) + u' ' + problem);
    // The box shows the problem trimmed, and then the change-nick dialog opens.
    m_context.presenter().showMessage(icon, QStringLiteral("Nick Error"),
                                      problem.trimmed() + u" Please enter another nickname."_qs);
    m_context.presenter().showChangeNickDialog();
}

void NumericBranches::nickInUse(const IrcMessage &)
{
    nickRefused(QStringLiteral("Nickname is in use. "), SessionPresenter::MessageIcon::Information);
}

void NumericBranches::banned(const IrcMessage &line)
{
    // 474 names the room in parameter 1. When that is not a room name, the session's own room
    // variable is shown instead.
    const QString room =
        m_context.isRoomName(line.param(1)) ? line.param(1) : m_context.variables().room();
    appendFormatted(m_context.room().buffer(), colour(4) + u"*** Cannot join the room "_qs + room +
                                                   u". You are banned (+b)."_qs);
    m_context.presenter().showMessage(
        SessionPresenter::MessageIcon::Critical, QStringLiteral("Banned"),
        u"Cannot join the room "_qs + room + u". You are banned (+b). Try later."_qs);
    // The room is left only when one is known.
    if (!m_context.isAboutUnknownRoom())
        m_context.leaveRoom();
}

void NumericBranches::whois(const IrcMessage &line)
{
    // Every whois-family numeric shows its parameters after the user's own nick as one line.
    appendFormatted(m_context.room().buffer(),
                    colour(2) + u" Whois "_qs + colour(6) + line.joinedFrom(1));
}

void NumericBranches::invalidNick(const IrcMessage &)
{
    nickRefused(QStringLiteral("Invalid nickname."), SessionPresenter::MessageIcon::Exclamation);
}

void NumericBranches::sessionEnded()
{
    m_context.link().sessionEndedByServer(false);
}

void NumericBranches::serverError(const IrcMessage &line)
{
    // joinedFrom(0) keeps the whole ERROR text.
    appendFormatted(m_context.room().buffer(), colour(4) + u" * "_qs + line.joinedFrom(0));
    appendFormatted(m_context.room().buffer(), colour(2) + u"*** Disconnected "_qs + colour(15) +
                                                   u"Conection to the server canceled."_qs);
    // Ended after both lines, so that a retry the session schedules is shown below them.
    sessionEnded();
    // Cleared after the session ends, so the presenter no longer awaits identification.
    m_context.presenter().setAwaitingIdentification(false);
}

void NumericBranches::killed(const IrcMessage &)
{
    // An operator removed the user on purpose: coming back on one's own would defy that.
    m_context.link().sessionEndedByServer(true);
    m_context.presenter().showMessage(SessionPresenter::MessageIcon::Critical,
                                      QStringLiteral("Kill"),
                                      QStringLiteral("You are forced to quit the chat."));
}

void NumericBranches::roomModes(const IrcMessage &line)
{
    // 324 updates the current room's modes silently; a reply for any other room is dropped.
    if (!m_context.isAboutUnknownRoom() && m_context.isRoomName(line.param(1)))
        m_context.room().setModes(line.joinedFrom(2));
}

// The listed numerics are accepted and dropped.
void NumericBranches::ignore(const IrcMessage &) {}
