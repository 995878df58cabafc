#include "roomcomposer.h"

#include "ircsession.h"
#include "text/appendformatted.h"
#include "text/formatscan.h"
#include "text/lineends.h"
#include "text/roomformatting.h"

#include <QRandomGenerator>

RoomComposer::RoomComposer(IrcSession &session, const RoomFormatting &formatting)
    : m_session(session), m_formatting(formatting),
      m_rainbowStart([] { return int(QRandomGenerator::global()->bounded(10)); })
{}

bool RoomComposer::sendRoomMessage(const QString &input)
{
    const SessionVariables &variables = m_session.variables();
    return sendEachLine(m_session.roomBuffer(), input, [&](const QString &line, int start) {
        return forTheRoom(composeRoomMessage(line, m_formatting, variables, start));
    });
}

QString RoomComposer::sendSayAction(int index, const QString &selectedEntry)
{
    if (index < 0 || index > int(SayAction::Slap))
        return {};
    const Composition action =
        forTheRoom(composeSayAction(SayAction(index), selectedEntry, m_session.variables()));
    if (!action.error.isEmpty())
        return action.error;
    if (action.line.isEmpty() || !m_session.readyToSend(m_session.roomBuffer()))
        return {};
    m_session.sendOrDrop(action.line);
    appendFormatted(m_session.roomBuffer(), action.echo);
    return {};
}

bool RoomComposer::sendAct(const QString &text)
{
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
    const QString &nick = m_session.variables().ownNick();
    return sendEachLine(view, input, [&](const QString &line, int start) {
        return composePrivateMessage(line, partner, m_formatting, nick, start);
    });
}

bool RoomComposer::sendEachLine(ChatBuffer &view, const QString &input, const Compose &compose)
{
    const QStringList lines = messageLines(input);
    if (lines.isEmpty() || !m_session.readyToSend(view))
        return false;
    for (const QString &line : lines)
        sendInPieces(view, line, compose);
    return true;
}

bool RoomComposer::sendInPieces(ChatBuffer &view, const QString &text, const Compose &compose)
{
    // Measured with any rainbow start: every start writes its colour numbers with two digits.
    const auto lineBytes = [&](QStringView piece) {
        return compose(piece.toString(), 0).line.toUtf8().size();
    };
    const qsizetype budget = messageLineBudget(m_session.variables().ownNick());
    bool sent = false;
    for (const QString &piece : splitToFit(text, budget, lineBytes))
        sent |= echoThenSend(view, compose(piece, m_rainbowStart()));
    return sent;
}

bool RoomComposer::echoThenSend(ChatBuffer &view, const Composition &composition)
{
    if (composition.line.isEmpty() || !m_session.readyToSend(view))
        return false;
    appendFormatted(view, composition.echo);
    m_session.sendOrDrop(composition.line);
    return true;
}
