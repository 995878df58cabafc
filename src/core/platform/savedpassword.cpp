#include "savedpassword.h"

#include "settingsstore.h"

namespace {

const QString Section = QStringLiteral("Store");

// Where one password is kept, and the server it belongs to beside it.
struct PasswordSlot
{
    QString passwordName;
    QString serverName;
    // A store from before the server was kept beside the password: whether it belongs to the
    // network's own server.
    bool unboundIsNetworks;
};

const PasswordSlot LoginSlot{QStringLiteral("password"), QStringLiteral("passwordserver"), true};
const PasswordSlot ServerSlot{QStringLiteral("serverpassword"),
                              QStringLiteral("serverpasswordserver"), false};

bool savedFor(const PasswordSlot &slot, const ServerAddress &server)
{
    const QVariant stored = loadSetting(Section, slot.serverName);
    if (!stored.isValid())
        return slot.unboundIsNetworks && isNetworkServer(server);
    const std::optional<ServerAddress> owner = parseServerText(stored.toString());
    return owner && isSameServer(*owner, server);
}

QString storedPassword(const PasswordSlot &slot)
{
    const QVariant value = loadSetting(Section, slot.passwordName);
    if (!value.isValid())
        return {};
    return value.typeId() == QMetaType::Int ? QString::number(value.toInt()) : value.toString();
}

QString savedIn(const PasswordSlot &slot, const ServerAddress &server)
{
    return savedFor(slot, server) ? storedPassword(slot) : QString();
}

void saveIn(const PasswordSlot &slot, const ServerAddress &server, const QString &password)
{
    // The old password goes first, so that no moment leaves it bound to the new server.
    if (!savedFor(slot, server))
        saveSetting(Section, slot.passwordName, QString());
    saveSetting(Section, slot.serverName, serverText(server));
    saveSetting(Section, slot.passwordName, password);
}

void forgetIn(const PasswordSlot &slot, const ServerAddress &server)
{
    if (savedFor(slot, server))
        saveSetting(Section, slot.passwordName, QString());
}

} // namespace

QString savedPasswordFor(const ServerAddress &server)
{
    return savedIn(LoginSlot, server);
}

void savePasswordFor(const ServerAddress &server, const QString &password)
{
    saveIn(LoginSlot, server, password);
}

void forgetSavedPasswordOf(const ServerAddress &server)
{
    forgetIn(LoginSlot, server);
}

QString savedServerPasswordFor(const ServerAddress &server)
{
    return savedIn(ServerSlot, server);
}

void saveServerPasswordFor(const ServerAddress &server, const QString &password)
{
    saveIn(ServerSlot, server, password);
}

void forgetSavedServerPasswordOf(const ServerAddress &server)
{
    forgetIn(ServerSlot, server);
}
