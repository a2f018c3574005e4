#include "ui/file_drop.h"

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

namespace orvanta {

std::vector<std::string> localFiles(const QMimeData* data)
{
    std::vector<std::string> files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            return {};
        files.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    }
    return files;
}

bool acceptFileCopy(QDropEvent* event)
{
    if (!(event->possibleActions() & Qt::CopyAction) || localFiles(event->mimeData()).empty())
        return false;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

} // namespace orvanta
