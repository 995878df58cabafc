/*
 * Turns what the user types in the room or a private window into protocol lines and echoes. Input
 * is split into lines by sendEachLine, and runLine reads each one as a message or a command.
 * Messages pass through sendInPieces, which cuts the text to fit the server's byte budget and
 * composes each piece with a fresh rainbow start; echoThenSend then echoes the piece and hands it
 * to the session. forTheRoom strips formatting codes from the protocol line only, for rooms that
 * refuse them. All state lives in the session, the formatting and the rainbow-start draw.
 */
#include "roomcomposer.h"

#include "ircsession.h"
#include "text/appendformatted.h"
#include "text/formatscan.h"
#include "text/ircstyle.h"
#include "text/lineends.h"
#include "text/roomformatting.h"
#include "typedcommands.h"

#include "sessionpresenter.h"

#include <QRandomGenerator>

using namespace ircstyle;

// The default draw gives 0 to 9 from the global generator; setRainbowStart replaces it.
RoomComposer::RoomComposer(IrcSession &session, const RoomFormatting &formatting)
    : m_session(session), m_formatting(formatting),
      m_rainbowStart([] { return int(QRandomGenerator::global()->bounded(10)); })
{}

bool RoomComposer::sendRoomMessage(const QString &input)
{
    return sendEachLine(m_session.roomBuffer(), {}, input);
}

QString RoomComposer::sendSayAction(int index, const QString &selectedEntry)
{
    // An index outside 0 to Slap returns an empty text and sends nothing.
    if (index < 0 || index > int(SayAction::Slap))
        return {};
    const Composition action =
        forTheRoom(composeSayAction(SayAction(index), selectedEntry, m_session.variables()));
    if (!action.error.isEmpty())
        return action.error;
    // Unlike the other paths, a say action is sent first and echoed after.
    if (action.line.isEmpty() || !m_session.readyToSend(m_session.roomBuffer()))
        return {};
    m_session.sendOrDrop(action.line);
    appendFormatted(m_session.roomBuffer(), action.echo);
    return {};
}

bool RoomComposer::sendAct(const QString &text)
{
    // Only the text before the first line break is used; cutting an overlong act into several is
    // left to sendInPieces.
    const QString act = firstLine(text).toString();
    if (act.isEmpty() || !m_session.readyToSend(m_session.roomBuffer()))
        return false;
    return sendInPieces(m_session.roomBuffer(), act, [&](const QString &piece, int) {
        return forTheRoom(composeAct(piece, m_session.variables()));
    });
}

Composition RoomComposer::forTheRoom(Composition composition) const
{
    // The echo keeps the user's styles; the room would refuse the line with them.
    if (m_session.room().refusesFormatting())
        composition.line = withoutFormatCodes(composition.line);
    return composition;
}

bool RoomComposer::sendPrivateMessage(ChatBuffer &view, const QString &partner,
                                      const QString &input)
{
    return sendEachLine(view, partner, input);
}

bool RoomComposer::sendEachLine(ChatBuffer &view, const QString &partner, const QString &input)
{
    bool anyDone = false;
    // Stops at the first line that fails, and later lines are not run. If the second of three
    // lines is refused, the first has gone out, the result is true and the third is dropped.
    for (const QString &line : messageLines(input)) {
        if (!runLine(view, partner, line))
            break;
        anyDone = true;
    }
    return anyDone;
}

Composition RoomComposer::composeMessage(const QString &partner, const QString &text, int start)
{
    if (partner.isEmpty())
        return forTheRoom(composeRoomMessage(text, m_formatting, m_session.variables(), start));
    const QString &nick = m_session.variables().ownNick();
    Composition composition = composePrivateMessage(text, partner, m_formatting, nick, start);
    // When the masked text differs, only the echo is recomposed from it, with the same start. The
    // protocol line keeps the real text.
    const QString shown = typedcommands::maskedMessage(partner, text);
    if (shown != text)
        composition.echo = composePrivateMessage(shown, partner, m_formatting, nick, start).echo;
    return composition;
}

ChatBuffer &RoomComposer::conversationWith(const QString &nick)
{
    ConversationTable &table = m_session.conversations();
    // With every slot held by someone else the first window is used, as for a received line.
    const int slot = std::max(0, table.claimSlotFor(nick).slot);
    SessionPresenter &presenter = m_session.presenter();
    const SessionPresenter::ConversationWindowState state = presenter.conversationWindowState(slot);
    if (!state.visible) {
        table.setCaption(slot, nick);
        presenter.openConversationWindow(slot, nick);
    } else {
        presenter.showConversationWindow(slot);
    }
    return table.view(slot);
}

bool RoomComposer::runLine(ChatBuffer &view, const QString &partner, const QString &line)
{
    using Kind = typedcommands::Reading::Kind;
    const typedcommands::Reading reading =
        typedcommands::read(line, {m_session.variables().room(), partner});
    switch (reading.kind) {
    case Kind::Message:
        return sendMessage(view, partner, reading.text);
    case Kind::Act:
        // In the room an act goes through sendAct, so only its first line is used and room
        // formatting rules apply.
        if (partner.isEmpty())
            return sendAct(reading.text);
        if (!m_session.readyToSend(view))
            return false;
        return sendInPieces(view, reading.text, [&](const QString &piece, int) {
            return composeAct(piece, partner, m_session.variables().ownNick());
        });
    case Kind::Send:
        if (!m_session.readyToSend(view))
            return false;
        // The echo appears before any line is sent. Sending stops at the first refused line, and
        // earlier lines stay sent.
        appendFormatted(view, reading.echo);
        for (const QString &protocolLine : reading.lines) {
            if (!m_session.sendOrRefuse(protocolLine))
                return false;
        }
        return true;
    case Kind::Converse:
        // With no text the window is only opened, which counts as success even while offline.
        if (reading.text.isEmpty()) {
            conversationWith(reading.target);
            return true;
        }
        if (!m_session.readyToSend(view))
            return false;
        return sendMessage(conversationWith(reading.target), reading.target, reading.text);
    case Kind::Join:
        return m_session.requestJoin(reading.target);
    case Kind::Nick:
        return m_session.requestNick(reading.target);
    case Kind::Block:
        m_session.blockedNicks().add(reading.target);
        appendFormatted(view, colour(2) + u" *** "_qs + reading.target +
                                  u"'s private messages are blocked."_qs);
        return true;
    case Kind::Unblock: {
        const bool removed = m_session.blockedNicks().remove(reading.target);
        appendFormatted(view, colour(2) + u" *** "_qs + reading.target +
                                  (removed ? u"'s private messages are no longer blocked."_qs
                                           : u" was not blocked."_qs));
        return true;
    }
    case Kind::Clear:
        view.clear();
        return true;
    case Kind::Quit:
        m_session.disconnectWithReason(reading.text);
        return true;
    case Kind::Show:
        for (const QString &shown : reading.shown)
            appendFormatted(view, shown);
        // A refused reading returns false, so any following typed lines do not run.
        return !reading.refused;
    }
    // Returned for a kind no case above handles.
    return false;
}

bool RoomComposer::sendMessage(ChatBuffer &view, const QString &partner, const QString &text)
{
    if (!m_session.readyToSend(view))
        return false;
    return sendInPieces(view, text, [&](const QString &piece, int start) {
        return composeMessage(partner, piece, start);
    });
}

bool RoomComposer::sendInPieces(ChatBuffer &view, const QString &text, const Compose &compose)
{
    // Measured with any rainbow start: every start writes its colour numbers with two digits.
    const auto lineBytes = [&](QStringView piece) {
        // Pieces are measured with start 0. This holds for every start because each writes
        // two-digit colour numbers.
        return compose(piece.toString(), 0).line.toUtf8().size();
    };
    // The byte budget depends on the user's own nick.
    const qsizetype budget = messageLineBudget(m_session.variables().ownNick());
    bool sent = false;
    for (const QString &piece : splitToFit(text, budget, lineBytes))
        sent |= echoThenSend(view, compose(piece, m_rainbowStart()));
    return sent;
}

bool RoomComposer::echoThenSend(ChatBuffer &view, const Composition &composition)
{
    // A line left empty, such as one with nothing but stripped codes, is neither echoed nor sent.
    if (composition.line.isEmpty() || !m_session.readyToSend(view))
        return false;
    appendFormatted(view, composition.echo);
    m_session.sendOrDrop(composition.line);
    return true;
}
