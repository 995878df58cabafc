#include "servicesreplies.h"

#include "text/formatscan.h"

#include <QString>

namespace {

// True when text is start, then nick, then end (a full stop unless given).
bool namesNick(QStringView text, QStringView start, QStringView nick, QStringView end = u".")
{
    return text.size() == start.size() + nick.size() + end.size() && text.startsWith(start) &&
           text.endsWith(end) && text.sliced(start.size(), nick.size()) == nick;
}

constexpr QStringView kRepeatedPassword = u", with the password ";

} // namespace

ServicesReply servicesReply(QStringView text, bool addressedToUser, QStringView ownNick)
{
    const QString plain = withoutFormatCodes(text);
    // Anope: "This nick is owned by someone else. Please choose a different nick."
    // Atheme: "This nickname is registered. Please choose a different nickname, or identify
    // via /msg NickServ identify <password>."
    if (plain.endsWith(u"please choose a different nick.") ||
        plain.startsWith(u"This nickname is registered. Please choose a different nickname"))
        return ServicesReply::RegisteredNickPrompt;
    if ((addressedToUser && plain == u"Password accepted - you are now recognized.") ||
        namesNick(plain, u"You are now identified for ", ownNick))
        return ServicesReply::Identified;
    if ((addressedToUser && plain == u"Password incorrect.") ||
        namesNick(plain, u"Invalid password for ", ownNick))
        return ServicesReply::WrongPassword;
    // Anope: "Nickname alice registered."; Atheme: "alice is now registered to a@b, with the
    // password secret."
    if (namesNick(plain, u"Nickname ", ownNick, u" registered.") ||
        (plain.startsWith(ownNick) &&
         plain.sliced(ownNick.size()).startsWith(u" is now registered to ")))
        return ServicesReply::Registered;
    // Anope: "Nickname alice has been dropped."; Atheme: "The account alice has been dropped."
    if (namesNick(plain, u"Nickname ", ownNick, u" has been dropped.") ||
        namesNick(plain, u"The account ", ownNick, u" has been dropped."))
        return ServicesReply::Dropped;
    return ServicesReply::Other;
}

QString withoutRepeatedPassword(const QString &text)
{
    const qsizetype at = text.indexOf(kRepeatedPassword);
    if (at < 0)
        return text;
    return text.left(at + kRepeatedPassword.size()) + u"****."_qs;
}
