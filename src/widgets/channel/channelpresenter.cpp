/*
 * Forwards every SessionPresenter call to one of three collaborators held by reference: the room
 * window, the NickServ dialogs and the private conversation windows. Only showMessage keeps any
 * state, a map from title to the box it opened. The references must outlive the presenter. The
 * room window's destructor clears the session's pointer to it first.
 */
#include "channelpresenter.h"

#include "channelwindow.h"
#include "dialogs/nickservdialogs.h"
#include "mentionalerts.h"
#include "private/conversationwindows.h"
#include "util/messageboxes.h"

ChannelPresenter::ChannelPresenter(ChannelWindow &window, NickServDialogs &nickServ,
                                   ConversationWindows &privates)
    : m_window(window), m_nickServ(nickServ), m_privates(privates)
{}

void ChannelPresenter::setConnectionCommands(bool connectEnabled, bool disconnectEnabled)
{
    m_window.setConnectionCommands(connectEnabled, disconnectEnabled);
}

void ChannelPresenter::setModeratorMenuVisible(bool visible)
{
    m_window.setModeratorMenuVisible(visible);
}

void ChannelPresenter::setUserCountText(const QString &text)
{
    m_window.setUserCountText(text);
}

void ChannelPresenter::setAwaitingIdentification(bool awaiting)
{
    m_window.setAwaitingIdentification(awaiting);
}

void ChannelPresenter::showChannelWindow()
{
    m_window.showChannelWindow();
}

// The icons array is indexed by int(icon), so its order must follow MessageIcon: Information,
// Warning, Critical.
void ChannelPresenter::showMessage(MessageIcon icon, const QString &title, const QString &text)
{
    static constexpr QMessageBox::Icon icons[] = {QMessageBox::Information, QMessageBox::Warning,
                                                  QMessageBox::Critical};
    // operator[] inserts a null QPointer for a title seen for the first time. QPointer turns null
    // once its box is destroyed, so a box that has been closed leads to a new one.
    QPointer<QMessageBox> &box = m_openBoxes[title];
    if (box) {
        box->setIcon(icons[int(icon)]);
        box->setText(text);
        return;
    }
    // Assigning through the reference stores the new box in the map entry for this title.
    box = messageboxes::inform(&m_window, icons[int(icon)], title, text);
}

void ChannelPresenter::showPasswordDialog(const QString &nick)
{
    m_nickServ.showIdentify(nick);
}

void ChannelPresenter::showChangeNickDialog()
{
    m_nickServ.showChangeNick();
}

// The slot number passes through unchanged; the meaning of its states belongs to
// ConversationWindows.
SessionPresenter::ConversationWindowState ChannelPresenter::conversationWindowState(int slot)
{
    return m_privates.state(slot);
}

void ChannelPresenter::openConversationWindow(int slot, const QString &caption)
{
    m_privates.open(slot, caption);
}

void ChannelPresenter::renameConversationWindow(int slot, const QString &partner)
{
    m_privates.rename(slot, partner);
}

void ChannelPresenter::setConversationAccount(int slot, const QString &account)
{
    m_privates.setAccount(slot, account);
}

void ChannelPresenter::showConversationWindow(int slot)
{
    m_privates.show(slot);
}

void ChannelPresenter::flashConversationWindow(int slot)
{
    m_privates.flash(slot);
}

// Raises the mention alert first, then marks the room's tab.
void ChannelPresenter::mentioned(const Room &room, const QString &sender, const QString &text)
{
    m_window.mentionAlerts().mentioned(sender, text);
    m_window.roomMentioned(room);
}

void ChannelPresenter::roomsChanged()
{
    m_window.showShownRoom();
}
