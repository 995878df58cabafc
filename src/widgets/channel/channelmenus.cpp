/*
 * Builds the room window's menu bar and the chat view's copy pop-up, and gives every menu,
 * submenu, separator and action an object name so it can be found by that name later. The helpers
 * in the anonymous namespace each add one element and tag it. build walks the bar top menu by top
 * menu, storing a typed pointer for each element in a ChannelMenus value as it goes. Qt parents
 * own the menus: the bar owns the bar menus and the owner widget owns the copy menu, so the
 * returned value holds only pointers. The moderator menu sits in the bar and is also hung into the
 * Options menu at the end.
 */
#include "channelmenus.h"

#include <QMenu>
#include <QMenuBar>

namespace {

// Returns the same pointer so the naming can wrap the addMenu call in one expression.
QMenu *named(QMenu *menu, const char *name)
{
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

// The name goes on both the submenu and its menuAction, because the parent menu lists the submenu
// through that action; a lookup by name finds either one.
QMenu *sub(QMenu *parent, const char *name, const QString &caption)
{
    QMenu *child = named(parent->addMenu(caption), name);
    child->menuAction()->setObjectName(QString::fromLatin1(name));
    return child;
}

// The name is a QString, not a char pointer, because some callers build it with arg(). The empty
// default sequence leaves the item without a shortcut.
QAction *item(QMenu *parent, const QString &name, const QString &caption,
              const QKeySequence &shortcut = {})
{
    QAction *action = parent->addAction(caption);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    return action;
}

// Separators are named too, so every element of a menu can be found by name.
void gap(QMenu *parent, const char *name)
{
    parent->addSeparator()->setObjectName(QString::fromLatin1(name));
}

// Turns an item into a check item that starts unchecked; the window may later set a remembered
// state on it.
QAction *toggle(QAction *action)
{
    action->setCheckable(true);
    action->setChecked(false);
    return action;
}

// Parses the portable text form, for example "Ctrl+F" or "Ctrl+Q".
QKeySequence keys(const char *sequence)
{
    return QKeySequence(QString::fromLatin1(sequence));
}

} // namespace

// The items appear in each menu in the order of these calls, so moving a call moves the item.
ChannelMenus ChannelMenus::build(QMenuBar *bar, QWidget *owner)
{
    using commands::Moderation;
    ChannelMenus m;

    m.file = named(bar->addMenu(QStringLiteral("&File")), "mnufile");
    m.connect = item(m.file, "mnuConnect", QStringLiteral("&Connect"), keys("Ctrl+F"));
    // Connect and Disconnect start disabled; the session turns them on and off later through
    // setConnectionCommands.
    m.connect->setEnabled(false);
    m.disconnect = item(m.file, "mnudc", QStringLiteral("&Disconnect"), keys("Ctrl+D"));
    m.disconnect->setEnabled(false);
    gap(m.file, "gap1");
    m.identify = item(m.file, "mnupwd", QStringLiteral("Enter &Password"));
    gap(m.file, "gap25");
    m.nick = sub(m.file, "mnunick", QStringLiteral("&Nick"));
    m.changeNick = item(m.nick, "mnuchangenick", QStringLiteral("&Change Nick"));
    m.changePassword = item(m.nick, "mnuchpwd", QStringLiteral("Change &Password"));
    m.registerNick = item(m.nick, "mnuregister", QStringLiteral("&Register Nickname"));
    m.dropNick = item(m.nick, "mnudrop", QStringLiteral("&Drop Nickname"));
    m.forgotPassword = item(m.nick, "mnuforgot", QStringLiteral("&Forgot Password"));
    gap(m.file, "gap2");
    m.settings = sub(m.file, "mnuset", QStringLiteral("&Setting"));
    m.status = sub(m.settings, "mnuaway", QStringLiteral("&Change Status"));
    const QString statuses[] = {QStringLiteral("&Online"),        QStringLiteral("&Busy"),
                                QStringLiteral("B&e right back"), QStringLiteral("&Away"),
                                QStringLiteral("&In a Call"),     QStringLiteral("Out to &Lunch")};
    // The loop runs over away's six slots, one for each of the six captions. The names are
    // 1-based, so i = 0 gives "mnuawayaway1" and i = 5 gives "mnuawayaway6".
    for (size_t i = 0; i < m.away.size(); ++i)
        m.away[i] = item(m.status, QStringLiteral("mnuawayaway%1").arg(i + 1), statuses[i]);
    gap(m.status, "gap5");
    m.awayReason = item(m.status, "mnuawayownreason", QStringLiteral("Own &Reason"));
    m.refusePrivates =
        toggle(item(m.settings, "mnublkprv", QStringLiteral("&Block Incoming Privates")));
    m.smileyPictures =
        toggle(item(m.settings, "mnusmileypics", QStringLiteral("Show Smiley &Pictures")));
    m.reconnect =
        toggle(item(m.settings, "mnureconnect", QStringLiteral("&Reconnect Automatically")));
    m.notifyMentions =
        toggle(item(m.settings, "mnunotifymentions", QStringLiteral("&Notify on Mentions")));
    m.timestamps = toggle(item(m.settings, "mnutimestamps", QStringLiteral("Show &Timestamps")));
    m.rejoinRooms =
        toggle(item(m.settings, "mnurejoinrooms", QStringLiteral("Re&join these rooms next time")));
    gap(m.file, "gap6");
    m.exit = item(m.file, "mnudisconnect", QStringLiteral("&Exit"), keys("Ctrl+Q"));

    m.users = named(bar->addMenu(QStringLiteral("&Options")), "mnuusers");
    m.privateChat = item(m.users, "mnuchat", QStringLiteral("&Private Chat"));
    gap(m.users, "gap20");
    m.sayMenu = sub(m.users, "mnuact", QStringLiteral("&Say"));
    const QString sayings[] = {QStringLiteral("&Hi"), QStringLiteral("&Kiss !"),
                               QStringLiteral("&Slap !")};
    // The say names are 0-based, unlike the away names: i = 0 gives "act0" and i = 2 gives "act2".
    for (size_t i = 0; i < m.say.size(); ++i)
        m.say[i] = item(m.sayMenu, QStringLiteral("act%1").arg(i), sayings[i]);
    gap(m.users, "gap15");
    m.block = item(m.users, "mnuignore", QStringLiteral("&Block"));
    m.blockedNicks =
        item(m.users, "mnuignorelist", QStringLiteral("Blocked &Nicks"), QKeySequence(Qt::Key_F4));
    gap(m.users, "gap14");
    m.act = item(m.users, "mnuaction", QStringLiteral("&Act"));
    m.smileys = item(m.users, "mnusmileys", QStringLiteral("Smi&leys"));
    gap(m.users, "gap21");
    m.refresh = item(m.users, "mnurefresh", QStringLiteral("&Refresh"));
    gap(m.users, "gap22");
    m.clear = item(m.users, "mnuclear", QStringLiteral("&Clear Chat Text"));

    m.about = named(bar->addMenu(QStringLiteral("&About")), "mnuabout");
    m.today = item(m.about, "mnutoday", QStringLiteral("Velmora &Today"));
    gap(m.about, "gap13");
    m.aboutBox = item(m.about, "mnumess", QStringLiteral("&About the Messenger"));

    // Hiding the menuAction removes the menu's title from the bar until setModeratorMenuVisible
    // shows it.
    m.moderator = named(bar->addMenu(QStringLiteral("&Moderator Tasks")), "mnumode");
    m.moderator->menuAction()->setObjectName(QStringLiteral("mnumode"));
    m.moderator->menuAction()->setVisible(false);
    m.whois = item(m.moderator, "mnuwhois", QStringLiteral("&Whois"));
    const QString moderation[] = {QStringLiteral("&Kick"),
                                  QStringLiteral("Kick (&Reason)"),
                                  QStringLiteral("Give &Voice (+v)"),
                                  QStringLiteral("&Take Voice (-V)"),
                                  QStringLiteral("&Ban (+b)"),
                                  QStringLiteral("&Unban (-b)")};
    // The caption comes from position i in ModeratorTasks, but the slot in moderate and the number
    // in the name come from the task's own enum value. moderation(task) therefore finds the right
    // item whatever order the enum has.
    for (size_t i = 0; i < ModeratorTasks.size(); ++i) {
        const Moderation task = ModeratorTasks[i];
        m.moderate[size_t(task)] =
            item(m.moderator, QStringLiteral("mnukick%1").arg(int(task)), moderation[i]);
    }

    // The copy menu is parented to the owner rather than added to the bar; the window pops it up
    // itself.
    m.copy = named(new QMenu(QStringLiteral("copy"), owner), "mnucopy");
    m.copySelection = item(m.copy, "mnucopye", QStringLiteral("Copy"));
    // The member list pops up the "&Options" menu; the moderator tasks hang in it too.
    m.users->addMenu(m.moderator);
    // The moderator menu's menuAction now sits in both the bar and the Options menu, so its
    // visibility, set above and later by setModeratorMenuVisible, applies in both places.
    return m;
}
