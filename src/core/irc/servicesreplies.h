#pragma once

#include <QStringView>

// What a NickServ notice to the user says, in the words of the services packages networks run
// (Anope and Atheme). Formatting codes in the text are ignored.
enum class ServicesReply
{
    Other,
    // The nick is registered: identify or choose another.
    RegisteredNickPrompt,
    // The password was accepted.
    Identified,
    // The password was wrong.
    WrongPassword,
    // The user's nick was registered (which identifies it as well).
    Registered,
    // The user's nick was dropped: it is registered no more.
    Dropped,
};

// text is the notice's text, addressedToUser whether it went to the user's own nick, ownNick
// the user's nick.
ServicesReply servicesReply(QStringView text, bool addressedToUser, QStringView ownNick);

// The services' text as it may be shown and logged: a password the services repeat back
// (Atheme: "alice is now registered to a@b, with the password secret.") becomes "****".
QString withoutRepeatedPassword(const QString &text);
