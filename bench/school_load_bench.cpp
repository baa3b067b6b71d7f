// Load run of school mode against a private PostgreSQL server (bench/run-school-load.sh starts
// it): many seats, each its own login, queue graded exams with their answers in their own local
// queue and send them, all at once; then the instructor's view opens on everything they sent.
//   school_load_bench [seats=200] [exams per seat=50]
#include "platform/systemdirectory.h"
#include "school/instructorwindow.h"
#include "school/queue.h"
#include "school/sender.h"
#include "shell/schoolstart.h"
#include "shell/startup.h"
#include "store/outbox.h"
#include "store/questions.h"
#include "store/schoolserver.h"
#include "ui/messagebox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSortFilterProxyModel>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <latch>
#include <thread>
#include <vector>

namespace {
// Returns the variable's value as a QString, empty when it is not set.
QString env(const char *name)
{
    return qEnvironmentVariable(name);
}

// Runs one statement on the given connection; on failure it prints the statement with the server's
// error text to stderr and returns false.
bool adminExec(QSqlDatabase db, const QString &statement)
{
    QSqlQuery query(db);
    if (!query.exec(statement)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(statement), qPrintable(query.lastError().text()));
        return false;
    }
    return true;
}

// Opens a PostgreSQL connection under the given connection name as the superuser, reaching the
// server through the socket folder and port from the environment. A failed open is printed, and
// the connection is returned anyway.
QSqlDatabase admin(const QString &name, const QString &database)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(env("ZELVAR_TEST_PGSOCKET"));
    db.setPort(env("ZELVAR_TEST_PGPORT").toInt());
    db.setUserName(env("ZELVAR_TEST_PGSUPERUSER"));
    db.setDatabaseName(database);
    if (!db.open()) {
        std::fprintf(stderr, "superuser connection: %s\n", qPrintable(db.lastError().text()));
    }
    return db;
}

// One login serves as both the seat user and the instructor user, and names the seat too. The host
// comes from ZELVAR_TEST_PGHOST, not from the socket variable that admin() uses, and SSL is turned
// off.
school::ServerConfig configFor(const QString &user)
{
    school::ServerConfig config;
    config.file = QStringLiteral("bench");
    config.host = env("ZELVAR_TEST_PGHOST");
    config.port = env("ZELVAR_TEST_PGPORT").toInt();
    config.database = QStringLiteral("zelvar_bench");
    config.user = user;
    config.instructorUser = user;
    config.sslMode = QStringLiteral("disable");
    config.seatName = user;
    return config;
}

// One graded exam of the learner with its 30 answers, as a seat queues them.
void gradeOne(const school::Learner &learner, const QDateTime &at, QRandomGenerator &random,
              school::ExamRecord *exam, QVector<school::AnswerRecord> *answers)
{
    // The 31 bounds make 30 bands, and band b draws a question id in [bounds[b], bounds[b+1]). For
    // example, band 0 gives 1 + bounded(59), which is 1..59, and band 29 gives 642 + bounded(25),
    // which is 642..666.
    static constexpr int bounds[] = {1,   60,  75,  90,  105, 120, 135, 150, 165, 180, 200,
                                     220, 240, 260, 280, 307, 330, 353, 376, 399, 423, 446,
                                     467, 490, 513, 536, 559, 583, 611, 642, 667};
    *exam = {};
    // The outputs are reset so that the caller's variables can be reused for each exam.
    answers->clear();
    exam->id = QUuid::createUuid();
    exam->learner = learner.id;
    exam->finishedAt = at;
    exam->elapsed = QStringLiteral("11 : 04");
    for (int band = 0; band < 30; ++band) {
        const int id = bounds[band] + int(random.bounded(bounds[band + 1] - bounds[band]));
        const int key = 1 + int(random.bounded(4));
        // An answer is right for 88 of the 100 drawn values, so about 88 % of answers are right.
        const bool right = random.bounded(100) < 88;
        // A wrong mark is the next choice round the four, so it never equals the key: key 2 gives
        // 3, and key 4 gives 1.
        const int mark = right ? key : key % 4 + 1;
        exam->questionIds.append(id);
        exam->key.append(key);
        exam->marks.append(mark);
        (right ? exam->right : exam->wrong)++;
        answers->append({QUuid::createUuid(), learner.id, exam->id, id, mark, right, true, at});
    }
    // Right and wrong always add up to 30, and the exam passes with at most 3 wrong.
    exam->passed = exam->wrong <= 3;
    exam->verdict = exam->passed ? QStringLiteral("قبول") : QStringLiteral("مردود");
}

// exams counts the send rounds that succeeded, and ok and problem hold the first round that
// failed.
struct SeatResult
{
    int exams = 0;
    bool ok = true;
    QString problem;
};

// One seat: its learner, then every exam queued with its answers and sent as it is graded.
SeatResult runSeat(int index, int examCount, const QString &folder, std::latch *start)
{
    SeatResult result;
    // The login is zero-padded to three digits (index 7 gives "seat007") in the same format main()
    // uses when it creates the roles.
    const QString login = QStringLiteral("seat%1").arg(index, 3, 10, QLatin1Char('0'));
    const QString path = QStringLiteral("%1/%2.sqlite").arg(folder, login);
    // Each seat uses a connection name of its own because the seats run in parallel threads.
    const QString local = QStringLiteral("bench-local-%1").arg(index);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), local);
        db.setDatabaseName(path);
        // SQLite waits up to 5000 ms on a locked file instead of failing at once.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        db.open();
        const school::Learner learner{QUuid::createUuid(), QStringLiteral("هنرجو %1").arg(index),
                                      QStringLiteral("%1").arg(1000000000 + index)};
        QString error;
        school::queueLearner(db, learner, &error);
        // Seeding with the seat index makes each seat draw the same exams on every run.
        QRandomGenerator random{quint32(index)};
        school::OutboxSender sender(configFor(login));
        // Every seat thread and main() wait here, so all sending starts together and main's timer
        // starts with it.
        start->arrive_and_wait();
        // The exam times begin 60 days back, and each exam comes one hour (3600 s × n) after the
        // one before it.
        const QDateTime first = QDateTime::currentDateTimeUtc().addDays(-60);
        for (int n = 0; n < examCount; ++n) {
            school::ExamRecord exam;
            QVector<school::AnswerRecord> answers;
            gradeOne(learner, first.addSecs(3600 * n), random, &exam, &answers);
            // The exam and its answers enter the local queue in one transaction.
            db.transaction();
            school::queueExam(db, exam, &error);
            school::queueAnswers(db, answers, &error);
            db.commit();
            // The whole outbox of this seat's file is sent after each exam, and the first problem
            // stops the seat.
            const school::SendRound round = sender.sendAll({path});
            if (!round.problem.isNone()) {
                result.ok = false;
                result.problem = round.problem.detail;
                break;
            }
            ++result.exams;
        }
        db.close();
    }
    // Removal comes after the scope ends, so that no QSqlDatabase handle still refers to the
    // connection.
    QSqlDatabase::removeDatabase(local);
    return result;
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const int seats = argc > 1 ? std::atoi(argv[1]) : 200;
    const int examsPerSeat = argc > 2 ? std::atoi(argv[2]) : 50;
    // Without the socket variable there is no server to prepare, so the run stops here.
    if (env("ZELVAR_TEST_PGSOCKET").isEmpty()) {
        std::fprintf(stderr,
                     "run through bench/run-school-load.sh, which starts a private PostgreSQL server\n");
        return 2;
    }
    startup::configureApplication();
    MessageBox::setMessageHandler([](MessageBox::Icon, const QString &, const QString &text) {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    });

    // The server: the schema, one login per seat and the instructor's, their passwords in a file.
    QTemporaryDir folder;
    {
        // The bench database is dropped and created from the "postgres" database, because
        // PostgreSQL cannot drop the database a session is connected to.
        QSqlDatabase postgres = admin(QStringLiteral("bench-admin"), QStringLiteral("postgres"));
        adminExec(postgres, QStringLiteral("drop database if exists zelvar_bench"));
        adminExec(postgres, QStringLiteral("create database zelvar_bench"));
        postgres.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-admin"));
    // This superuser connection stays open until the end: it creates the roles, reads the totals
    // and runs the vacuum.
    QSqlDatabase db = admin(QStringLiteral("bench-schema"), QStringLiteral("zelvar_bench"));
    if (!store::server::prepareSchema(db).isNone()) {
        return 1;
    }
    QFile pass(folder.filePath(QStringLiteral("pgpass")));
    pass.open(QIODevice::WriteOnly);
    // Index 0 is the instructor, "teacher", and indices 1..seats are the seats, so seats + 1 roles
    // are created. Each gets the password "pw-<login>" and a pgpass line that matches any host,
    // port and database.
    for (int index = 0; index <= seats; ++index) {
        const QString login = index == 0 ? QStringLiteral("teacher")
                                         : QStringLiteral("seat%1").arg(index, 3, 10, QLatin1Char('0'));
        adminExec(db, QStringLiteral("create role %1 login password 'pw-%1' in role %2")
                          .arg(login, index == 0 ? QStringLiteral("zelvar_instructor")
                                                 : QStringLiteral("zelvar_seat")));
        pass.write(QStringLiteral("*:*:*:%1:pw-%1\n").arg(login).toUtf8());
    }
    pass.close();
    // libpq ignores a password file that other users can read, so it is restricted to the owner
    // before PGPASSFILE points to it.
    pass.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    qputenv("PGPASSFILE", pass.fileName().toUtf8());

    // Every seat at once, each in a thread of its own with its own connections.
    std::latch start(seats + 1);
    // Each thread writes only its own slot, index - 1, of this vector, which is sized before any
    // thread starts.
    std::vector<SeatResult> results(size_t(seats), SeatResult{});
    std::vector<std::thread> threads;
    for (int index = 1; index <= seats; ++index) {
        threads.emplace_back(
            [&, index] { results[size_t(index - 1)] = runSeat(index, examsPerSeat, folder.path(), &start); });
    }
    // main() is the seats + 1-th arrival, and its arrival releases the latch for everyone.
    start.arrive_and_wait();
    QElapsedTimer sending;
    sending.start();
    for (std::thread &thread : threads) {
        thread.join();
    }
    // The time runs until the last thread has been joined, so the slowest seat sets the total.
    const double seconds = sending.elapsed() / 1000.0;
    int failed = 0;
    for (const SeatResult &result : results) {
        if (!result.ok) {
            ++failed;
            std::fprintf(stderr, "seat failed: %s\n", qPrintable(result.problem));
        }
    }
    QSqlQuery counts(db);
    counts.exec(
        QStringLiteral("select (select count(*) from zelvar.exams), (select count(*) from zelvar.answers), "
                       "(select count(*) from zelvar.learners)"));
    counts.next();
    const int exams = counts.value(0).toInt();
    const int answers = counts.value(1).toInt();
    std::printf("seats: %d, exams per seat: %d, seats failed: %d\n", seats, examsPerSeat, failed);
    std::printf("on the server: %d learners, %d exams, %d answers\n", counts.value(2).toInt(), exams,
                answers);
    std::printf("sending: %.2f s, %.0f exams/s, %.0f answers/s\n", seconds, exams / seconds,
                answers / seconds);
    // Refreshes the planner's statistics after the bulk sends, before the instructor's reads are
    // timed.
    adminExec(db, QStringLiteral("vacuum analyze"));

    // The instructor's view on all of it: connecting, reading, the first painted frame.
    QVector<double> opens, loads;
    // There are five runs, each under a new connection name. After sorting, element 2 is the
    // median.
    for (int run = 0; run < 5; ++run) {
        const QString name = QStringLiteral("bench-instructor-%1").arg(run);
        QElapsedTimer open;
        open.start();
        {
            auto window = startup::openInstructorWindow(configFor(QStringLiteral("teacher")), name);
            if (!window) {
                return 1;
            }
            window->show();
            QCoreApplication::processEvents();
            // The open time covers connecting, building the window and one pass of the event loop.
            opens.append(open.nsecsElapsed() / 1e6);
            QElapsedTimer load;
            load.start();
            QString error;
            QVector<school::LearnerProgress> rows;
            // The progress query is timed apart from the open, with an empty topic map.
            store::server::readProgress(QSqlDatabase::database(name, false), {}, &rows, &error);
            loads.append(load.nsecsElapsed() / 1e6);
            if (run == 0) {
                std::printf("instructor's view: %d learners listed\n", window->rows()->rowCount());
            }
        }
        // The connection is closed and removed only after the window's scope has ended.
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    {
        // Where the time goes, step by step.
        const QString name = QStringLiteral("bench-steps");
        QElapsedTimer step;
        step.start();
        // The connect step also counts prepareSchema on the fresh connection.
        store::server::open(name, configFor(QStringLiteral("teacher")), QStringLiteral("teacher"));
        store::server::prepareSchema(QSqlDatabase::database(name, false));
        const double connect = step.nsecsElapsed() / 1e6;
        step.restart();
        QHash<int, QString> topics;
        QString error;
        // The topics are read from the content delivered beside the program, and their count is
        // printed with the steps.
        store::readQuestionTopics(platform::programDirectory() + QStringLiteral("/content/system16"), &topics,
                                  &error);
        const double bank = step.nsecsElapsed() / 1e6;
        step.restart();
        QVector<school::LearnerProgress> rows;
        store::server::readProgress(QSqlDatabase::database(name, false), topics, &rows, &error);
        const double read = step.nsecsElapsed() / 1e6;
        step.restart();
        InstructorWindow window;
        window.showProgress(rows);
        window.show();
        QCoreApplication::processEvents();
        const double shown = step.nsecsElapsed() / 1e6;
        std::printf(
            "steps: connect %.1f ms, topics of %d questions %.1f ms, progress %.1f ms, window %.1f ms\n",
            connect, int(topics.size()), bank, read, shown);
        QSqlDatabase::database(name, false).close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-steps"));
    // After sorting, at(2) is the median of the five runs, and first() and last() are the minimum
    // and maximum.
    std::sort(opens.begin(), opens.end());
    std::sort(loads.begin(), loads.end());
    std::printf("instructor's view with %d exams: open %.1f ms (median of 5; min %.1f, max %.1f), "
                "of which the learners' query %.1f ms\n",
                exams, opens.at(2), opens.first(), opens.last(), loads.at(2));
    db.close();
    // The run succeeds only when no seat failed and the server holds exactly seats × examsPerSeat
    // exams; for example, 200 × 50 = 10000.
    return failed == 0 && exams == seats * examsPerSeat ? 0 : 1;
}
