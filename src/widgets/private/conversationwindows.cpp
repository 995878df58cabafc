/*
 * Makes and keeps one ConversationWindow for each slot of the session's conversation table,
 * creating it on first use in window() and holding it through a QPointer, so a window deleted
 * elsewhere reads as null. open, setAccount, show and flash go through window() and so make the
 * window when it is missing, while state, existing and rename only look at a window that already
 * exists. All windows share one SmileyPicker, made on the first request from any of them. The
 * smiley-picture setting is kept in a field so that windows made later start with it.
 */
#include "conversationwindows.h"

#include "conversationwindow.h"
#include "dialogs/smileypicker.h"
#include "irc/ircsession.h"

#include <QApplication>

ConversationWindows::~ConversationWindows()
{
    // QPointer gives null for a window that is already destroyed, and deleting null does nothing,
    // so windows deleted elsewhere are skipped here.
    for (auto &window : m_windows)
        delete window.data();
    delete m_smileyPicker.data();
}

SessionPresenter::ConversationWindowState ConversationWindows::state(int slot) const
{
    // The caller must pass a slot below ConversationTable::SlotCount, since the index is not
    // checked before the array is read.
    const ConversationWindow *window = m_windows[size_t(slot)];
    if (!window)
        return {};
    // A closed window keeps the state it had; it is minimized only while it is shown.
    const bool visible = window->isVisible();
    return {visible, visible && window->isMinimized()};
}

ConversationWindow &ConversationWindows::window(int slot)
{
    auto &window = m_windows[size_t(slot)];
    if (!window) {
        window = new ConversationWindow(m_session, m_session.conversations().view(slot), m_composer,
                                        m_formatting);
        window->setSmileyPictures(m_smileyPictures);
        // The lambda captures this plain pointer so that it opens the picker for this very window.
        // The window is also the connection's context, so the connection ends when the window is
        // destroyed.
        ConversationWindow *opener = window;
        QObject::connect(opener, &ConversationWindow::smileyPickerRequested, opener,
                         [this, opener] {
                             if (!m_smileyPicker)
                                 m_smileyPicker = new SmileyPicker(SmileyPicker::Kind::Private);
                             m_smileyPicker->openFor(opener->inputBox());
                         });
        QObject::connect(opener, &ConversationWindow::linkActivated, opener,
                         [this](const QString &address) { m_linkOpener.open(address); });
    }
    return *window;
}

ConversationWindow *ConversationWindows::existing(int slot) const
{
    return m_windows[size_t(slot)];
}

void ConversationWindows::open(int slot, const QString &caption)
{
    window(slot).open(caption);
}

void ConversationWindows::rename(int slot, const QString &partner)
{
    if (ConversationWindow *window = existing(slot))
        window->setPartner(partner);
}

void ConversationWindows::setAccount(int slot, const QString &account)
{
    window(slot).setAccount(account);
}

void ConversationWindows::show(int slot)
{
    window(slot).show();
}

void ConversationWindows::setSmileyPictures(bool on)
{
    m_smileyPictures = on;
    for (ConversationWindow *window : m_windows) {
        if (window)
            window->setSmileyPictures(on);
    }
}

SmileyPicker *ConversationWindows::smileyPicker() const
{
    return m_smileyPicker;
}

void ConversationWindows::flash(int slot)
{
    // Because this goes through window(), alerting a slot that has no window yet makes one first.
    QApplication::alert(&window(slot));
}
