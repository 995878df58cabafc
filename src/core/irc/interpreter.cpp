#include "interpreter.h"

#include "branchcontext.h"
#include "text/appendformatted.h"
#include "text/formatcodes.h"
#include "text/ircstyle.h"

namespace {

// Which parameter names the room a line is about: the target of the room commands, the one
// after the user's nick in a numeric reply (after the room's kind in a names reply); -1 for
// none.
int roomParameter(const IrcMessage &line)
{
    const QString &command = line.command();
    if (command.size() == 3 && command.front().isDigit())
        return command == u"353" ? 2 : 1;
    static const QStringList roomCommands{u"JOIN"_qs, u"PART"_qs,    u"TOPIC"_qs, u"MODE"_qs,
                                          u"KICK"_qs, u"PRIVMSG"_qs, u"NOTICE"_qs};
    return roomCommands.contains(command, Qt::CaseInsensitive) ? 0 : -1;
}

} // namespace

Interpreter::Interpreter(BranchContext &context)
    : m_context(context), m_messages(context), m_membership(context), m_numerics(context),
      m_presence(context)
{
    auto message = [this](void (MessageBranches::*branch)(const IrcMessage &)) -> Branch {
        return [this, branch](const IrcMessage &line) { (m_messages.*branch)(line); };
    };
    auto membership = [this](void (MembershipBranches::*branch)(const IrcMessage &)) -> Branch {
        return [this, branch](const IrcMessage &line) { (m_membership.*branch)(line); };
    };
    auto numeric = [this](void (NumericBranches::*branch)(const IrcMessage &)) -> Branch {
        return [this, branch](const IrcMessage &line) { (m_numerics.*branch)(line); };
    };
    using N = NumericBranches;

    // The order decides which branch runs for a command word; the first row that names it wins.
    addRow(u"notice", message(&MessageBranches::notice));
    addRow(u"ping", message(&MessageBranches::ping));
    // The answer to the keep-alive PING: it has done its work by arriving.
    addRow(u"pong", numeric(&NumericBranches::ignore));
    addRow(u"privmsg", message(&MessageBranches::privmsg));
    addRow(u"nick", membership(&MembershipBranches::nick));
    addRow(u"quit", membership(&MembershipBranches::quit));
    addRow(u"kick", membership(&MembershipBranches::kick));
    addRow(u"join", [this](const IrcMessage &line) {
        m_membership.join(line);
        m_presence.joinedWithAccount(line);
    });
    addRow(u"part", membership(&MembershipBranches::part));
    addRow(u"353", membership(&MembershipBranches::names));
    addRow(u"mode", membership(&MembershipBranches::mode));
    addRow(u"topic", numeric(&N::topic));
    addRow(u"332", numeric(&N::topicOnJoin));
    addRow(u"333", numeric(&N::topicSetBy));
    addRow(u"366", numeric(&N::endOfNames));
    addRow(u"512", numeric(&N::ignore));
    addRow(u"297", numeric(&N::identifyAsked));
    addRow(u"401", numeric(&N::noSuchNick));
    addRow(u"404", numeric(&N::cannotSend));
    addRow(u"376", numeric(&N::endOfGreeting));
    addRow(u"422", numeric(&N::noGreeting));
    addRow(u"433", numeric(&N::nickInUse));
    addRow(u"474", numeric(&N::banned));
    for (const char16_t *command : {u"311", u"352", u"313", u"312", u"317", u"318", u"319"})
        addRow(command, numeric(&N::whois));
    for (const char16_t *command : {u"367", u"368", u"377", u"378"})
        addRow(command, numeric(&N::ignore));
    addRow(u"432", numeric(&N::invalidNick));
    addRow(u"error", numeric(&N::serverError));
    addRow(u"kill", numeric(&N::killed));
    // The server accepted the sign-in; its welcome is shown as any other line. It names the
    // nick the user has: after a refused nick, the one the user chose instead.
    addRow(u"001", [this](const IrcMessage &line) {
        if (const QString nick = line.param(0); !nick.isEmpty() && nick != u"*")
            m_context.variables().setOwnNick(nick);
        m_context.link().signedIn();
        defaultDisplay(line);
    });
    addRow(u"324", numeric(&N::roomModes));
    addRow(u"329", numeric(&N::ignore));
    // Capability negotiation is the session's own business; a stray reply is not shown.
    addRow(u"cap", numeric(&N::ignore));
    addRow(u"authenticate", numeric(&N::ignore));
    addRow(u"away", [this](const IrcMessage &line) { m_presence.away(line); });
    addRow(u"account", [this](const IrcMessage &line) { m_presence.account(line); });
    addRow(u"chghost", [this](const IrcMessage &line) { m_presence.changedHost(line); });
    // Batches only group lines that each stand on their own; tags alone show nothing.
    addRow(u"batch", numeric(&N::ignore));
    addRow(u"tagmsg", numeric(&N::ignore));
    // What the server supports is kept, and shown as any other line.
    addRow(u"005", [this](const IrcMessage &line) {
        m_context.noteServerSupport(line);
        defaultDisplay(line);
    });
}

void Interpreter::addRow(QStringView command, Branch branch)
{
    // Keyed in capitals, as servers send commands: looking one up then copies nothing.
    const QString key = command.toString().toUpper();
    m_rows.push_back(Row{key, std::move(branch)});
    if (!m_rowOfCommand.contains(key))
        m_rowOfCommand.insert(key, int(m_rows.size() - 1));
}

void Interpreter::interpret(QString line)
{
    line.remove(u'\n');
    const IrcMessage message = IrcMessage::parse(line);
    if (message.command().isEmpty())
        return;
    // While signing in, the capability and SASL replies belong to the negotiation.
    if (m_context.link().takeNegotiationReply(message))
        return;
    m_context.noteLineTime(message.tag(QStringLiteral("time")));
    routeToRoom(message);
    const auto row = m_rowOfCommand.constFind(message.command().toUpper());
    if (row == m_rowOfCommand.cend())
        defaultDisplay(message);
    else
        m_rows[size_t(*row)].branch(message);
    m_context.setLineRoom(nullptr);
}

void Interpreter::routeToRoom(const IrcMessage &line)
{
    const int parameter = roomParameter(line);
    const QString name = parameter >= 0 ? line.param(parameter) : QString();
    if (!m_context.isRoomName(name)) {
        m_context.setLineRoom(nullptr);
        return;
    }
    Room *room = m_context.rooms().find(name);
    m_context.setLineRoom(room, room == nullptr);
}

void Interpreter::defaultDisplay(const IrcMessage &line)
{
    if (line.command().startsWith(u"KICK"))
        return;
    const QString text = line.joinedFrom(1);
    if (text.startsWith(FormatCode::Ctcp))
        return;
    appendFormatted(m_context.room().buffer(), ircstyle::colour(10) + u' ' + text);
}
