/*
 * Presents SortedEntries as a list model and batches names replies. addNames queues entries in
 * m_pending and starts a single-shot timer, and flushPending merges the queue in one model reset.
 * Reads and single edits flush first, so row numbers refer to the merged list. clear drops the
 * queue and stops the timer, so a late flush cannot bring old names back. Tool tips and away marks
 * come from an optional MemberDetails, looked up by the nick without its rank sign.
 */
#include "memberlist.h"

#include "memberdetails.h"
#include "ranksigns.h"

namespace {
// A names burst that never ends with its end-of-names reply still shows after this long.
constexpr int kFlushDelayMs = 250;
} // namespace

MemberList::MemberList(QObject *parent) : QAbstractListModel(parent)
{
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(kFlushDelayMs);
    connect(&m_flushTimer, &QTimer::timeout, this, &MemberList::flushPending);
}

int MemberList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_entries.size();
}

QVariant MemberList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return QVariant();
    const QString &entry = m_entries.at(index.row());
    if (role == Qt::DisplayRole)
        return entry;
    // Only the tool tip and away roles need details; without a MemberDetails both are empty.
    if ((role != Qt::ToolTipRole && role != AwayRole) || !m_details)
        return QVariant();
    const QString nick = ranksigns::withoutSign(entry, m_rankSigns).toString();
    if (role == AwayRole) {
        const MemberDetails::Details *details = m_details->find(nick);
        return details && details->away;
    }
    const QString description = m_details->describe(nick);
    return description.isEmpty() ? QVariant() : QVariant(nick + u'\n' + description);
}

void MemberList::setRankSigns(const QString &signs)
{
    if (signs == m_rankSigns)
        return;
    // Pending names are merged first, so the whole list falls inside the reset that applies the
    // new signs.
    flushPending();
    beginResetModel();
    m_rankSigns = signs;
    m_entries.setRankSigns(signs);
    endResetModel();
}

void MemberList::detailsChanged(int row)
{
    if (row < 0 || row >= m_entries.size())
        return;
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {Qt::ToolTipRole, AwayRole});
}

QString MemberList::at(int row) const
{
    flushPending();
    return m_entries.at(row);
}

QStringList MemberList::entries() const
{
    flushPending();
    return m_entries.toList();
}

int MemberList::findExact(QStringView text) const
{
    flushPending();
    return m_entries.findIgnoringCase(text, m_caseMapping);
}

void MemberList::add(const QString &entry)
{
    flushPending();
    // The row is worked out before inserting, so beginInsertRows names the row the entry will
    // take.
    const int row = m_entries.rowFor(entry);
    beginInsertRows(QModelIndex(), row, row);
    m_entries.insert(entry);
    endInsertRows();
}

void MemberList::addNames(const QStringList &entries)
{
    if (entries.isEmpty())
        return;
    m_pending += entries;
    // Later bursts do not restart the timer, so a steady stream of replies still shows within
    // kFlushDelayMs of the first.
    if (!m_flushTimer.isActive())
        m_flushTimer.start();
}

void MemberList::flushPending() const
{
    if (m_pending.isEmpty())
        return;
    auto *self = const_cast<MemberList *>(this);
    self->beginResetModel();
    m_entries.insertMany(std::move(m_pending));
    m_pending.clear();
    self->endResetModel();
}

void MemberList::removeAt(int row)
{
    flushPending();
    if (row < 0 || row >= m_entries.size())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_entries.removeAt(row);
    endRemoveRows();
}

bool MemberList::remove(QStringView text)
{
    const int row = findExact(text);
    if (row < 0)
        return false;
    removeAt(row);
    return true;
}

void MemberList::clear()
{
    m_pending.clear();
    m_flushTimer.stop();
    if (m_entries.size() == 0)
        return;
    beginResetModel();
    m_entries.clear();
    endResetModel();
}
