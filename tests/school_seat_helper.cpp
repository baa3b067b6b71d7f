// A seat that grades one exam and waits to be killed, for the test of a seat that dies right
// after grading. Its server is one that cannot be reached, so nothing is sent before it dies.
// Arguments: the learner's id, name and code; XDG_DATA_HOME holds the learner's folder.
#include "schoolsupport.h"

#include "platform/systemdirectory.h"
#include "school/queue.h"
#include "school/seat.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4) {
        return 2;
    }
    const school::Learner learner{QUuid::fromString(arguments.at(1)), arguments.at(2), arguments.at(3)};
    platform::setLearnerFolder(school::learnerFolderName(learner));
    school::ServerConfig unreachable;
    unreachable.host = QStringLiteral("127.0.0.1");
    unreachable.port = 1;
    unreachable.user = QStringLiteral("nobody");
    school::Seat seat(unreachable, learner, 600000);
    exam::ExamSession session;
    session.setRecordSink(&seat);
    const exam::GradeResult graded = sitExam(session, 1);
    if (!graded.stored) {
        return 1;
    }
    std::printf("graded %s\n", qPrintable(graded.record.id.toString(QUuid::WithoutBraces)));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
