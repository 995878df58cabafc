#include "servicesreplies.h"

#include "text/formatscan.h"

#include <QString>

namespace {

// True when text is start, then nick, then a full stop.
bool namesNick(QStringView text, QStringView start, QStringView nick)
{
    return text.size() == start.size() + nick.size() + 1 && text.startsWith(start) &&
           text.endsWith(u'.') && text.sliced(start.size(), nick.size()) == nick;
}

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
    return ServicesReply::Other;
}
