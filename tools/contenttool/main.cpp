// Compiles the human-readable content sources into the delivered content database.
//   contenttool --check <content folder>
//   contenttool <content folder> <output folder>
#include "contentdb.h"
#include "contentsource.h"
#include "store/tables.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    const bool checkOnly = args.removeAll(QStringLiteral("--check")) > 0;
    if (args.size() != (checkOnly ? 1 : 2)) {
        err << "usage: contenttool --check <content folder>\n       contenttool <content folder> <output "
               "folder>\n";
        return 2;
    }
    const QString source = QDir(args.at(0)).absolutePath();
    const content::ContentSet set = content::readContent(source);
    for (const content::Diagnostic &diagnostic : set.diagnostics) {
        err << diagnostic.toString() << '\n';
    }
    if (!set.diagnostics.isEmpty()) {
        err << set.diagnostics.size() << " problem(s) in " << source << '\n';
        return 1;
    }
    QTextStream out(stdout);
    out << "content version " << set.version << ": " << set.pages.size() << " pages, " << set.questions.size()
        << " questions, " << set.pictures().size() << " pictures\n";
    if (checkOnly) {
        return 0;
    }
    const QString output = QDir(args.at(1)).absolutePath();
    QString error;
    if (!QDir().mkpath(output) ||
        !content::writeDatabase(set, output + QLatin1Char('/') + QLatin1String(store::DatabaseFileName),
                                &error) ||
        !content::copyPictures(set, source + QStringLiteral("/pictures"), output, &error)) {
        err << "contenttool: " << (error.isEmpty() ? QStringLiteral("cannot create ") + output : error)
            << '\n';
        return 1;
    }
    return 0;
}
