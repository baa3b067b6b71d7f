#include "modules.h"

#include <QCoreApplication>
#include <QLibrary>

namespace platform {

QFunctionPointer moduleEntry(const QString &fileName, const char *symbol, QString *error)
{
    // A library loaded through QLibrary stays loaded when the QLibrary object goes.
    QLibrary module(QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/zelvar/modules/") +
                    fileName);
    const QFunctionPointer entry = module.resolve(symbol);
    if (!entry) {
        *error = module.errorString();
    }
    return entry;
}

} // namespace platform
