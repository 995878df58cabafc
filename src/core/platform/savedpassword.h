#pragma once

#include "session/serveraddress.h"

#include <QString>

// The saved password of the login window belongs to the server it was saved for: section
// "Store" holds it as "password" and the server beside it as "passwordserver" ("host:port").
// A store written before the server was kept beside it holds the network's own server's
// password. A password is never handed to another server.

// The password saved for server; empty when none is, or when it was saved for another server.
QString savedPasswordFor(const ServerAddress &server);
// Saves password as server's, in place of any saved password.
void savePasswordFor(const ServerAddress &server, const QString &password);
// Forgets the saved password when it is server's; one saved for another server stays.
void forgetSavedPasswordOf(const ServerAddress &server);

// The server's own password (a bouncer's login, sent as PASS) is kept the same way, as
// "serverpassword" beside "serverpasswordserver", and only ever for the server it was saved
// for: a store without the server beside it holds none.
QString savedServerPasswordFor(const ServerAddress &server);
void saveServerPasswordFor(const ServerAddress &server, const QString &password);
void forgetSavedServerPasswordOf(const ServerAddress &server);
