// A second copy of the program's store, for tests that need two processes on one database:
//   storehelper flush [killAfter]  writes the kept results; with killAfter, the process kills
//                                  itself (SIGKILL) right after that many rows are committed
//   storehelper lock <ms>          holds the database locked for that long, saying "locked" first
#include "store/paths.h"
#include "store/results.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {
int flush(int killAfter)
{
    if (killAfter > 0) {
        store::setResultCrashPointForTesting([killAfter](const QString &point) {
            static int stored = 0;
            if (point == QLatin1String("stored") && ++stored == killAfter) {
                ::kill(::getpid(), SIGKILL);
            }
        });
    }
    QString error;
    return store::flushPendingResults(&error) ? 0 : 1;
}

int holdLock(int milliseconds)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        db.setDatabaseName(store::getDatabasePath());
        QSqlQuery query(db);
        if (!db.open() || !query.exec(QStringLiteral("begin exclusive"))) {
            return 2;
        }
        std::fputs("locked\n", stdout);
        std::fflush(stdout);
        QThread::msleep(milliseconds);
        query.exec(QStringLiteral("rollback"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    return 0;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString mode = arguments.value(1);
    const int number = arguments.value(2).toInt();
    if (mode == QLatin1String("flush")) {
        return flush(number);
    }
    if (mode == QLatin1String("lock")) {
        return holdLock(number);
    }
    return 3;
}
