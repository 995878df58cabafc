#pragma once

#include "composition.h"

#include <functional>

class ChatBuffer;
class IrcSession;
class RoomFormatting;

// Sends what the user writes in the room and private windows, in the room formatting: each
// operation shows the user's own line in the conversation view and hands the protocol line to
// the session. While the session is not connected nothing is echoed or sent; the view says so.
// A typed line that starts with "/" is a command (typedcommands.h), run here: what it sends
// obeys the same rule, what it does locally (help, clear, blocking) works offline too.
class RoomComposer
{
public:
    RoomComposer(IrcSession &session, const RoomFormatting &formatting);

    // Echoes, then sends, each line of the text as a message of its own, or runs it as a
    // command. False when the text holds nothing to send, the session is not connected or the
    // first line is a command refused (the text then stays in the input box).
    bool sendRoomMessage(const QString &input);
    // index 0 to 2: "&Hi", "&Kiss !", "&Slap !". Sends, then echoes. Gives SelectUserError
    // (to show under SelectUserErrorTitle) when no entry is selected, else an empty text.
    QString sendSayAction(int index, const QString &selectedEntry);
    // Echoes, then sends; false for empty text. A text longer than one line is sent as several
    // actions, each echoed.
    bool sendAct(const QString &text);
    // A private window's messages to partner, one per line, each echoed into that window's
    // view, then sent; commands as in the room. A password for NickServ or ChanServ is echoed
    // as "****".
    bool sendPrivateMessage(ChatBuffer &view, const QString &partner, const QString &input);

    // Where rainbow messages start their colours; a random number 0 to 9 unless replaced.
    void setRainbowStart(std::function<int()> draw) { m_rainbowStart = std::move(draw); }

private:
    // The composition as the room takes it: without formatting codes where they are refused.
    Composition forTheRoom(Composition composition) const;
    bool echoThenSend(ChatBuffer &view, const Composition &composition);
    // Runs each typed line in turn, up to the first one that fails; true when any went out.
    bool sendEachLine(ChatBuffer &view, const QString &partner, const QString &input);
    bool runLine(ChatBuffer &view, const QString &partner, const QString &line);
    // A message for the room (empty partner) or partner, with the given rainbow start.
    Composition composeMessage(const QString &partner, const QString &text, int start);
    // A message longer than the server relays whole goes as several, cut between words, each
    // echoed.
    bool sendMessage(ChatBuffer &view, const QString &partner, const QString &text);
    // Composes one piece of a message with the given rainbow start.
    using Compose = std::function<Composition(const QString &, int)>;
    bool sendInPieces(ChatBuffer &view, const QString &text, const Compose &compose);
    // Opens or uses nick's conversation window as a received message does; its view.
    ChatBuffer &conversationWith(const QString &nick);

    IrcSession &m_session;
    const RoomFormatting &m_formatting;
    std::function<int()> m_rainbowStart;
};
