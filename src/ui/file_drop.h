// Files dragged onto a picture from other programs: taken only as local
// files, and only as a copy.
#pragma once

#include <string>
#include <vector>

class QDropEvent;
class QMimeData;

namespace orvanta {

// The local files a drag carries; none unless it carries only local files.
std::vector<std::string> localFiles(const QMimeData* data);

// Accepts a drag (its enter, move or drop) of local files as a copy,
// whatever the source proposes: the files are only read, and accepting a
// move would let the source delete them. Returns whether it accepted.
bool acceptFileCopy(QDropEvent* event);

} // namespace orvanta
