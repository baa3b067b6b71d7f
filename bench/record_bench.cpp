// How long recording a learner's answer takes on the delivered content: the time a mark holds
// the GUI thread (it only queues the write), the write itself on the writer thread (one
// transaction per answer), and grading with the exam's record in the result's transaction.
// Run build/bin/record_bench [marks]; it prints the medians.
#include "exam/examsession.h"
#include "fixture.h"
#include "store/datacontrol.h"
#include "store/paths.h"
#include "store/record.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {
double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

double milliseconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString delivered = QCoreApplication::applicationDirPath() + QStringLiteral("/content/system16");
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    QDir().mkpath(home.path() + QStringLiteral("/zelvar"));
    if (!QFile::copy(delivered, store::getDatabasePath())) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(delivered));
        return 1;
    }
    QFile::setPermissions(store::getDatabasePath(), QFile::ReadOwner | QFile::WriteOwner);
    const int marks = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 300;

    exam::ExamSession session;
    ControlSet set;
    if (!session.startPractice(QStringLiteral("t"), QStringLiteral("Hooshyari"), set)) {
        std::fprintf(stderr, "practice set not read\n");
        return 1;
    }
    // A mark as the question window makes it: the GUI thread's whole share of the record.
    QVector<double> markTimes;
    for (int i = 0; i < marks; ++i) {
        const int question = i % set.questionCount() + 1;
        const int choice = (session.markOf(question) % 4) + 1; // always a new choice
        QElapsedTimer timer;
        timer.start();
        session.mark(question, choice);
        markTimes.append(milliseconds(timer));
    }
    QElapsedTimer drain;
    drain.start();
    session.recorder().waitForWrites();
    const double drained = milliseconds(drain);

    // The write itself, as the writer thread does it for each answer.
    QVector<double> writeTimes;
    const QString connection = store::connectionString();
    for (int i = 0; i < marks; ++i) {
        store::AnswerRow answer;
        answer.questionId = i % 59 + 1;
        answer.storedChoice = i % 4 + 1;
        answer.time = QDateTime::currentDateTimeUtc();
        QString error;
        QElapsedTimer timer;
        timer.start();
        if (!store::recordAnswer(connection, answer, &error)) {
            std::fprintf(stderr, "write failed: %s\n", qPrintable(error));
            return 1;
        }
        writeTimes.append(milliseconds(timer));
    }

    // Grading: the result row and the exam's record in one transaction.
    QVector<double> gradeTimes;
    for (int i = 0; i < 20; ++i) {
        session.startExam(set);
        for (int k = 1; k <= 30; ++k) {
            session.mark(k, k % 4 + 1);
        }
        session.recorder().waitForWrites();
        QElapsedTimer timer;
        timer.start();
        if (!session.grade().stored) {
            std::fprintf(stderr, "result not stored\n");
            return 1;
        }
        gradeTimes.append(milliseconds(timer));
    }

    std::printf("marks: %d on the delivered content (%s)\n", marks, qPrintable(delivered));
    std::printf("mark on the GUI thread   median %.3f ms  max %.3f ms\n", median(markTimes),
                *std::max_element(markTimes.begin(), markTimes.end()));
    std::printf("answer write (writer)    median %.3f ms  max %.3f ms\n", median(writeTimes),
                *std::max_element(writeTimes.begin(), writeTimes.end()));
    std::printf("writer drained after the marks in %.1f ms\n", drained);
    std::printf("grade with exam record   median %.3f ms\n", median(gradeTimes));
    return 0;
}
