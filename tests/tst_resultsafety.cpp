/*
 * Checks that graded results survive a locked database, a full or read-only disk and a flush
 * killed part way, with each result stored once. Results go in through store::storeResult, which
 * stores them, keeps them in the pending file beside the database, or keeps them only in memory;
 * store::flushPendingResults later replays what was kept. Faults come from the store's test hooks
 * and from SQLite triggers that abort inserts, or from real conditions: a second connection or
 * helper process holding the lock, or a tmpfs mounted over the fixture's system folder. init
 * builds a fresh Fixture, and cleanup clears the hooks and message handlers so one test's fault
 * cannot reach the next.
 */
#include "fixture.h"

#include "shell/mainwindow.h"
#include "store/results.h"
#include "store/safefile.h"
#include "ui/messagebox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <cerrno>

using Saved = store::StoreOutcome::Saved;
// Registers store::Cause with Qt's meta-type system, which QTest::addColumn and QFETCH need before
// the data functions below can use it as a column.
Q_DECLARE_METATYPE(store::Cause)

namespace {
// Another connection holding the database locked, as a second copy in the middle of a write.
class LockHolder
{
public:
    explicit LockHolder(const QString &path)
    {
        // The named connection "holder" is separate from the program's own connection. "begin
        // exclusive" takes SQLite's write lock on the same file and keeps it until the destructor
        // rolls back.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("begin exclusive")));
    }
    ~LockHolder()
    {
        {
            // The handle lives only in this inner scope, so it is gone before removeDatabase runs;
            // Qt warns about removing a connection that is still in use.
            QSqlDatabase db = QSqlDatabase::database(QStringLiteral("holder"), false);
            QSqlQuery(db).exec(QStringLiteral("rollback"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    }
};

// A small file system of its own over the fixture's system folder, when this machine allows it.
class SmallDisk
{
public:
    explicit SmallDisk(const QString &folder) : m_folder(folder)
    {
        // Mounting needs privileges. A non-zero exit, or a mount that cannot be started, leaves
        // m_mounted false, and the tmpfs rows of the tests are then skipped.
        m_mounted = QProcess::execute(QStringLiteral("mount"),
                                      {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                       QStringLiteral("size=512k"), QStringLiteral("tmpfs"), folder}) == 0;
    }
    ~SmallDisk()
    {
        // Unmounts only what this object mounted, so a failed mount never unmounts the folder
        // underneath.
        if (m_mounted) {
            QProcess::execute(QStringLiteral("umount"), {m_folder});
        }
    }
    bool isMounted() const { return m_mounted; }
    // Writes until the disk says it is full.
    void fill()
    {
        QFile filler(m_folder + QStringLiteral("/filler"));
        // Unbuffered makes each write reach the file system at once, so the first short write
        // shows that the 512k tmpfs is full. That is roughly 128 blocks of 4096 bytes.
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
    }
    // Deleting the filler gives the space back, so the next flush can write again.
    void free() { QFile::remove(m_folder + QStringLiteral("/filler")); }
    // Remounts the mounted tmpfs read-only in place. Returns true only if mount exited with 0.
    bool makeReadOnly()
    {
        return QProcess::execute(QStringLiteral("mount"),
                                 {QStringLiteral("-o"), QStringLiteral("remount,ro"), m_folder}) == 0;
    }

private:
    QString m_folder;
    bool m_mounted = false;
};

// Thrown from crash-point hooks to break off a flush the way a kill would. Only these tests catch
// it.
struct Killed
{
};

// A row for a 30-question exam: wrong is 30 - right, the next field is 0, and the verdict is قبول
// from 26 right upward. For example, resultRow(28) gives 28, 2 and قبول, and resultRow(12) gives
// 12, 18 and مردود. Each call takes a new result id, so two rows with equal marks are still
// different results.
store::ResultRow resultRow(int right)
{
    return {QStringLiteral("10 : 05"),
            right,
            30 - right,
            0,
            right >= 26 ? QStringLiteral("قبول") : QStringLiteral("مردود"),
            store::newResultId()};
}

// Runs the helper binary named by ZELVAR_STORE_HELPER and waits up to 60 seconds. The optional
// exit status lets a caller tell a crash, such as kill -9, from a normal exit. The exit code is
// returned either way.
int runHelper(const QStringList &arguments, QProcess::ExitStatus *status = nullptr)
{
    QProcess helper;
    helper.start(QStringLiteral(ZELVAR_STORE_HELPER), arguments);
    helper.waitForFinished(60000);
    if (status) {
        *status = helper.exitStatus();
    }
    return helper.exitCode();
}
} // namespace

class TestResultSafety : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void durableWriteNeverEmptiesAFile();
    void fullDiskLosesNoKeptResult_data();
    void fullDiskLosesNoKeptResult();
    void lockedDatabaseIsNotWaitedForAndRetriedLater();
    void secondCopyFlushingNeverDoublesARow();
    void killDuringReplayStoresEachRowOnce_data();
    void killDuringReplayStoresEachRowOnce();
    void pendingLinesWithoutIdsAreStoredOnce();
    void keptRowsBringWhatWentWithThemOnce_data();
    void keptRowsBringWhatWentWithThemOnce();
    void resultKeptInMemoryOnlyIsToldAndAskedAtClose_data();
    void resultKeptInMemoryOnlyIsToldAndAskedAtClose();

private:
    int storedRows()
    {
        return m_fixture->queryValue(QStringLiteral("select count(*) from tblNatayejeAzmoonha")).toInt();
    }
    // Counts the rows of tblShenaseNatayej. The tests expect this to equal storedRows, so an id is
    // never written twice.
    int storedIds()
    {
        return m_fixture->queryValue(QStringLiteral("select count(*) from tblShenaseNatayej")).toInt();
    }
    // The pending file is named after the database path with ".pending" appended.
    QString pendingFile() const { return m_fixture->databasePath() + QStringLiteral(".pending"); }
    // Lines as an earlier run left them beside the database.
    bool writePendingFile(const QByteArray &lines) const
    {
        QFile file(pendingFile());
        // Truncates any existing file. Returns true only if every byte was written.
        return file.open(QIODevice::WriteOnly) && file.write(lines) == lines.size();
    }
    // A flush killed right after its first commit, then the flush of the next start.
    static bool flushKilledThenAgain(QString *error)
    {
        // The hook throws at the first crash point the flush reaches, whatever that point is
        // called.
        store::setResultCrashPointForTesting([](const QString &) { throw Killed(); });
        bool killed = false;
        try {
            store::flushPendingResults(error);
        } catch (const Killed &) {
            killed = true;
        }
        store::setResultCrashPointForTesting({});
        // Forgetting the in-memory copies leaves the second flush only the pending file, as a
        // fresh start would have.
        store::forgetKeptResultsForTesting();
        // True only when the first flush really was broken off and the replay then succeeded.
        return killed && store::flushPendingResults(error);
    }
    // Two results graded while another copy held the database: in the pending file and in memory.
    void keepTwoWhileLocked();

    // Created anew in init and destroyed in cleanup, so each test gets its own database and
    // folders.
    std::unique_ptr<Fixture> m_fixture;
};

void TestResultSafety::init()
{
    m_fixture = std::make_unique<Fixture>();
    // Drops results kept in memory by an earlier test, so they are not counted here.
    store::forgetKeptResultsForTesting();
}

void TestResultSafety::cleanup()
{
    // The hooks and message handlers are cleared before the fixture goes, so a failed test leaves
    // no injected fault behind.
    store::setWriteFaultForTesting({});
    store::setResultCrashPointForTesting({});
    MessageBox::setQuestionHandler({});
    MessageBox::setMessageHandler({});
    store::forgetKeptResultsForTesting();
    m_fixture.reset();
}

void TestResultSafety::keepTwoWhileLocked()
{
    // The lock lasts until this function returns. Both storeResult calls therefore find the
    // database locked, and both rows are written only to the pending file: 28 right, then 12.
    LockHolder lock(m_fixture->databasePath());
    QCOMPARE(store::storeResult(resultRow(28)).saved, Saved::KeptOnDisk);
    QCOMPARE(store::storeResult(resultRow(12)).saved, Saved::KeptOnDisk);
    QCOMPARE(store::pendingResultCount(), 2);
}

void TestResultSafety::durableWriteNeverEmptiesAFile()
{
    const QString path = m_fixture->systemFolder() + QStringLiteral("/kept");
    // The first write succeeds, so there is an existing file for the failed write to protect.
    QVERIFY(store::writeFileDurably(path, "first\n").ok);
    // From here on every durable write fails with ENOSPC, as on a full disk.
    store::setWriteFaultForTesting([](const QString &) { return ENOSPC; });
    const store::FileOutcome outcome = store::writeFileDurably(path, "second\n");
    QVERIFY(!outcome.ok);
    QCOMPARE(outcome.cause(), store::Cause::DiskFull);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The failed write left the old content whole.
    QCOMPARE(file.readAll(), QByteArray("first\n"));
    // "kept" is the only file in the folder, so the failed write left no partial or temporary file
    // behind.
    QCOMPARE(QDir(m_fixture->systemFolder()).entryList(QDir::Files), QStringList{QStringLiteral("kept")});
}

void TestResultSafety::fullDiskLosesNoKeptResult_data()
{
    QTest::addColumn<bool>("smallDisk");
    QTest::addColumn<store::Cause>("cause");
    // Through the injected layer the cause is expected to be Other; only the real full tmpfs is
    // expected to report DiskFull.
    QTest::newRow("injected file layer") << false << store::Cause::Other;
    QTest::newRow("small tmpfs") << true << store::Cause::DiskFull;
}

void TestResultSafety::fullDiskLosesNoKeptResult()
{
    QFETCH(bool, smallDisk);
    QFETCH(store::Cause, cause);
    SmallDisk disk(m_fixture->systemFolder());
    if (smallDisk && !disk.isMounted()) {
        QSKIP("no tmpfs can be mounted here; the injected file layer stands for the full disk");
    }
    m_fixture->createDatabase();
    keepTwoWhileLocked();
    if (smallDisk) {
        disk.fill();
    } else {
        // The write fault stops the pending file from being rewritten. The trigger makes every
        // insert fail with SQLite's full-disk message, so the database refuses too.
        store::setWriteFaultForTesting([](const QString &) { return ENOSPC; });
        m_fixture->exec({QStringLiteral(
            "create trigger refuse before insert on tblNatayejeAzmoonha begin select raise(abort, 'database or disk is full'); end")});
    }
    // A mere start on the full disk keeps both.
    store::forgetKeptResultsForTesting();
    QString error;
    // With memory forgotten, this flush has only the file to replay. It fails, and the check after
    // it shows the failure did not empty the file.
    QVERIFY(!store::flushPendingResults(&error));
    QVERIFY(QFileInfo(pendingFile()).size() > 0);
    store::forgetKeptResultsForTesting();
    // After forgetting memory again, the count can only come from the file, and both kept rows are
    // still listed there.
    QCOMPARE(store::pendingResultCount(), 2);

    // Grading twice on the full disk: neither is said to be kept.
    for (int right : {30, 3}) {
        // Neither the database nor the pending file can take the row, so it is reported as not
        // saved. The message text says so.
        const store::StoreOutcome outcome = store::storeResult(resultRow(right));
        QCOMPARE(outcome.saved, Saved::NotSaved);
        QCOMPARE(outcome.cause, cause);
        QVERIFY(outcome.message().contains(QStringLiteral("ذخیره نشد")));
    }
    // These two live only in this process's memory.
    QCOMPARE(store::unsavedResultCount(), 2);

    // Space returns: all four are stored, each once.
    if (smallDisk) {
        disk.free();
    } else {
        store::setWriteFaultForTesting({});
        m_fixture->exec({QStringLiteral("drop trigger refuse")});
    }
    // One flush writes the 2 rows from the file and the 2 from memory, giving 4 rows and 4 ids. It
    // also removes the file and empties memory.
    QVERIFY2(store::flushPendingResults(&error), qPrintable(error));
    QCOMPARE(storedRows(), 4);
    QCOMPARE(storedIds(), 4);
    QVERIFY(!QFile::exists(pendingFile()));
    QCOMPARE(store::unsavedResultCount(), 0);
}

void TestResultSafety::lockedDatabaseIsNotWaitedForAndRetriedLater()
{
    m_fixture->createDatabase();
    QProcess holder;
    holder.start(QStringLiteral(ZELVAR_STORE_HELPER), {QStringLiteral("lock"), QStringLiteral("1500")});
    // Reading the helper's "locked" line proves the lock is held before grading starts.
    QVERIFY(holder.waitForReadyRead(30000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("locked"));
    // Had grading waited for the lock as long as other statements do, the row would be stored by
    // now; it returns at once and keeps it.
    const store::StoreOutcome outcome = store::storeResult(resultRow(27));
    QCOMPARE(outcome.saved, Saved::KeptOnDisk);
    QCOMPARE(outcome.cause, store::Cause::Locked);
    QVERIFY(outcome.message().contains(store::causeText(store::Cause::Locked)));
    QVERIFY(holder.waitForFinished(30000));
    // Written in the background once the other copy lets go.
    QTRY_COMPARE_WITH_TIMEOUT(storedRows(), 1, 15000);
    QCOMPARE(store::pendingResultCount(), 0);
    QVERIFY(!QFile::exists(pendingFile()));
}

void TestResultSafety::secondCopyFlushingNeverDoublesARow()
{
    m_fixture->createDatabase();
    {
        // The lock is released at the end of this scope, before the helper runs.
        LockHolder lock(m_fixture->databasePath());
        QCOMPARE(store::storeResult(resultRow(28)).saved, Saved::KeptOnDisk);
    }
    // The other copy writes the kept row and removes the pending file; this copy still holds it.
    QCOMPARE(runHelper({QStringLiteral("flush")}), 0);
    QCOMPARE(storedRows(), 1);
    QVERIFY(!QFile::exists(pendingFile()));
    // This process still holds the row in memory. A count of 2 rather than 3 shows that the copy
    // the helper already wrote is not written again.
    QCOMPARE(store::storeResult(resultRow(29)).saved, Saved::Stored);
    QCOMPARE(storedRows(), 2);
    QCOMPARE(store::pendingResultCount(), 0);
}

void TestResultSafety::killDuringReplayStoresEachRowOnce_data()
{
    QTest::addColumn<bool>("realKill");
    QTest::newRow("injected crash point") << false;
    QTest::newRow("kill -9 of a second process") << true;
}

void TestResultSafety::killDuringReplayStoresEachRowOnce()
{
    QFETCH(bool, realKill);
    m_fixture->createDatabase();
    // Two rows are kept first (28 and 12), then 0 is kept under a second lock, so the file lists
    // three rows in that order.
    keepTwoWhileLocked();
    {
        LockHolder lock(m_fixture->databasePath());
        QCOMPARE(store::storeResult(resultRow(0)).saved, Saved::KeptOnDisk);
    }
    // Killed after the second row is committed, before the pending file is rewritten.
    if (realKill) {
        QProcess::ExitStatus status = QProcess::NormalExit;
        // The helper's "flush 2" run is expected to end in a crash, not a normal exit.
        runHelper({QStringLiteral("flush"), QStringLiteral("2")}, &status);
        QCOMPARE(status, QProcess::CrashExit);
    } else {
        int stored = 0;
        // Only "stored" points are counted. The hook throws on the second one, after 28 and 12 are
        // committed.
        store::setResultCrashPointForTesting([&stored](const QString &point) {
            if (point == QLatin1String("stored") && ++stored == 2) {
                throw Killed();
            }
        });
        QString error;
        QVERIFY_THROWS_EXCEPTION(Killed, store::flushPendingResults(&error));
        store::setResultCrashPointForTesting({});
    }
    // Two rows are in the database, yet the file still lists all three, so it was not rewritten
    // before the break.
    QCOMPARE(storedRows(), 2);
    store::forgetKeptResultsForTesting();
    QCOMPARE(store::pendingResultCount(), 3);

    // The next start replays the file: only the row not yet stored is written.
    QString error;
    // The replay writes only 0. The second flush then finds nothing left to do.
    QVERIFY2(store::flushPendingResults(&error), qPrintable(error));
    QVERIFY(store::flushPendingResults(&error));
    QCOMPARE(storedRows(), 3);
    // Ordered by ID, the values read 28,12,0: the order of grading, with no row doubled.
    QCOMPARE(
        m_fixture
            ->queryValue(QStringLiteral(
                "select group_concat(dorost, ',') from (select dorost from tblNatayejeAzmoonha order by ID)"))
            .toString(),
        QStringLiteral("28,12,0"));
}

void TestResultSafety::pendingLinesWithoutIdsAreStoredOnce()
{
    m_fixture->createDatabase();
    // Kept by an earlier build, before results had ids; two exams alike.
    QVERIFY(writePendingFile(QStringLiteral("35 : 12\t27\t2\t1\tقبول\n35 : 12\t27\t2\t1\tقبول\n").toUtf8()));
    QString error;
    QVERIFY2(flushKilledThenAgain(&error), qPrintable(error));
    QCOMPARE(storedRows(), 2);
    QVERIFY(!QFile::exists(pendingFile()));
}

void TestResultSafety::keptRowsBringWhatWentWithThemOnce_data()
{
    store::ExamRecord record;
    record.graded = QDateTime::currentDateTimeUtc();
    record.order = {0, 2, 4, 1, 3};
    // Thirty questions with ids 20, 40, … 600, marks k % 5 and keys k % 4 + 1, so keys run from 1
    // to 4. For k = 1: id 20, mark 1, key 2.
    for (int k = 1; k <= 30; ++k) {
        record.ids.append(k * 20);
        record.marks.append(quint8(k % 5));
        record.key.append(quint8(k % 4 + 1));
    }
    store::ResultCompanion whole;
    whole.record = record;
    // The payload holds a tab, which checks that a tab inside the companion does not split the
    // tab-separated pending line.
    whole.queued = {{QStringLiteral("exam"), QUuid::createUuid(), QByteArray("{\"note\":\"a\ttab\"}")}};
    store::ResultCompanion notWhole = whole;
    // With 29 ids instead of 30, the record is not whole. The expected counts say neither it nor
    // its queued row is written.
    notWhole.record->ids.removeLast();

    QTest::addColumn<QByteArray>("companion"); // the pending line's last field; none when empty
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("queued");
    QTest::newRow("record and queued row") << whole.encoded() << 1 << 1;
    QTest::newRow("line of an older build") << QByteArray() << 0 << 0;
    // A companion that cannot be decoded brings nothing with it, but its row is still stored.
    QTest::newRow("damaged companion") << QByteArray("%%not-a-companion") << 0 << 0;
    QTest::newRow("record not whole") << notWhole.encoded() << 0 << 0;
}

void TestResultSafety::keptRowsBringWhatWentWithThemOnce()
{
    QFETCH(QByteArray, companion);
    m_fixture->createDatabase();
    const store::ResultRow row = resultRow(27);
    // The pending fields are the id, the time, 27 right, 3 wrong, 0 and the verdict. A companion,
    // when there is one, becomes a seventh field.
    QByteArray line = QStringLiteral("%1\t%2\t27\t3\t0\t%3").arg(row.id, row.time, row.verdict).toUtf8();
    if (!companion.isEmpty()) {
        line += '\t' + companion;
    }
    QVERIFY(writePendingFile(line + '\n'));
    // Killed right after the row and its companion are committed: the next start finds them
    // stored and writes neither again.
    QString error;
    QVERIFY2(flushKilledThenAgain(&error), qPrintable(error));
    QVERIFY(!QFile::exists(pendingFile()));
    // The row is never lost for what went with it.
    QCOMPARE(storedRows(), 1);
    // A table is counted only if it appears in sqlite_master. Cases with no companion can then
    // expect 0 without a query on a missing table failing.
    auto rowsOf = [this](const QString &table, const QString &statement) {
        const bool made =
            m_fixture
                ->queryValue(
                    QStringLiteral("select count(*) from sqlite_master where name = '%1'").arg(table))
                .toInt() > 0;
        return made ? m_fixture->queryValue(statement).toInt() : 0;
    };
    // The record is found by its Soalat field starting with "20,40," and must join to the stored
    // result row.
    QTEST(rowsOf(QStringLiteral("tblKarnameAzmoonha"),
                 QStringLiteral("select count(*) from tblKarnameAzmoonha k join tblNatayejeAzmoonha n "
                                "on n.ID = k.NatijeID where k.Soalat like '20,40,%'")),
          "records");
    // The queued payload must come back with its tab intact.
    QTEST(
        rowsOf(QStringLiteral("zelvar_outbox"),
               QStringLiteral("select count(*) from zelvar_outbox where payload = '{\"note\":\"a\ttab\"}'")),
        "queued");
}

void TestResultSafety::resultKeptInMemoryOnlyIsToldAndAskedAtClose_data()
{
    QTest::addColumn<bool>("smallDisk");
    QTest::addColumn<store::Cause>("cause");
    QTest::newRow("injected file layer") << false << store::Cause::Other;
    // Only the real read-only tmpfs is expected to report ReadOnly.
    QTest::newRow("read-only tmpfs") << true << store::Cause::ReadOnly;
}

void TestResultSafety::resultKeptInMemoryOnlyIsToldAndAskedAtClose()
{
    QFETCH(bool, smallDisk);
    QFETCH(store::Cause, cause);
    SmallDisk disk(m_fixture->systemFolder());
    if (smallDisk && !disk.isMounted()) {
        QSKIP("no tmpfs can be mounted here; the injected file layer stands for a read-only folder");
    }
    m_fixture->createDatabase(0, 0);
    if (smallDisk) {
        QVERIFY(disk.makeReadOnly());
    } else {
        // EROFS fails every file write. The trigger makes inserts fail with SQLite's read-only
        // message, so the result can be kept nowhere but memory.
        store::setWriteFaultForTesting([](const QString &) { return EROFS; });
        m_fixture->exec({QStringLiteral(
            "create trigger refuse before insert on tblNatayejeAzmoonha begin select raise(abort, 'attempt to write a readonly database'); end")});
    }
    MainWindow main;
    QString error;
    // The main window is loaded and shown, because the question at close is the window's doing.
    QVERIFY2(main.load(&error), qPrintable(error));
    main.show();
    const store::StoreOutcome outcome = store::storeResult(resultRow(26));
    QCOMPARE(outcome.saved, Saved::NotSaved);
    QCOMPARE(outcome.cause, cause);
    // The message warns that the result is lost when the program closes.
    QVERIFY(
        outcome.message().contains(QStringLiteral("با بستن برنامه از دست می‌رود")));

    QStringList asked;
    bool closeAnyway = false;
    // Records each question's text and answers with closeAnyway, so the first close is refused and
    // the second accepted.
    MessageBox::setQuestionHandler([&](const QString &, const QString &text) {
        asked << text;
        return closeAnyway;
    });
    // The refused close returns false, and the window stays visible.
    QVERIFY(!main.close());
    QVERIFY(main.isVisible());
    QCOMPARE(asked.size(), 1);
    // The question opens with the count of results held only in memory: 1 here.
    QVERIFY2(asked.first().startsWith(QStringLiteral("1 نتیجه")), qPrintable(asked.first()));
    closeAnyway = true;
    QVERIFY(main.close());
    // The second close asks again, and then goes ahead.
    QCOMPARE(asked.size(), 2);
}

QTEST_MAIN(TestResultSafety)
#include "tst_resultsafety.moc"
