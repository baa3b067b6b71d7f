// Compiles the human-readable content sources into the delivered content database.
//   contenttool [--content-checks=error|warn] --check <content folder>
//   contenttool [--content-checks=error|warn] <content folder> <output folder>
// A malformed file always fails. The bank checks (explanations, length cue, none/all choices,
// near-duplicates) fail too, unless --content-checks=warn makes them warnings.
#include "contentchecks.h"
#include "contentdb.h"
#include "contentsource.h"
#include "store/tables.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    // removeAll drops every "--check" wherever it appears, so the flag may come before, between or
    // after the folders, and repeating it is harmless.
    const bool checkOnly = args.removeAll(QStringLiteral("--check")) > 0;
    bool bankChecksWarn = false;
    bool badOption = false;
    // The filter yields a separate list, so removing from args inside the loop is fine. Each
    // option overwrites bankChecksWarn, so the last one wins: "--content-checks=warn
    // --content-checks=error" ends in error mode. Any other argument starting with "--" sets
    // badOption.
    for (const QString &arg : args.filter(QRegularExpression(QStringLiteral("^--")))) {
        bankChecksWarn = arg == QLatin1String("--content-checks=warn");
        badOption = badOption || (!bankChecksWarn && arg != QLatin1String("--content-checks=error"));
        args.removeAll(arg);
    }
    // Exit code 2 marks a usage error, set apart from the code 1 used for content problems.
    if (badOption || args.size() != (checkOnly ? 1 : 2)) {
        err << "usage: contenttool [--content-checks=error|warn] --check <content folder>\n"
               "       contenttool [--content-checks=error|warn] <content folder> <output folder>\n";
        return 2;
    }
    const QString source = QDir(args.at(0)).absolutePath();
    const content::ContentSet set = content::readContent(source);
    for (const content::Diagnostic &diagnostic : set.diagnostics) {
        err << diagnostic.toString() << '\n';
    }
    // Malformed files always stop the run here, before the bank checks and regardless of
    // --content-checks.
    if (!set.diagnostics.isEmpty()) {
        err << set.diagnostics.size() << " problem(s) in " << source << '\n';
        return 1;
    }
    QTextStream out(stdout);
    out << "content version " << set.version << ": " << set.pages.size() << " pages, " << set.questions.size()
        << " questions, " << set.pictures().size() << " pictures\n";
    const content::BankReport bank = content::checkBank(set.questions);
    for (const QString &line : bank.figures()) {
        out << line << '\n';
    }
    // Stdout is flushed so the figures appear before the stderr problem lines when both streams go
    // to one terminal.
    out.flush();
    for (const content::Diagnostic &problem : bank.problems) {
        // In warn mode the message is rebuilt as "file:line: warning: message" instead of the
        // diagnostic's own toString form.
        err << (bankChecksWarn ? QStringLiteral("%1:%2: warning: %3")
                                     .arg(problem.file)
                                     .arg(problem.line)
                                     .arg(problem.message)
                               : problem.toString())
            << '\n';
    }
    if (!bank.problems.isEmpty()) {
        err << bank.problems.size() << " bank problem(s) in " << source
            << (bankChecksWarn ? " (warnings only: --content-checks=warn)\n" : "\n");
        if (!bankChecksWarn) {
            return 1;
        }
    }
    // --check ends after every check has run, and nothing is written to disk.
    if (checkOnly) {
        return 0;
    }
    const QString output = QDir(args.at(1)).absolutePath();
    QString error;
    // The || chain short-circuits: the database is written only once the folder exists, and
    // pictures are copied only after the database succeeds. If mkpath fails, error stays empty and
    // the generic "cannot create" message is printed.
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
