#include "memberlistview.h"

#include "text/displaysafety.h"

#include <QItemSelectionModel>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

class ShownNickDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant &value, const QLocale &) const override
    {
        return displaysafety::shownNick(value.toString());
    }
};

} // namespace

MemberListView::MemberListView(QWidget *parent) : QListView(parent)
{
    setItemDelegate(new ShownNickDelegate(this));
}

void MemberListView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    if (QItemSelectionModel *selection = selectionModel()) {
        auto removed = [&](const QModelIndex &index) {
            return index.isValid() && index.parent() == parent && index.row() >= start &&
                   index.row() <= end;
        };
        const QModelIndexList selected = selection->selectedIndexes();
        // Cleared before the view picks a neighbour as the new current (and selected) row.
        if (removed(selection->currentIndex()) ||
            std::any_of(selected.cbegin(), selected.cend(), removed))
            selection->clear();
    }
    QListView::rowsAboutToBeRemoved(parent, start, end);
}
