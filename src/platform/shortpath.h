#pragma once

#include <QString>

namespace platform {

// The short form of a path, for command strings that cannot quote it. This platform has no short
// names, so the path is returned as it is; the command-string layer accepts blanks in paths.
QString shortPathName(const QString &path);

} // namespace platform
