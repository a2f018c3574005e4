// A colour list as a list model: entries are written only when the view
// asks for them, so a list of every pixel of a large picture fills at once.
#pragma once

#include "imaging/color_list.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

namespace orvanta {

// Each row gives its entry's text (Qt::DisplayRole) and its colour as a
// QColor (Qt::DecorationRole), for a swatch.
class ColorListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void setList(ColorList list);
    // The colour the entry in the row names, for 0 <= row < rowCount().
    TColor color(int row) const { return m_list.color(static_cast<std::size_t>(row)); }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    ColorList m_list;
};

// Draws rows that give a text and a QColor decoration, as ColorListModel's
// do: the colour as a framed square before the text, as high as the font's
// ascent so the rows keep the height of their text. The square is filled in
// place; the base class would make a pixmap of it for every row it paints.
class SwatchDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace orvanta
