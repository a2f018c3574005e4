#include "ui/file_drop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QSysInfo>
#include <QUrl>

#include <optional>

namespace orvanta {
namespace {

// The file a URL names on this machine: a file URL of an absolute path that
// names no host, or this one (as "localhost" or by its name); a file of
// another host is none of this machine's, whatever its path. The name is
// the path's bytes: one that is not UTF-8 (%FF) comes back from
// toLocalFile() with a replacement character in its place, naming a file
// that is not there.
std::optional<std::string> localFile(const QUrl& url)
{
    const QString host = url.host();
    if (!url.isLocalFile() || !(host.isEmpty() || host == QLatin1String("localhost") ||
                                host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0))
        return std::nullopt;
    const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (!path.startsWith('/'))
        return std::nullopt;
    return path.toStdString();
}

} // namespace

std::vector<std::string> localFiles(const QMimeData* data)
{
    std::vector<std::string> files;
    for (const QUrl& url : data->urls()) {
        std::optional<std::string> file = localFile(url);
        if (!file)
            return {};
        files.push_back(std::move(*file));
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
