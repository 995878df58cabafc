#include "roomcomposer.h"

#include "ircsession.h"
#include "text/appendformatted.h"
#include "text/formatscan.h"
#include "text/roomformatting.h"

#include <QRandomGenerator>

RoomComposer::RoomComposer(IrcSession &session, const RoomFormatting &formatting)
    : m_session(session), m_formatting(formatting),
      m_rainbowStart([] { return int(QRandomGenerator::global()->bounded(10)); })
{}

bool RoomComposer::sendRoomMessage(const QString &input)
{
    const SessionVariables &variables = m_session.variables();
    return sendEachLine(m_session.roomBuffer(), input, [&](const QString &line) {
        return forTheRoom(composeRoomMessage(line, m_formatting, variables, m_rainbowStart()));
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
    return echoThenSend(m_session.roomBuffer(),
                        forTheRoom(composeAct(text, m_session.variables())));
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
    return sendEachLine(view, input, [&](const QString &line) {
        return composePrivateMessage(line, partner, m_formatting, nick, m_rainbowStart());
    });
}

bool RoomComposer::sendEachLine(ChatBuffer &view, const QString &input,
                                const std::function<Composition(const QString &)> &compose)
{
    const QStringList lines = messageLines(input);
    if (lines.isEmpty() || !m_session.readyToSend(view))
        return false;
    for (const QString &line : lines)
        echoThenSend(view, compose(line));
    return true;
}

bool RoomComposer::echoThenSend(ChatBuffer &view, const Composition &composition)
{
    if (composition.line.isEmpty() || !m_session.readyToSend(view))
        return false;
    appendFormatted(view, composition.echo);
    m_session.sendOrDrop(composition.line);
    return true;
}
