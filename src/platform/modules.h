#pragma once

#include <QFunctionPointer>
#include <QString>

namespace platform {

// Loads one of the program's own modules (from <program folder>/../lib/zelvar/modules, in the
// build tree as once installed) and finds its entry point. The module then stays loaded as long
// as the program runs. Null, with the reason, when it cannot be loaded.
QFunctionPointer moduleEntry(const QString &fileName, const char *symbol, QString *error);

} // namespace platform
