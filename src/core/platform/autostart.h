#pragma once

#include <QString>

// Whether the program starts when the user logs on.
//
// Windows: the value "orvchat" of HKEY_CURRENT_USER\SOFTWARE\Microsoft\Windows\CurrentVersion\run,
// kept in the current settings store (see SettingsStore::current()); switching off removes it
// (an empty text, as older versions left it, reads as switched off).
// Elsewhere: the desktop entry "orvchat.desktop" in the user's autostart folder
// ($XDG_CONFIG_HOME/autostart, ~/.config/autostart by default); switched off it stays, marked
// hidden and disabled.

// Starts program (this program when empty) at log-on. False when the entry was not written.
bool enableAutostart(const QString &program = QString());
// Switches the entry off (on Windows: removes it). False when that failed.
bool disableAutostart();
// The program the entry starts, or an empty text when it is switched off and still there. A
// missing or unreadable entry leaves registered as it was.
void readAutostart(QString &registered);
