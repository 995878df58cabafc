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
    // An away member is drawn greyed: the text colour halfway to the background, which reads
    // as greyed in light and dark themes alike (some dark palettes' disabled colour does not).
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(MemberList::AwayRole).toBool()) {
            QPalette &palette = option->palette;
            palette.setColor(QPalette::Text,
                             halfway(palette.color(QPalette::Text), palette.color(QPalette::Base)));
            palette.setColor(QPalette::HighlightedText,
                             halfway(palette.color(QPalette::HighlightedText),
                                     palette.color(QPalette::Highlight)));
        }
    }

private:
    static QColor halfway(const QColor &from, const QColor &to)
    {
        return QColor((from.red() + to.red()) / 2, (from.green() + to.green()) / 2,
                      (from.blue() + to.blue()) / 2);
    }

protected:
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
