#pragma once

#include <QString>

class MainWindow;
class QuestionWindow;
struct ExamState;

// Building question sets, grading an exam and the clock setting: the commands of the question
// menu and the exam menu.
namespace questionsets {

struct Topic
{
    const char *action; // the menu item
    const char *title;  // shown after "سؤالات مربوط به "
    const char *where;  // the WHERE clause, beginning with a blank
};
// The ten practice topics, in menu order.
const Topic (&topics())[10];

// A topic practice set: shuffles the choices, switches the window to practice and binds it.
void showSoalat(MainWindow &main, const QString &topicTitle, const QString &whereClause);

// The exam command: exam mode on, the clock started, then the exam drawn.
void doAzmoon(MainWindow &main);
// Draws a 30-question exam, one question from each id band, and builds its answer key. False
// (the learner has been told) when no exam can be drawn.
bool startAzmoon(MainWindow &main);

// Grades the exam: the verdict line, the review state, and the stored result row.
void tashihAzmoon(QuestionWindow &window, ExamState &state);

// The timer command, after mnuTimer has turned its check mark over: the clock label of a loaded
// question window and the stored setting follow the new mark.
void toggleTimer(MainWindow &main);

} // namespace questionsets
