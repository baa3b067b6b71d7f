#include "startup.h"

#include "mainwindow.h"
#include "platform/singleinstance.h"
#include "platform/systemdirectory.h"
#include "school/config.h"
#include "school/schooltexts.h"
#include "schoolstart.h"
#include "shelltexts.h"
#include "store/connection.h"
#include "store/contentinstall.h"
#include "store/contentupdate.h"
#include "store/paths.h"
#include "store/results.h"
#include "store/schema.h"
#include "ui/bringtofront.h"
#include "ui/fonts.h"
#include "ui/messagebox.h"
#include "ui/programstyle.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QScreen>
#include <QTranslator>

Q_LOGGING_CATEGORY(lcStartup, "zelvar.startup")

namespace startup {

namespace {
void tell(const store::DatabaseProblem &problem)
{
    qCWarning(lcStartup) << "cannot start:" << problem.path << problem.table << problem.field
                         << problem.detail;
    MessageBox::show(nullptr, MessageBox::Icon::Critical, MessageBox::programTitle(), problem.message());
}
struct WaitForFonts
{
    ~WaitForFonts() { fonts::install(); }
};
} // namespace

void configureApplication()
{
    QApplication::setApplicationName(QStringLiteral("zelvar"));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    ui::installProgramStyle();
    // The fonts are registered while the start-up checks run; the main window waits for them.
    fonts::prepareInBackground();
    QApplication::setFont(fonts::make("Tahoma", 9));
    installQtTranslation();
}

bool installQtTranslation()
{
    // Qt's own texts (a text box's context menu, a child window's system menu) in Persian. Without
    // the translation installed they stay in English, and nothing else changes.
    auto *translator = new QTranslator(qApp);
    if (!translator->load(QStringLiteral("qtbase_fa"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        qCInfo(lcStartup) << "Qt's Persian translation not found in"
                          << QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        delete translator;
        return false;
    }
    return true;
}

std::unique_ptr<MainWindow> createMainWindow()
{
    const QString folder = store::getSystemFolder();
    const QString database = store::getDatabasePath();
    store::DatabaseProblem problem;
    problem.path = database;
    // A folder that cannot be made (a file stands in its way) is told as such, not as a missing file.
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        problem.kind = store::DatabaseProblem::Kind::FolderUnusable;
        tell(problem);
        return nullptr;
    }
    QString error;
    const QString delivered = platform::programDirectory() + QStringLiteral("/content");
    if (!QFileInfo::exists(database)) {
        store::Cause cause = store::Cause::None;
        if (!store::installContent(delivered, folder, &error, &cause)) {
            qCWarning(lcStartup) << "content not installed:" << error;
            // Without delivered content the database may still be put there by hand; any other
            // failure is told by its own cause.
            if (cause != store::Cause::Missing && !QFileInfo::exists(database)) {
                problem.kind = store::DatabaseProblem::kindOf(cause);
                problem.detail = error;
                tell(problem);
                return nullptr;
            }
        }
    } else {
        const store::ContentUpdate update = store::updateContent(delivered, folder);
        if (!update.notice().isEmpty()) {
            MessageBox::show(nullptr, MessageBox::Icon::Warning, MessageBox::programTitle(),
                             update.notice() + QStringLiteral("\nپرونده: ") + store::isolatedPath(database));
        }
    }
    // The checks, the kept results and the settings read the database through one connection.
    const store::SharedConnection startupReads(database);
    problem = store::checkDatabase(database);
    if (!problem.isNone()) {
        tell(problem);
        return nullptr;
    }
    // Results that an earlier run could not store are written now, before anything else.
    if (!store::flushPendingResults(&error)) {
        qCWarning(lcStartup) << "kept results still not stored:" << error;
    }
    auto window = std::make_unique<MainWindow>();
    if (!window->load(&error)) {
        problem.kind = store::DatabaseProblem::Kind::Other;
        problem.detail = error;
        tell(problem);
        return nullptr;
    }
    return window;
}

int runProgram()
{
    // However the program ends, the fonts' background work is over before the application object
    // goes.
    const WaitForFonts waitForFonts;
    configureApplication();
    // In school mode the learner says who they are first: their folder is the data folder.
    const auto school = school::readConfig();
    std::optional<SchoolLearner> learner;
    if (school) {
        learner = chooseSchoolLearner(*school);
        if (!learner) {
            return 0;
        }
        QString error;
        if (!enterLearnerFolder(learner->learner, &error)) {
            qCWarning(lcStartup) << "learner folder not made:" << error;
            MessageBox::show(nullptr, MessageBox::Icon::Critical, MessageBox::programTitle(),
                             schooltexts::learnerNotSaved());
            return 1;
        }
    }
    // A second start on the same learner folder raises the running window and leaves.
    platform::SingleInstance instance(platform::systemDirectory());
    if (!instance.claim()) {
        return 0;
    }
    auto window = createMainWindow();
    if (!window) {
        return 1;
    }
    if (school) {
        startSeat(*window, *school, *learner);
    }
    QObject::connect(&instance, &platform::SingleInstance::activationRequested, window.get(),
                     [target = window.get()] { bringToFront(target); });
    // Restored, the window stands centred on the screen; it opens maximised.
    window->move(window->screen()->availableGeometry().center() - window->rect().center());
    window->showMaximized();
    return QApplication::exec();
}

} // namespace startup
