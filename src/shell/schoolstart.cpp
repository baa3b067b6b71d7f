#include "schoolstart.h"

#include "mainwindow.h"
#include "platform/systemdirectory.h"
#include "school/instructorwindow.h"
#include "school/learnerdialog.h"
#include "school/queue.h"
#include "school/schooltexts.h"
#include "school/seat.h"
#include "startup.h"
#include "store/paths.h"
#include "store/questions.h"
#include "store/schoolserver.h"
#include "ui/messagebox.h"

#include <QApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlError>

Q_LOGGING_CATEGORY(lcSchool, "zelvar.school")

namespace startup {

namespace {
constexpr auto ProbeConnection = "zelvar-school-probe";

// The server's learners for this seat, or the problem that kept them away.
store::server::Problem serverLearners(const school::ServerConfig &config, QVector<school::Learner> *learners)
{
    const QString name = QLatin1String(ProbeConnection);
    store::server::Problem problem = store::server::open(name, config, config.user);
    if (problem.isNone()) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        problem = store::server::prepareSchema(db);
        QString error;
        if (problem.isNone() && !store::server::readLearners(db, learners, &error)) {
            problem = store::server::problemOf(db.lastError());
            problem.detail = error;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return problem;
}

void tellServerProblem(QWidget *parent, const store::server::Problem &problem, const QString &text)
{
    qCWarning(lcSchool) << "school server not used:" << int(problem.kind) << problem.detail;
    MessageBox::show(parent, MessageBox::Icon::Warning, MessageBox::programTitle(), text);
}

QHash<int, QString> questionTopics()
{
    QHash<int, QString> topics;
    QString error;
    // The instructor's own database when there is one, else the delivered content.
    for (const QString &path :
         {store::getDatabasePath(), platform::programDirectory() + QStringLiteral("/content/system16")}) {
        if (QFileInfo(path).isFile() && store::readQuestionTopics(path, &topics, &error)) {
            return topics;
        }
    }
    qCWarning(lcSchool) << "no question bank for the topics:" << error;
    return topics;
}
} // namespace

std::optional<SchoolLearner> chooseSchoolLearner(const school::ServerConfig &config)
{
    QVector<school::Learner> learners;
    const store::server::Problem problem = serverLearners(config, &learners);
    if (!problem.isNone()) {
        tellServerProblem(nullptr, problem, schooltexts::seatServerProblem(problem, config));
    }
    QSet<QUuid> onServer;
    for (const school::Learner &learner : learners) {
        onServer.insert(learner.id);
    }
    for (const school::Learner &local : school::localLearners()) {
        if (!onServer.contains(local.id)) {
            learners.append(local);
        }
    }
    std::sort(learners.begin(), learners.end(), [](const school::Learner &a, const school::Learner &b) {
        return a.name != b.name ? a.name < b.name : a.code < b.code;
    });
    LearnerDialog dialog(learners);
    if (MessageBox::execDialog(&dialog) != QDialog::Accepted) {
        return std::nullopt;
    }
    return SchoolLearner{dialog.learner(), onServer.contains(dialog.learner().id)};
}

bool enterLearnerFolder(const school::Learner &learner, QString *error)
{
    if (!school::saveLocalLearner(learner, error)) {
        return false;
    }
    platform::setLearnerFolder(school::learnerFolderName(learner));
    return true;
}

void startSeat(MainWindow &window, const school::ServerConfig &config, const SchoolLearner &learner,
               int retryMs)
{
    auto seat = std::make_unique<school::Seat>(
        config, learner.learner, retryMs > 0 ? retryMs : school::SendingService::DefaultRetryMs);
    QString error;
    if (!learner.onServer && !seat->queueLearner(&error)) {
        qCWarning(lcSchool) << "learner not queued for the server:" << error;
    }
    window.startSchoolMode(std::move(seat));
}

std::unique_ptr<InstructorWindow> openInstructorWindow(const school::ServerConfig &config,
                                                       const QString &connectionName)
{
    store::server::Problem problem = store::server::open(connectionName, config, config.instructorUser);
    if (problem.isNone()) {
        problem = store::server::prepareSchema(QSqlDatabase::database(connectionName, false));
    }
    if (!problem.isNone()) {
        tellServerProblem(nullptr, problem, schooltexts::serverProblem(problem, config));
        return nullptr;
    }
    auto window = std::make_unique<InstructorWindow>();
    QString error;
    if (!window->load(connectionName, questionTopics(), &error)) {
        qCWarning(lcSchool) << "progress not read:" << error;
        MessageBox::show(nullptr, MessageBox::Icon::Warning, MessageBox::programTitle(),
                         schooltexts::progressNotRead() + u'\n' + error);
        return nullptr;
    }
    return window;
}

int runInstructorView()
{
    configureApplication();
    const auto config = school::readConfig();
    if (!config) {
        MessageBox::show(nullptr, MessageBox::Icon::Warning, MessageBox::programTitle(),
                         schooltexts::noSchoolConfig());
        return 1;
    }
    const QString name = QStringLiteral("zelvar-instructor");
    int status = 1;
    {
        auto window = openInstructorWindow(*config, name);
        if (window) {
            window->showMaximized();
            status = QApplication::exec();
        }
    }
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return status;
}

} // namespace startup
