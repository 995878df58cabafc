#include "savedpassword.h"

#include "settingsstore.h"

namespace {

const QString Section = QStringLiteral("Store");
const QString PasswordName = QStringLiteral("password");
const QString ServerName = QStringLiteral("passwordserver");

bool savedFor(const ServerAddress &server)
{
    const QVariant stored = loadSetting(Section, ServerName);
    if (!stored.isValid())
        return isNetworkServer(server);
    const std::optional<ServerAddress> owner = parseServerText(stored.toString());
    return owner && isSameServer(*owner, server);
}

QString storedPassword()
{
    const QVariant slot = loadSetting(Section, PasswordName);
    if (!slot.isValid())
        return {};
    return slot.typeId() == QMetaType::Int ? QString::number(slot.toInt()) : slot.toString();
}

} // namespace

QString savedPasswordFor(const ServerAddress &server)
{
    return savedFor(server) ? storedPassword() : QString();
}

void savePasswordFor(const ServerAddress &server, const QString &password)
{
    // The old password goes first, so that no moment leaves it bound to the new server.
    if (!savedFor(server))
        saveSetting(Section, PasswordName, QString());
    saveSetting(Section, ServerName, serverText(server));
    saveSetting(Section, PasswordName, password);
}

void forgetSavedPasswordOf(const ServerAddress &server)
{
    if (savedFor(server))
        saveSetting(Section, PasswordName, QString());
}
