#pragma once

#include "school/config.h"
#include "school/records.h"

#include <QString>

#include <memory>
#include <optional>

class InstructorWindow;
class MainWindow;

// Start-up in school mode: who sits at this seat, where their data lives, and the instructor's
// view.
namespace startup {

struct SchoolLearner
{
    school::Learner learner;
    bool onServer = false; // the server lists the learner already
};

// Asks the server for this seat's learners (telling the learner, once, why it cannot answer:
// the program then runs on this computer alone), adds those who only have a folder here, and
// lets the learner choose or enter a new one. Nothing when the choice is cancelled.
std::optional<SchoolLearner> chooseSchoolLearner(const school::ServerConfig &config);

// From now on the learner's own folder is the program's data folder.
bool enterLearnerFolder(const school::Learner &learner, QString *error);

// Puts the main window in school mode for the learner: graded exams are queued and sent, the
// status line tells how many wait. A learner new to the server is queued first.
void startSeat(MainWindow &window, const school::ServerConfig &config, const SchoolLearner &learner,
               int retryMs = 0);

// The instructor's view on its own connection (the given Qt SQL name, removed by the caller
// once the window is gone); migrates the server's schema when it is behind and the login may.
// No window, with the learner told why, when the server cannot be used.
std::unique_ptr<InstructorWindow> openInstructorWindow(const school::ServerConfig &config,
                                                       const QString &connectionName);

// "zelvar --instructor": the instructor's view until it closes. 1 when it cannot open.
int runInstructorView();

} // namespace startup
