#pragma once

#include "text/casemapping.h"
#include "text/chatbuffer.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

// The private conversations: which partner uses which of the 100 slots, and each slot's
// conversation view. A slot's view is made on first use and kept after the slot is freed, for
// the next conversation that claims it.
class ConversationTable
{
public:
    static constexpr int SlotCount = 100;

    explicit ConversationTable(const ChatBuffer &roomView) : m_roomView(roomView) {}

    // The partner of a slot; empty marks a free slot.
    QString partner(int slot) const { return m_partners[size_t(slot)]; }
    QStringList partners() const { return {m_partners.cbegin(), m_partners.cend()}; }

    // Slot of the partner a server calls nick, blanks around the partner aside: equal exactly,
    // else equal as the server compares nicks (its case mapping, rfc1459 until told otherwise);
    // -1 when none or nick is empty.
    int findSlot(const QString &nick) const;
    // Slot whose partner equals nick exactly, or -1.
    int findExactSlot(const QString &nick) const;
    void setCaseMapping(CaseMapping mapping) { m_caseMapping = mapping; }
    int firstFreeSlot() const;

    struct SlotClaim
    {
        int slot = -1;
        bool claimedNow = false;
    };
    // The slot of the conversation with nick: the one it holds (as findSlot), else the first free
    // slot, claimed for it now. Slot -1 when every slot is held by someone else. Received
    // messages find their conversation this way.
    SlotClaim claimSlotFor(const QString &nick);
    // The first slot that is free or held by nick (as findSlot, blanks counting), claimed for nick
    // when free; slot -1 when every slot is held by someone else. The member list opens a
    // conversation this way, so a free slot before the one nick holds is taken and shows the
    // conversation from then on.
    SlotClaim claimFirstSlotFor(const QString &nick);
    // Gives the slot to a partner; its view logs to that partner's log from now on.
    void claim(int slot, const QString &nick);
    // The slot's partner goes on under another nick: the conversation, its view and caption
    // follow, and the view logs to the new nick's log from now on.
    void renamePartner(int slot, const QString &nick);
    // The partner's user@host, as their lines last gave it (at most MaxAddressLength
    // characters kept); empty while unknown.
    static constexpr qsizetype MaxAddressLength = 255;
    QString partnerAddress(int slot) const { return m_addresses[size_t(slot)]; }
    // Remembers where the partner's line came from. True, with the address remembered before,
    // when a known address changed: the nick may now be someone else's. An empty address
    // (a line without one) changes nothing.
    bool notePartnerAddress(int slot, const QString &address, QString *previous = nullptr);
    // The services account the partner is signed in to, as the server last told; empty while
    // unknown or signed out. True when it changed.
    QString partnerAccount(int slot) const { return m_accounts[size_t(slot)]; }
    bool setPartnerAccount(int slot, QStringView account);
    // Where the conversation with a partner is logged (none when the factory gives nullptr).
    // The table keeps the log of each held slot.
    using LogFactory = std::function<std::unique_ptr<LineLog>(const QString &nick)>;
    void setLogFactory(LogFactory factory) { m_logFactory = std::move(factory); }
    // A log of the conversation with nick, for a line shown in another partner's window (every
    // slot held); nullptr without logs.
    std::unique_ptr<LineLog> logFor(const QString &nick) const;
    // Frees the first slot whose partner equals caption exactly.
    void releaseConversation(const QString &caption);
    // The conversation view of a slot, made on first use.
    ChatBuffer &view(int slot);
    bool hasView(int slot) const { return m_views[size_t(slot)] != nullptr; }
    QString caption(int slot) const { return m_captions[size_t(slot)]; }
    void setCaption(int slot, const QString &caption) { m_captions[size_t(slot)] = caption; }

private:
    int findNamedSlot(const QString &nick, bool blanksAside) const;
    SlotClaim claimFreeSlot(const QString &nick);
    void logTo(int slot, const QString &nick);

    const ChatBuffer &m_roomView;
    std::array<QString, SlotCount> m_partners;
    LogFactory m_logFactory;
    std::array<std::unique_ptr<ChatBuffer>, SlotCount> m_views;
    std::array<std::unique_ptr<LineLog>, SlotCount> m_logs;
    std::array<QString, SlotCount> m_captions;
    std::array<QString, SlotCount> m_addresses;
    std::array<QString, SlotCount> m_accounts;
    CaseMapping m_caseMapping = CaseMapping::Rfc1459;
};
