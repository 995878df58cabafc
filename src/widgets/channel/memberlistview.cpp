#include "memberlistview.h"

#include "session/memberlist.h"
#include "text/displaysafety.h"

#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QStyledItemDelegate>
#include <QToolTip>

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

protected:
    // An away member is drawn in the palette's disabled text colour.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(MemberList::AwayRole).toBool()) {
            const QColor greyed = option->palette.color(QPalette::Disabled, QPalette::Text);
            option->palette.setColor(QPalette::Text, greyed);
            option->palette.setColor(
                QPalette::HighlightedText,
                option->palette.color(QPalette::Disabled, QPalette::HighlightedText));
        }
    }

    // The tool tip is the network's text: shown as plain text, never as markup.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        if (event->type() != QEvent::ToolTip)
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        const QString text = index.data(Qt::ToolTipRole).toString();
        if (text.isEmpty()) {
            QToolTip::hideText();
            return true;
        }
        QString html;
        for (const QString &line : text.split(u'\n'))
            html += u"<div style='white-space:pre'>"_qs +
                    displaysafety::shownNick(line).toHtmlEscaped() + u"</div>"_qs;
        QToolTip::showText(event->globalPos(), html, view, option.rect);
        return true;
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
