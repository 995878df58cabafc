#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <initializer_list>

// Builds every protocol line the program sends: the command word and its parameters joined by
// single blanks. Only the last parameter may be empty, start with ":" or hold a blank; it then
// gets the ":" that makes the server read the rest of the line as that one parameter, so
// "KICK #velmora rover :go away" keeps the whole reason. Nothing else is changed: no trimming,
// no case changes; cutting at CR, LF or NUL stays with the connection.
// A command word or an earlier parameter that is empty, holds a blank or starts with ":" would
// shift or swallow the parameters after it: such a line is not built, and an empty string comes
// back, which the session never sends.
namespace irc {

// "KICK #velmora rover :go away", "AWAY", "nickserv identify secret".
QString line(QStringView command, std::initializer_list<QStringView> params = {});
// The same for a number of parameters known only at run time ("MODE #velmora +ov ann bob").
QString lineFromList(QStringView command, const QList<QStringView> &params);
// The same with ":" before the last parameter whatever it holds, for the lines whose last
// parameter is text and has always been written so ("PRIVMSG #velmora :hi", "PONG :token").
QString lineWithTrailing(QStringView command, std::initializer_list<QStringView> middle,
                         QStringView trailing);

} // namespace irc
