/*
 * Reads lines typed in input boxes against one static command table, and masks passwords in what
 * gets echoed. read splits off the command name and finds it by name or alias, case-insensitively.
 * readCommand then splits the arguments into space-separated words with their offsets and builds a
 * Reading: lines to send with a masked echo, a local action, or lines to show. masked and
 * maskedMessage pick the words to hide from the services target and verb, then cut the text from
 * that word's offset with maskFrom. helpLines builds from the same table.
 */
#include "typedcommands.h"

#include "commands.h"
#include "outgoingline.h"
#include "text/blanks.h"
#include "text/ircstyle.h"

#include <array>

using namespace ircstyle;

namespace typedcommands {

namespace {

using Id = CommandId;

// The array size must equal the number of entries. Built once on first use, its order is both the
// help order and find's search order.
const std::array<Command, 27> &commandTable()
{
    static const std::array<Command, 27> commands{{
        {Id::Me, u"me"_qs, {}, u"TEXT"_qs, u"Acts TEXT, as \"&Act\" does."_qs, 1},
        {Id::Msg,
         u"msg"_qs,
         {},
         u"NICK TEXT"_qs,
         u"Sends TEXT to NICK in a private window (to a room or the services: in this one)."_qs,
         2},
        {Id::Query,
         u"query"_qs,
         {},
         u"NICK [TEXT]"_qs,
         u"Opens the private window with NICK and sends TEXT there."_qs,
         1},
        {Id::Notice, u"notice"_qs, {}, u"NICK TEXT"_qs, u"Sends TEXT to NICK as a notice."_qs, 2},
        {Id::Nick, u"nick"_qs, {}, u"NEW"_qs, u"Asks for the nick NEW."_qs, 1},
        {Id::Join, u"join"_qs, {}, u"#ROOM"_qs, u"Switches to the room #ROOM."_qs, 1},
        {Id::Part, u"part"_qs, {}, u"[REASON]"_qs, u"Leaves the room."_qs, 0},
        {Id::Topic,
         u"topic"_qs,
         {},
         u"[TEXT]"_qs,
         u"Sets the room's topic to TEXT; without it asks for the topic."_qs,
         0},
        {Id::Away, u"away"_qs, {}, u"[REASON]"_qs, u"Marks you away."_qs, 0},
        {Id::Back, u"back"_qs, {}, {}, u"Marks you back from being away."_qs, 0},
        {Id::Whois, u"whois"_qs, {}, u"NICK"_qs, u"Asks who NICK is."_qs, 1},
        {Id::Invite, u"invite"_qs, {}, u"NICK"_qs, u"Invites NICK to the room."_qs, 1},
        {Id::Kick, u"kick"_qs, {}, u"NICK [REASON]"_qs, u"Kicks NICK out of the room."_qs, 1},
        {Id::Ban, u"ban"_qs, {}, u"NICK"_qs, u"Bans NICK (or a mask) from the room."_qs, 1},
        {Id::Unban, u"unban"_qs, {}, u"NICK"_qs, u"Lifts the ban on NICK (or a mask)."_qs, 1},
        {Id::Op, u"op"_qs, {}, u"NICK"_qs, u"Makes NICK an operator of the room."_qs, 1},
        {Id::Deop, u"deop"_qs, {}, u"NICK"_qs, u"Takes the operator status from NICK."_qs, 1},
        {Id::Voice, u"voice"_qs, {}, u"NICK"_qs, u"Gives NICK a voice in the room."_qs, 1},
        {Id::Devoice, u"devoice"_qs, {}, u"NICK"_qs, u"Takes the voice from NICK."_qs, 1},
        {Id::Mode,
         u"mode"_qs,
         {},
         u"[TARGET] MODES [ARGUMENTS]"_qs,
         u"Sets or asks for modes; without a target, the room's."_qs,
         1},
        {Id::Ignore, u"ignore"_qs, {}, u"NICK"_qs, u"Blocks NICK's private messages."_qs, 1},
        {Id::Unignore, u"unignore"_qs, {}, u"NICK"_qs, u"Unblocks NICK's private messages."_qs, 1},
        {Id::Ctcp,
         u"ctcp"_qs,
         {},
         u"NICK VERB [ARGUMENTS]"_qs,
         u"Sends the CTCP request VERB to NICK."_qs,
         2},
        {Id::Quote,
         u"quote"_qs,
         {u"raw"_qs},
         u"LINE"_qs,
         u"Sends LINE to the server as it is."_qs,
         1},
        {Id::Clear, u"clear"_qs, {}, {}, u"Empties this window's view."_qs, 0},
        {Id::Quit, u"quit"_qs, {}, u"[REASON]"_qs, u"Disconnects from the server."_qs, 0},
        {Id::Help, u"help"_qs, {}, u"[COMMAND]"_qs, u"Lists the commands, or explains one."_qs, 0},
    }};
    return commands;
}

// Each command's name is tried before its aliases, in table order, so "RAW" finds Quote. The
// pointer is into the static table; null when nothing matches.
const Command *find(QStringView name)
{
    for (const Command &command : commandTable()) {
        if (name.compare(command.name, Qt::CaseInsensitive) == 0)
            return &command;
        for (const QString &alias : command.aliases) {
            if (name.compare(alias, Qt::CaseInsensitive) == 0)
                return &command;
        }
    }
    return nullptr;
}

struct Word
{
    qsizetype start;
    QStringView text;
};

// Only ' ' separates words, and runs of them are skipped. start is an offset into text, so "  a
// bc" gives {2,"a"} and {4,"bc"}. Trailing spaces add no empty word.
QList<Word> words(QStringView text)
{
    QList<Word> out;
    qsizetype i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == u' ')
            ++i;
        const qsizetype start = i;
        while (i < text.size() && text[i] != u' ')
            ++i;
        if (i > start)
            out.append({start, text.mid(start, i - start)});
    }
    return out;
}

// The text from word index on, blanks at the ends left out; empty when there is no such word.
QString from(QStringView text, const QList<Word> &all, qsizetype index)
{
    if (index >= all.size())
        return {};
    // Inner spacing is kept as typed. For "bob  hi there " and index 1, the result is "hi there".
    return trimmedBlanks(text.mid(all[index].start));
}

// text with everything from word index on replaced by the mask.
QString maskFrom(QStringView text, const QList<Word> &all, qsizetype index)
{
    if (index >= all.size())
        return text.toString();
    // Every word from index on is replaced, not only that one. "identify alice secret" at index 2
    // becomes "identify alice ****". An index past the last word leaves text unchanged.
    return text.left(all[index].start).toString() + Mask;
}

// Without '@', indexOf gives -1 and left keeps the whole target. The short forms "ns" and "cs" are
// matched only exactly, without a host.
bool isServices(QStringView target, QStringView service)
{
    // "NickServ@services.example" reaches the same services.
    const QStringView nick = target.left(target.indexOf(u'@'));
    return nick.compare(service, Qt::CaseInsensitive) == 0;
}

bool isNickServ(QStringView target)
{
    return isServices(target, u"NickServ") || target.compare(u"ns", Qt::CaseInsensitive) == 0;
}

bool isChanServ(QStringView target)
{
    return isServices(target, u"ChanServ") || target.compare(u"cs", Qt::CaseInsensitive) == 0;
}

bool isRoomName(QStringView name)
{
    // Only the first character counts; an empty name is never a room.
    return !name.isEmpty() && QStringView(u"#&+!").contains(name.front());
}

bool is(QStringView word, QStringView expected)
{
    return word.compare(expected, Qt::CaseInsensitive) == 0;
}

// A message to NickServ or ChanServ with its passwords masked.
QString maskedServicesText(QStringView target, QStringView text)
{
    const QList<Word> all = words(text);
    if (all.isEmpty())
        return text.toString();
    const QStringView verb = all[0].text;
    // For identify, id and login the last word is masked, with or without an account before it.
    // "identify alice pw" and "identify pw" both end in "****"; a lone verb is left as is.
    if (isNickServ(target)) {
        // "identify [account] password": the password is the last word.
        if (is(verb, u"identify") || is(verb, u"id") || is(verb, u"login"))
            return all.size() > 1 ? maskFrom(text, all, all.size() - 1) : text.toString();
        // "register password [e-mail]".
        if (is(verb, u"register")) {
            if (all.size() < 2)
                return text.toString();
            QString out = maskFrom(text, all, 1);
            // The text after the password is appended again, so the e-mail stays. "register pw
            // a@b" becomes "register ****" plus " a@b".
            if (all.size() > 2)
                out += text.mid(all[1].start + all[1].text.size());
            return out;
        }
        // "ghost nick password" and its kin.
        if (is(verb, u"ghost") || is(verb, u"recover") || is(verb, u"release") ||
            is(verb, u"regain") || is(verb, u"group") || is(verb, u"drop") || is(verb, u"setpass"))
            return maskFrom(text, all, 2);
        // Ghost and its kin mask from word 2 ("ghost alice pw" becomes "ghost alice ****"); with
        // under three words nothing changes. "set password new" masks from word 2, and "saset
        // alice pass new" from word 3.
        if (is(verb, u"set") && all.size() > 1 &&
            (is(all[1].text, u"password") || is(all[1].text, u"pass")))
            return maskFrom(text, all, 2);
        if (is(verb, u"saset") && all.size() > 2 &&
            (is(all[2].text, u"password") || is(all[2].text, u"pass")))
            return maskFrom(text, all, 3);
        return text.toString();
    }
    // ChanServ's identify, register and drop keep the verb and room and mask from word 2 on.
    if (isChanServ(target)) {
        // "identify #room password", "register #room password …" (older services).
        if (is(verb, u"identify") || is(verb, u"register") || is(verb, u"drop"))
            return maskFrom(text, all, 2);
        if (is(verb, u"set") && all.size() > 2 &&
            (is(all[2].text, u"password") || is(all[2].text, u"pass")))
            return maskFrom(text, all, 3);
    }
    return text.toString();
}

// A protocol line typed for "/quote" with the passwords it carries masked.
QString maskedProtocolLine(QStringView line)
{
    const QList<Word> all = words(line);
    if (all.isEmpty())
        return line.toString();
    const QStringView command = all[0].text;
    // PASS and AUTHENTICATE hide every parameter. OPER keeps the operator name in word 1 and hides
    // the rest.
    if (is(command, u"PASS") || is(command, u"AUTHENTICATE"))
        return maskFrom(line, all, 1);
    if (is(command, u"OPER"))
        return maskFrom(line, all, 2);
    if (is(command, u"NICKSERV") || is(command, u"NS") || is(command, u"CHANSERV") ||
        is(command, u"CS")) {
        const QString service =
            is(command, u"NICKSERV") || is(command, u"NS") ? u"NickServ"_qs : u"ChanServ"_qs;
        // The command word and the spacing up to word 1 are kept. The rest is masked as text to
        // the canonical service, so "NS identify pw" becomes "NS identify ****". A bare "NS" comes
        // back whole.
        return line.left(all.size() > 1 ? all[1].start : line.size()).toString() +
               (all.size() > 1 ? maskedServicesText(service, line.mid(all[1].start)) : QString());
    }
    if ((is(command, u"PRIVMSG") || is(command, u"NOTICE")) && all.size() > 2) {
        QStringView text = line.mid(all[2].start);
        const QString lead = line.left(all[2].start).toString();
        // The ':' of a trailing parameter is kept but left out of the masked part, so the verb is
        // read. "PRIVMSG NickServ :identify pw" becomes "PRIVMSG NickServ :identify ****".
        if (text.startsWith(u':'))
            return lead + u':' + maskedServicesText(all[1].text, text.mid(1));
        return lead + maskedServicesText(all[1].text, text);
    }
    return line.toString();
}

QString usageLine(const Command &command)
{
    // For example "/kick NICK [REASON]"; a command without arguments gives just "/back".
    QString usage = u'/' + command.name;
    if (!command.arguments.isEmpty())
        usage += u' ' + command.arguments;
    return usage;
}

Reading show(const QString &text, bool refused)
{
    Reading reading;
    reading.kind = Reading::Kind::Show;
    reading.shown = {text};
    reading.refused = refused;
    return reading;
}

QString unknownCommand(QStringView name)
{
    return colour(4) + u"*** Unknown command /"_qs + name.toString() +
           u": /help lists the commands; start with // to send a line beginning with /"_qs;
}

Reading send(QStringView typed, QStringList lines)
{
    Reading reading;
    reading.kind = Reading::Kind::Send;
    reading.lines = std::move(lines);
    // The echo is masked from the whole typed line, not from the lines sent, so it shows what the
    // user typed.
    reading.echo = colour(14) + u" > "_qs + masked(typed);
    return reading;
}

Reading local(Reading::Kind kind, const QString &target = {}, const QString &text = {})
{
    Reading reading;
    reading.kind = kind;
    reading.target = target;
    reading.text = text;
    return reading;
}

// arguments begins at the space after the name, or is empty. first is word 0, rest is everything
// from word 1 trimmed, and everything is all the arguments trimmed. Fewer words than required
// gives the usage line as a refused Show.
Reading readCommand(QStringView typed, const Command &command, QStringView arguments,
                    const Place &place)
{
    const QList<Word> all = words(arguments);
    if (all.size() < command.required)
        return show(colour(4) + u"*** Usage: "_qs + usageLine(command), true);
    const QString first = all.isEmpty() ? QString() : all[0].text.toString();
    const QString rest = from(arguments, all, 1);
    const QString everything = trimmedBlanks(arguments);
    const QString &room = place.room;
    using commands::Moderation;
    switch (command.id) {
    case Id::Me:
        return local(Reading::Kind::Act, {}, everything);
    case Id::Msg:
        // Rooms and the services are messaged from this window. Any other nick goes to a private
        // window through Converse.
        if (isRoomName(first) || isNickServ(first) || isChanServ(first))
            return send(typed, {irc::lineWithTrailing(u"PRIVMSG", {first}, rest)});
        return local(Reading::Kind::Converse, first, rest);
    case Id::Query:
        // A room name as a query target is refused with the usage line.
        if (isRoomName(first))
            return show(colour(4) + u"*** Usage: "_qs + usageLine(command), true);
        return local(Reading::Kind::Converse, first, rest);
    case Id::Notice:
        return send(typed, {irc::lineWithTrailing(u"NOTICE", {first}, rest)});
    case Id::Nick:
        return local(Reading::Kind::Nick, first);
    case Id::Join:
        // A missing room prefix is added: "/join chat" switches to "#chat".
        return local(Reading::Kind::Join, isRoomName(first) ? first : u'#' + first);
    case Id::Part:
        // Without a reason, PART carries no trailing parameter.
        return send(typed,
                    {everything.isEmpty() ? irc::line(u"PART", {room})
                                          : irc::lineWithTrailing(u"PART", {room}, everything)});
    case Id::Topic:
        return send(typed,
                    {everything.isEmpty() ? commands::topic(room)
                                          : irc::lineWithTrailing(u"TOPIC", {room}, everything)});
    case Id::Away:
        // Without a reason, as the menu's "&Away" says it.
        return send(typed, {everything.isEmpty() ? commands::away(4)
                                                 : commands::awayWithReason(everything)});
    case Id::Back:
        return send(typed, {commands::away(1)});
    case Id::Whois:
        return send(typed, {commands::whois(first)});
    case Id::Invite:
        return send(typed, {irc::line(u"INVITE", {first, room})});
    case Id::Kick:
        // A non-empty rest selects the variant carrying the reason.
        return send(typed, {commands::moderate(rest.isEmpty() ? Moderation::Kick
                                                              : Moderation::KickWithReason,
                                               room, first, rest)});
    case Id::Ban:
        return send(typed, {commands::moderate(Moderation::Ban, room, first)});
    case Id::Unban:
        return send(typed, {commands::moderate(Moderation::Unban, room, first)});
    case Id::Op:
        return send(typed, {irc::line(u"MODE", {room, u"+o", first})});
    case Id::Deop:
        return send(typed, {irc::line(u"MODE", {room, u"-o", first})});
    case Id::Voice:
        return send(typed, {commands::moderate(Moderation::Voice, room, first)});
    case Id::Devoice:
        return send(typed, {commands::moderate(Moderation::Devoice, room, first)});
    case Id::Mode: {
        // When the first word is a mode change, the room comes first: "/mode +m" gives "MODE #room
        // +m". "/mode bob +i" passes the words as typed.
        QList<QStringView> params;
        // "/mode +m" is about the room.
        if (first.startsWith(u'+') || first.startsWith(u'-'))
            params.append(room);
        for (const Word &word : all)
            params.append(word.text);
        return send(typed, {irc::lineFromList(u"MODE", params)});
    }
    case Id::Ignore:
        return local(Reading::Kind::Block, first);
    case Id::Unignore:
        return local(Reading::Kind::Unblock, first);
    case Id::Ctcp: {
        // Required is 2, so all[1] exists. The verb is upper-cased, and any further text follows
        // it after one space, all wrapped in ctcp on both sides.
        QString request = all[1].text.toString().toUpper();
        if (const QString extra = from(arguments, all, 2); !extra.isEmpty())
            request += u' ' + extra;
        return send(typed, {irc::lineWithTrailing(u"PRIVMSG", {first}, ctcp + request + ctcp)});
    }
    case Id::Quote:
        // The trimmed arguments go out as a raw line. Only the echo, through masked, hides
        // passwords.
        return send(typed, {everything});
    case Id::Clear:
        return local(Reading::Kind::Clear);
    case Id::Quit:
        return local(Reading::Kind::Quit, {}, everything);
    case Id::Help: {
        // Help is never refused; its lines replace the single empty one.
        Reading reading = show({}, false);
        reading.shown = helpLines(first);
        return reading;
    }
    }
    // Reached only for an id outside the switch, giving an empty Message reading.
    return {};
}

} // namespace

std::span<const Command> table()
{
    return commandTable();
}

// A line not starting with '/' is a message unchanged. "//x" is sent as "/x".
Reading read(QStringView typed, const Place &place)
{
    // A blank first, or "//", makes a line that only looks like a command a message.
    if (!typed.startsWith(u'/'))
        return local(Reading::Kind::Message, {}, typed.toString());
    if (typed.startsWith(u"//"))
        return local(Reading::Kind::Message, {}, typed.mid(1).toString());
    const QStringView body = typed.mid(1);
    // The name ends at the first space. The rest keeps its leading space, which words skips. A
    // lone "/" gives an empty name, reported as unknown.
    qsizetype end = body.indexOf(u' ');
    if (end < 0)
        end = body.size();
    const QStringView name = body.left(end);
    const Command *command = find(name);
    if (!command)
        return show(unknownCommand(name), true);
    return readCommand(typed, *command, body.mid(end), place);
}

QString masked(QStringView typed)
{
    if (!typed.startsWith(u'/'))
        return typed.toString();
    const QList<Word> all = words(typed.mid(1));
    if (all.isEmpty())
        return typed.toString();
    const Command *command = find(all[0].text);
    if (!command)
        return typed.toString();
    // Words were found after the leading '/', so each start is shifted by one to index typed
    // itself.
    const qsizetype offset = 1;
    // For msg, notice and query with text, word 1 is the target that decides masking. "/msg
    // NickServ identify pw" becomes "/msg NickServ identify ****".
    if ((command->id == Id::Msg || command->id == Id::Notice || command->id == Id::Query) &&
        all.size() > 2) {
        const qsizetype textStart = offset + all[2].start;
        return typed.left(textStart).toString() +
               maskedServicesText(all[1].text, typed.mid(textStart));
    }
    // Everything from word 1 is read as a protocol line: "/quote PASS secret" becomes "/quote PASS
    // ****".
    if (command->id == Id::Quote && all.size() > 1) {
        const qsizetype lineStart = offset + all[1].start;
        return typed.left(lineStart).toString() + maskedProtocolLine(typed.mid(lineStart));
    }
    return typed.toString();
}

QString maskedMessage(QStringView partner, QStringView text)
{
    return maskedServicesText(partner, text);
}

QStringList helpLines(QStringView command)
{
    QStringView name = command;
    if (name.startsWith(u'/'))
        name = name.mid(1);
    // Only the named command is explained, or a single unknown-command line is returned for a name
    // that is not in the table. Its aliases follow the help text.
    if (!name.isEmpty()) {
        const Command *found = find(name);
        if (!found)
            return {unknownCommand(name)};
        QString line = colour(2) + u' ' + usageLine(*found) + u": "_qs + found->help;
        for (const QString &alias : found->aliases)
            line += u" Also /"_qs + alias + u'.';
        return {line};
    }
    // The full listing is a heading, then one line per command in table order with its aliases,
    // then the hint about "//".
    QStringList lines{colour(2) + bold + u" Commands (/help COMMAND explains one):"_qs};
    for (const Command &each : commandTable()) {
        QString line = colour(2) + u"   "_qs + usageLine(each);
        for (const QString &alias : each.aliases)
            line += u", /"_qs + alias;
        lines << line + u" - "_qs + each.help;
    }
    lines << colour(2) + u" Start with // to send a line beginning with /."_qs;
    return lines;
}

} // namespace typedcommands
