/*
 * Supplies a colour list to an item view and paints its rows. setList() swaps the list inside a
 * model reset, data() writes an entry's text on request, and SwatchDelegate reads text and colour
 * back through the index, leaving the row's layout to the style and filling the swatch itself.
 */
#include "ui/color_list_model.h"

#include <QApplication>
#include <QColor>
#include <QPainter>
#include <QStyle>

#include <limits>

namespace orvanta {

void ColorListModel::setList(ColorList list)
{
    beginResetModel();
    m_list = std::move(list);
    endResetModel();
}

int ColorListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat, so a row has no children.
    if (parent.isValid())
        return 0;
    // A view counts rows in int; a picture has far fewer pixels than that.
    return static_cast<int>(std::min<std::size_t>(m_list.size(), std::numeric_limits<int>::max()));
}

QVariant ColorListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    switch (role) {
    case Qt::DisplayRole: {
        char entry[ColorList::MaxLength];
        const std::size_t length = m_list.write(row, entry);
        // The length is passed along, so the buffer needs no terminating null.
        return QString::fromLatin1(entry, static_cast<qsizetype>(length));
    }
    case Qt::DecorationRole: {
        const TColor c = m_list.color(row);
        return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
    }
    default: return {};
    }
}

void SwatchDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    // The base class's steps for a row of a text and a colour, but with the
    // decoration's place only, no icon.
    option->index = index;
    option->text = index.data(Qt::DisplayRole).toString();
    // HasDecoration without an icon makes the style reserve the square's space and leave it blank
    // for paint() to fill.
    option->features |= QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    const int side = option->fontMetrics.ascent();
    option->decorationSize = QSize(side, side);
    option->styleObject = nullptr;
}

void SwatchDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem row = option;
    initStyleOption(&row, index);
    const QStyle* style = row.widget ? row.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &row, painter, row.widget);
    const QRect swatch = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &row, row.widget);
    // The whole square is filled in the text colour, then all but a one-pixel rim in the entry's
    // colour: a side of 9 leaves 7 x 7 inside.
    painter->fillRect(swatch, row.palette.color(QPalette::Text));
    painter->fillRect(swatch.adjusted(1, 1, -1, -1), index.data(Qt::DecorationRole).value<QColor>());
}

} // namespace orvanta
