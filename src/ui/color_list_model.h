// A colour list as a list model: entries are written only when the view
// asks for them, so a list of every pixel of a large picture fills at once.
#pragma once

#include "imaging/color_list.h"

#include <QAbstractListModel>

namespace orvanta {

class ColorListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void setList(ColorList list);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    ColorList m_list;
};

} // namespace orvanta
