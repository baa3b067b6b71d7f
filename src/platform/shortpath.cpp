/*
 * Returns every path unchanged, so callers can pass the result straight on.
 */
#include "shortpath.h"

namespace platform {

QString shortPathName(const QString &path)
{
    return path;
}

} // namespace platform
