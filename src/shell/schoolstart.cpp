/*
 * Starts the school side of the program. For a seat, the learner chooser opens at once with the
 * locally known learners, while a background thread fetches the server's list and merges it in
 * when it arrives. The chosen learner's folder is then entered, and a seat is handed to the main
 * window. The instructor's view opens its own named server connection, shows the progress window
 * over it, and closes and removes that connection once the event loop ends.
 */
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
#include <QAtomicInt>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlError>
#include <QThread>

Q_LOGGING_CATEGORY(lcSchool, "zelvar.school")

namespace startup {

namespace {
// The server's learners for this seat, or the problem that kept them away. Asked on a thread of
// its own, so that an address that never answers holds up no window: its connection is made,
// used and removed on that thread.
class LearnerProbe : public QThread
{
public:
    // Parented to the application object, so a probe that never finishes is still destroyed, and
    // waited for, when the application goes. The config is copied into the member, so run reads
    // its own copy.
    explicit LearnerProbe(const school::ServerConfig &config)
        : QThread(QCoreApplication::instance()), m_config(config)
    {}
    // Still asking when the program ends: the answer is waited for (the connection times out).
    ~LearnerProbe() override { wait(); }

    // Both results are written by run without locking, so they are read only in the finished
    // handler, after run has returned.
    const store::server::Problem &problem() const { return m_problem; }
    const QVector<school::Learner> &learners() const { return m_learners; }

protected:
    void run() override
    {
        // Each probe gets a distinct connection name, so two probes alive at once never share a
        // connection: the first is "zelvar-school-probe-0", the next "-1".
        static QAtomicInt counter;
        const QString name = QStringLiteral("zelvar-school-probe-%1").arg(counter.fetchAndAddRelaxed(1));
        // The seat's account (config.user); the instructor view uses config.instructorUser
        // instead.
        m_problem = store::server::open(name, m_config, m_config.user);
        if (m_problem.isNone()) {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            m_problem = store::server::prepareSchema(db);
            QString error;
            // When the read fails, the problem kind comes from the driver's last error, but its
            // detail is replaced with readLearners' own message.
            if (m_problem.isNone() && !store::server::readLearners(db, &m_learners, &error)) {
                m_problem = store::server::problemOf(db.lastError());
                m_problem.detail = error;
            }
            db.close();
        }
        // The db handle's scope has ended by this point, so no handle still refers to the
        // connection when it is removed. Removal also runs when open failed.
        QSqlDatabase::removeDatabase(name);
    }

private:
    const school::ServerConfig m_config;
    store::server::Problem m_problem;
    QVector<school::Learner> m_learners;
};

// The server's learners and this seat's own, each once, by name.
QVector<school::Learner> allLearners(QVector<school::Learner> learners)
{
    // Ids already on the list win: a local learner whose id the server also returned is skipped,
    // so the server's copy is the one kept.
    QSet<QUuid> listed;
    for (const school::Learner &learner : learners) {
        listed.insert(learner.id);
    }
    for (const school::Learner &local : school::localLearners()) {
        if (!listed.contains(local.id)) {
            learners.append(local);
        }
    }
    // Ordered by name, with code deciding between equal names, so two learners both named "A" with
    // codes 2 and 1 come out as code 1, then code 2.
    std::sort(learners.begin(), learners.end(), [](const school::Learner &a, const school::Learner &b) {
        return a.name != b.name ? a.name < b.name : a.code < b.code;
    });
    return learners;
}

void tellServerProblem(QWidget *parent, const store::server::Problem &problem, const QString &text)
{
    qCWarning(lcSchool) << "school server not used:" << int(problem.kind) << problem.detail;
    MessageBox::show(parent, MessageBox::Icon::Warning, MessageBox::programTitle(), text);
}

// The first path that exists as a file and reads without error gives the topics. When neither
// does, the hash is returned as it stands and error holds the last failure.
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
    // The dialog opens at once with this seat's learners; the server's join them when they come.
    LearnerDialog dialog(allLearners({}));
    dialog.setConnecting(true);
    QSet<QUuid> onServer;
    auto *probe = new LearnerProbe(config);
    // The dialog is the context, so this lambda runs on the GUI thread and is dropped along with
    // the dialog. Its references to dialog and onServer are therefore only used while exec is
    // running. On a server problem the learner is told, and the list stays local only.
    QObject::connect(probe, &QThread::finished, &dialog, [&dialog, &onServer, &config, probe] {
        dialog.setConnecting(false);
        if (!probe->problem().isNone()) {
            tellServerProblem(&dialog, probe->problem(),
                              schooltexts::seatServerProblem(probe->problem(), config));
            return;
        }
        for (const school::Learner &learner : probe->learners()) {
            onServer.insert(learner.id);
        }
        dialog.setLearners(allLearners(probe->learners()));
    });
    // Normally the probe deletes itself once finished. If the program ends first, the application
    // object deletes it, and the destructor's wait applies.
    QObject::connect(probe, &QThread::finished, probe, &QObject::deleteLater);
    probe->start();
    // Cancelling returns at once, whether or not the probe is still running; its result is then
    // never used.
    if (MessageBox::execDialog(&dialog) != QDialog::Accepted) {
        return std::nullopt;
    }
    // onServer is true only when the server's list had already arrived, and held this id, before
    // the dialog was accepted. A learner accepted while still connecting counts as off the server,
    // and startSeat queues them.
    return SchoolLearner{dialog.learner(), onServer.contains(dialog.learner().id)};
}

bool enterLearnerFolder(const school::Learner &learner, QString *error)
{
    // The learner is saved locally first. When that fails, the learner folder is left unchanged.
    if (!school::saveLocalLearner(learner, error)) {
        return false;
    }
    platform::setLearnerFolder(school::learnerFolderName(learner));
    return true;
}

void startSeat(MainWindow &window, const school::ServerConfig &config, const SchoolLearner &learner,
               int retryMs)
{
    // A retryMs of zero or below falls back to the default, so 0 means DefaultRetryMs and 5000
    // means 5000 ms.
    auto seat = std::make_unique<school::Seat>(
        config, learner.learner, retryMs > 0 ? retryMs : school::SendingService::DefaultRetryMs);
    QString error;
    // A learner who could not be queued is only logged; the seat still starts.
    if (!learner.onServer && !seat->queueLearner(&error)) {
        qCWarning(lcSchool) << "learner not queued for the server:" << error;
    }
    window.startSchoolMode(std::move(seat));
}

std::unique_ptr<InstructorWindow> openInstructorWindow(const school::ServerConfig &config,
                                                       const QString &connectionName)
{
    store::server::Problem problem = store::server::open(connectionName, config, config.instructorUser);
    // The schema is prepared only when the connection opened.
    if (problem.isNone()) {
        problem = store::server::prepareSchema(QSqlDatabase::database(connectionName, false));
    }
    if (!problem.isNone()) {
        tellServerProblem(nullptr, problem, schooltexts::serverProblem(problem, config));
        return nullptr;
    }
    auto window = std::make_unique<InstructorWindow>();
    QString error;
    // On failure the unique_ptr destroys the window as nullptr is returned.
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
    // Without a school config the view never opens, and the exit status is 1.
    const auto config = school::readConfig();
    if (!config) {
        MessageBox::show(nullptr, MessageBox::Icon::Warning, MessageBox::programTitle(),
                         schooltexts::noSchoolConfig());
        return 1;
    }
    const QString name = QStringLiteral("zelvar-instructor");
    int status = 1;
    {
        // The inner scope destroys the window before its connection is closed and removed, so
        // nothing uses the connection by then. Status stays 1 when the window could not open.
        auto window = openInstructorWindow(*config, name);
        if (window) {
            window->showMaximized();
            status = QApplication::exec();
        }
    }
    {
        // The handle's scope ends before removeDatabase, so the connection is no longer held when
        // it is removed.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return status;
}

} // namespace startup
