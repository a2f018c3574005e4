#include "ui/color_list_model.h"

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
    if (parent.isValid())
        return 0;
    // A view counts rows in int; a picture has far fewer pixels than that.
    return static_cast<int>(std::min<std::size_t>(m_list.size(), std::numeric_limits<int>::max()));
}

QVariant ColorListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    char entry[ColorList::MaxLength];
    const std::size_t length = m_list.write(static_cast<std::size_t>(index.row()), entry);
    return QString::fromLatin1(entry, static_cast<qsizetype>(length));
}

} // namespace orvanta
