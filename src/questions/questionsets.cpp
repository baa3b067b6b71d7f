/*
 * Runs the question-menu and exam-menu commands on the main window's shared ExamState and its
 * QuestionWindow. Each set is bound only after a fresh choice order has been set in the state,
 * because both the record source and the exam's answer key are built from that order. startAzmoon
 * reads the IDs that exist, draws an exam, binds it, checks that it has 30 rows and builds the
 * key, and any failure goes through stopExam. tashihAzmoon grades the exam, shows the verdict and
 * stores one result row.
 */
#include "questionsets.h"

#include "azmoon.h"
#include "examstate.h"
#include "questionwindow.h"
#include "shell/mainwindow.h"
#include "shell/messagebox.h"
#include "store/datacontrol.h"
#include "store/paths.h"
#include "store/recordset.h"
#include "store/results.h"

#include <QAction>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTimer>

Q_LOGGING_CATEGORY(lcQuestions, "zelvar.questions")

namespace questionsets {

namespace {
void tellLearner(QWidget *parent, const QString &text)
{
    MessageBox::show(parent, MessageBox::Icon::Warning, MessageBox::programTitle(), text);
}

// The ids the question table holds, so that the exam draws only questions that exist.
bool readQuestionIds(QSet<int> *ids, QString *error)
{
    // Every ID in the question table goes into the set, and duplicate IDs collapse into one entry.
    // If the refresh fails, its error text is handed back.
    store::DataControl control;
    control.setConnectionString(store::connectionString());
    control.setRecordSource(QStringLiteral("select id from tblsoalat"));
    if (!control.refresh()) {
        *error = control.errorText();
        return false;
    }
    for (int row = 0; row < control.recordCount(); ++row) {
        ids->insert(control.valueAt(row, 0).toInt());
    }
    return true;
}
} // namespace

// The menu name and the value in the WHERE clause do not always match (Tabloha selects 'Tablo'),
// so each row carries both.
const Topic (&topics())[10]
{
    static const Topic table[10] = {
        {"Hooshyari", "هوشياري", " where [noesoal]='Hooshyari'"},
        {"Hedayat", "هدايت و كنترل وسيله نقليه", " where [noesoal]='Hedayat'"},
        {"Barkhord", "برخورد و واكنش", " where [noesoal]='Barkhord'"},
        {"Khatarat", "آگاهي از خطرات", " where [noesoal]='Khatarat'"},
        {"Aberin", "عابرين پياده", " where [noesoal]='Aberin'"},
        {"Rah", "مقررات راه و آزادراه", " where [noesoal]='Rah'"},
        {"Tabloha", "علائم", " where [noesoal]='Tablo'"},
        {"Tasadofat", "تصادفات", " where [noesoal]='Tasadofat'"},
        {"Bar", "بار و نحوه بارگيري", " where [noesoal]='Bar'"},
        {"mnuHagheTaghaddom", "حق تقدم", " where [noesoal]='HagheTaghaddom'"},
    };
    return table;
}

void showSoalat(MainWindow &main, const QString &topicTitle, const QString &whereClause)
{
    ExamState &state = main.examState();
    state.choiceOrder = azmoon::shuffleChoices(main.random());
    state.azmoonMode = false;
    QuestionWindow *window = main.questionWindow();
    // Practice may replace a running exam in the same window, so the exam clock is stopped first.
    window->timerAzmoon()->stop();
    window->showInFrame();
    window->lblTimer()->hide();
    // These buttons end up in the same state as after stopExam and tashihAzmoon.
    window->cmd(4)->setEnabled(true);
    window->cmd(2)->setEnabled(false);
    window->lblNatije()->hide();
    window->setWindowTitle(QStringLiteral("سؤالات"));
    window->lblOnvan()->setText(QStringLiteral("سؤالات مربوط به ") + topicTitle);
    const bool bound = window->bindSet(azmoon::practiceRecordSource(state.choiceOrder, whereClause));
    // Answers are cleared and boxes whitened even when binding failed, so no marks from the
    // previous set remain behind the message.
    state.clearAnswers(window->adodcSoalat()->recordCount());
    window->whitenBoxes();
    if (!bound) {
        qCWarning(lcQuestions) << "practice set not read:" << window->adodcSoalat()->errorText();
        tellLearner(
            window,
            QStringLiteral(
                "سؤال‌های این موضوع از پایگاه داده خوانده نشد."));
    }
}

void doAzmoon(MainWindow &main)
{
    // Read before anything changes: a window opened just for this exam is closed if the exam
    // cannot start, while one that was already open keeps its set.
    const bool wasLoaded = main.windowFlags().soalatOpen;
    main.examState().azmoonMode = true;
    QuestionWindow *window = main.questionWindow();
    // The clock starts before the draw, and stopExam stops it again if the exam cannot begin.
    window->timerAzmoon()->start();
    if (!startAzmoon(main) && !wasLoaded) {
        window->closeWindow();
    }
}

bool startAzmoon(MainWindow &main)
{
    ExamState &state = main.examState();
    QuestionWindow *window = main.questionWindow();
    state.azmoonMode = true;
    state.choiceOrder = azmoon::shuffleChoices(main.random());
    state.zamanAzmoon = 0;
    // An exam graded before its first tick took no time; never the time of an earlier exam.
    state.zamanText = azmoon::tick(0).zamanText;

    // No exam: whatever set the window holds stays, reviewed like a practice set.
    auto stopExam = [&](const QString &message) {
        state.azmoonMode = false;
        window->timerAzmoon()->stop();
        window->cmd(2)->setEnabled(false);
        window->cmd(4)->setEnabled(true);
        tellLearner(window, message);
        return false;
    };
    QSet<int> ids;
    QString error;
    if (!readQuestionIds(&ids, &error)) {
        qCWarning(lcQuestions) << "question ids not read:" << error;
        return stopExam(QStringLiteral(
            "سؤال‌های آزمون از پایگاه داده خوانده نشد؛ آزمون "
            "آغاز "
            "نشد."));
    }
    // A non-zero emptyBand names a band with no questions. Band b covers IDs from AzmoonBounds[b]
    // through AzmoonBounds[b + 1] - 1, and those two values fill the message.
    const azmoon::ExamDraw draw = azmoon::drawExam(main.random(), ids);
    if (draw.emptyBand != 0) {
        return stopExam(
            QStringLiteral(
                "در بانک سؤال‌ها برای گروه %1 از سؤال‌های آزمون "
                "(شماره‌های "
                "%2 "
                "تا %3) سؤالی "
                "نیست؛ آزمون آغاز نشد.")
                .arg(draw.emptyBand)
                .arg(azmoon::AzmoonBounds[draw.emptyBand])
                .arg(azmoon::AzmoonBounds[draw.emptyBand + 1] - 1));
    }
    state.clearAnswers(ExamState::ExamQuestions);
    const bool bound = window->bindSet(azmoon::examRecordSource(state.choiceOrder, draw.condition));
    // A set that binds but returns a count other than 30 is refused too. The logged error text may
    // then be empty.
    if (!bound || window->adodcSoalat()->recordCount() != ExamState::ExamQuestions) {
        qCWarning(lcQuestions) << "exam set not read:" << window->adodcSoalat()->errorText();
        return stopExam(QStringLiteral(
            "سؤال‌های آزمون از پایگاه داده خوانده نشد؛ آزمون "
            "آغاز "
            "نشد."));
    }
    // The answer key is read through a clone rather than through the window's own cursor.
    store::Cursor clone = window->adodcSoalat()->clone();
    state.pasokheSahih = azmoon::answerKey(clone, state.choiceOrder);
    window->showInFrame();
    window->setWindowTitle(QStringLiteral("آزمون"));
    window->lblOnvan()->setText(QStringLiteral("آزمون"));
    window->cmd(3)->setFocus();
    window->cmd(2)->setEnabled(true);
    window->cmd(4)->setEnabled(false);
    window->lblNatije()->hide();
    // The clock label follows the mnuTimer check mark.
    window->lblTimer()->setVisible(main.menuAction(QStringLiteral("mnuTimer"))->isChecked());
    return true;
}

void tashihAzmoon(QuestionWindow &window, ExamState &state)
{
    // The running time is zeroed before grading, while zamanText keeps the time written into the
    // row.
    state.zamanAzmoon = 0;
    const azmoon::Grade grade = azmoon::grade(state);
    window.lblNatije()->setText(grade.sentence);
    window.lblNatije()->show();
    window.cmd(2)->setEnabled(false);
    window.timerAzmoon()->stop();
    state.azmoonMode = false;
    window.cmd(4)->setEnabled(true);

    // The id is made now, once per graded exam: however often the row is written, it is stored once.
    const store::ResultRow row{state.zamanText,  grade.right,   grade.wrong,
                               grade.unanswered, grade.verdict, store::newResultId()};
    const store::StoreOutcome outcome = store::storeResult(row);
    // The verdict is already shown, so a store that fails is only logged and explained to the
    // learner.
    if (outcome.saved != store::StoreOutcome::Saved::Stored) {
        qCWarning(lcQuestions) << "result not stored:" << outcome.error;
        tellLearner(&window, outcome.message());
    }
}

void toggleTimer(MainWindow &main)
{
    // The action has already turned its check mark over: the new mark is the setting.
    QAction *timer = main.menuAction(QStringLiteral("mnuTimer"));
    // Only a question window that is open and loaded is updated.
    if (main.windowFlags().soalatOpen) {
        if (QuestionWindow *window = main.loadedQuestionWindow()) {
            window->lblTimer()->setVisible(timer->isChecked());
        }
    }
    // The statement is built from the literal True or False and runs as the object is built, and
    // ok() reports the outcome.
    const store::StatementRecordset update(
        QStringLiteral("update tblTanzimat set [NamayesheSaat]=") +
            (timer->isChecked() ? QStringLiteral("True") : QStringLiteral("False")),
        store::connectionString());
    if (!update.ok()) {
        qCWarning(lcQuestions) << "timer setting not stored:" << update.errorText();
        // If storing fails, the check mark still holds, but only until the program ends.
        tellLearner(&main,
                    QStringLiteral("تنظیم نمایش تایمر در پایگاه داده ذخیره نشد؛ فقط تا پایان همین اجرا "
                                   "برقرار می‌ماند."));
    }
}

} // namespace questionsets
