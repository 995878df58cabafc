/*
 * Maps private conversation partners to a fixed set of slots kept in parallel arrays indexed by
 * slot: partner, address, account, caption, view and log. Look-ups prefer an exact nick match and
 * fall back to the first case-mapped match. Claiming a slot sets its partner, clears its address
 * and account, and reopens its log through the factory. A slot is free when its partner is the
 * empty string, so releasing a slot clears only text and leaves its view and log in place.
 */
#include "conversationtable.h"

#include "text/blanks.h"

int ConversationTable::findSlot(const QString &nick) const
{
    return findNamedSlot(nick, true);
}

int ConversationTable::findNamedSlot(const QString &nick, bool blanksAside) const
{
    if (nick.isEmpty())
        return -1;
    // Example: "bob" in slot 3 and "Bob" in slot 7, looking for "Bob": slot 3 matches first under
    // the case mapping, but slot 7 is returned because it matches exactly.
    int sameName = -1;
    for (int slot = 0; slot < SlotCount; ++slot) {
        const QString &held = m_partners[size_t(slot)];
        const QString partner = blanksAside ? trimmedBlanks(held) : held;
        if (partner == nick)
            return slot;
        if (sameName < 0 && casemapping::sameName(partner, nick, m_caseMapping))
            sameName = slot;
    }
    return sameName;
}

int ConversationTable::findExactSlot(const QString &nick) const
{
    for (int slot = 0; slot < SlotCount; ++slot) {
        if (m_partners[size_t(slot)] == nick)
            return slot;
    }
    return -1;
}

int ConversationTable::firstFreeSlot() const
{
    // Free slots hold the empty string; the exact search skips the blank trimming and the
    // empty-nick rejection of findNamedSlot.
    return findExactSlot(QString());
}

ConversationTable::SlotClaim ConversationTable::claimSlotFor(const QString &nick)
{
    if (const int held = findSlot(nick); held >= 0)
        return {held, false};
    return claimFreeSlot(nick);
}

ConversationTable::SlotClaim ConversationTable::claimFirstSlotFor(const QString &nick)
{
    const int held = findNamedSlot(nick, false);
    const int free = firstFreeSlot();
    // Example: nick held at slot 5, first free slot 2: slot 2 is claimed, and slot 5 stays held as
    // well.
    if (held >= 0 && (free < 0 || held < free))
        return {held, false};
    return claimFreeSlot(nick);
}

ConversationTable::SlotClaim ConversationTable::claimFreeSlot(const QString &nick)
{
    const int free = firstFreeSlot();
    if (free < 0)
        return {};
    claim(free, nick);
    return {free, true};
}

void ConversationTable::claim(int slot, const QString &nick)
{
    m_partners[size_t(slot)] = nick;
    m_addresses[size_t(slot)].clear();
    m_accounts[size_t(slot)].clear();
    logTo(slot, nick);
}

void ConversationTable::renamePartner(int slot, const QString &nick)
{
    m_partners[size_t(slot)] = nick;
    m_captions[size_t(slot)] = nick;
    logTo(slot, nick);
}

bool ConversationTable::notePartnerAddress(int slot, const QString &address, QString *previous)
{
    if (address.isEmpty())
        return false;
    QString &known = m_addresses[size_t(slot)];
    const QString bounded = address.left(MaxAddressLength);
    if (known == bounded)
        return false;
    // The first address for a slot is stored but not reported as a change.
    const bool changed = !known.isEmpty();
    if (previous)
        *previous = known;
    known = bounded;
    return changed;
}

bool ConversationTable::setPartnerAccount(int slot, QStringView account)
{
    QString &known = m_accounts[size_t(slot)];
    if (known == account.left(MaxAddressLength))
        return false;
    known = account.left(MaxAddressLength).toString();
    return true;
}

void ConversationTable::logTo(int slot, const QString &nick)
{
    if (!m_logFactory)
        return;
    auto &log = m_logs[size_t(slot)];
    // The view is detached before the old log is replaced, so it never points at a destroyed log.
    view(slot).setLog(nullptr);
    log = m_logFactory(nick);
    view(slot).setLog(log.get());
}

std::unique_ptr<LineLog> ConversationTable::logFor(const QString &nick) const
{
    return m_logFactory ? m_logFactory(nick) : nullptr;
}

void ConversationTable::releaseConversation(const QString &caption)
{
    const int slot = findExactSlot(caption);
    if (slot >= 0 && !caption.isEmpty()) {
        m_partners[size_t(slot)].clear();
        m_addresses[size_t(slot)].clear();
        m_accounts[size_t(slot)].clear();
    }
}

ChatBuffer &ConversationTable::view(int slot)
{
    auto &view = m_views[size_t(slot)];
    if (!view) {
        view = std::make_unique<ChatBuffer>();
        view->setSizeSource(&m_roomView);
        view->setStampSource(&m_roomView);
    }
    return *view;
}
