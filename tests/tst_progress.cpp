/*
 * Checks the progress features through the main window's menu actions against a fixture database:
 * the practice feedback toggle, the drill of the learner's mistakes, and the progress window with
 * its topic bars, chart and exam list. init makes a new database with questions 1 to 666 under
 * "Hooshyari" and moves 536 to 540 to "Bar", collects the text of every message box in m_messages
 * and opens a seeded main window; cleanup destroys both and clears the handlers. The progress
 * window is a dialog that reaches the test through a dialog handler set in each test, which reads
 * it while it is open and returns its result. rightBox and markWrong find the right box in the
 * order shown on screen, so a test can mark a question right or wrong on purpose.
 */
#include "fixture.h"

#include "progress/progresswindow.h"
#include "questions/questionwindow.h"
#include "shell/mainwindow.h"
#include "store/datacontrol.h"
#include "ui/fonts.h"
#include "ui/messagebox.h"

#include <QChartView>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using Color = QuestionWindow::BoxColor;

class TestProgress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void newItemsFollowTheProgramsOwnMenuItems();
    void practiceFeedbackShowsRightAndWrongAtOnce();
    void practiceFeedbackSettingIsKept();
    void drillSaysSoWhenThereAreNoMistakes();
    void drillShowsTheMistakesOldestFirst();
    void progressWindowShowsTopicsExamsAndChart();
    void examChosenInTheProgressWindowOpensForReview();
    void examWithoutRecordIsNotOpened();

private:
    // Looks up a menu action by object name; practice topics are reached by their topic name, as
    // in action("Bar").
    QAction *action(const char *name) { return m_main->menuAction(QLatin1String(name)); }
    // Also used to reopen the program over the same database, as practiceFeedbackSettingIsKept
    // does.
    void startMainWindow();
    // Grades an exam in the question window with the given number of errors.
    void gradeExam(int errors);
    // Marks the current question of the question window wrong.
    void markWrong(QuestionWindow *window);
    // G_Sahih of the shown record is turned into the box where it is displayed, which is 1-based;
    // subtracting 1 gives the 0-based index that markChoice and boxColor take. For example,
    // displayed box 3 gives index 2.
    int rightBox(QuestionWindow *window);

    // Recreated by init for every test, so no test sees the marks or results of another.
    std::unique_ptr<Fixture> m_fixture;
    std::unique_ptr<MainWindow> m_main;
    // Texts of the message boxes shown during a test; an empty list shows that the program
    // reported nothing.
    QStringList m_messages;
};

void TestProgress::initTestCase()
{
    // Installed once for the whole case, before any window is built.
    fonts::install();
}

void TestProgress::init()
{
    m_fixture = std::make_unique<Fixture>();
    m_fixture->createDatabase(0, 1);
    m_fixture->addQuestionRange(1, 666, QStringLiteral("Hooshyari"));
    // Five questions move to "Bar", leaving 661 in "Hooshyari"; these are the totals that
    // progressWindowShowsTopicsExamsAndChart expects.
    m_fixture->exec({QStringLiteral("update tblsoalat set noesoal = 'Bar' where id between 536 and 540")});
    m_messages.clear();
    // The handler captures this, which is why cleanup clears it after every test.
    MessageBox::setMessageHandler(
        [this](MessageBox::Icon, const QString &, const QString &text) { m_messages.append(text); });
    startMainWindow();
}

void TestProgress::startMainWindow()
{
    QString error;
    m_main = loadSeededMainWindow(7, &error);
    // On failure the pointer is null and error says why.
    QVERIFY2(m_main, qPrintable(error));
    m_main->resize(1200, 900);
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
}

void TestProgress::cleanup()
{
    // The main window goes first, then the fixture it was loaded from.
    m_main.reset();
    m_fixture.reset();
    MessageBox::setMessageHandler({});
    MessageBox::setDialogHandler({});
}

int TestProgress::rightBox(QuestionWindow *window)
{
    return m_main->examSession().displayedRightChoice(
               window->adodcSoalat()->value(QStringLiteral("G_Sahih"))) -
           1;
}

void TestProgress::markWrong(QuestionWindow *window)
{
    // (right + 1) % 4 is always a different box: right 3 gives 0 and right 1 gives 2.
    window->markChoice((rightBox(window) + 1) % 4);
}

void TestProgress::gradeExam(int errors)
{
    action("mnuDoAzmoon")->trigger();
    QuestionWindow *window = m_main->loadedQuestionWindow();
    // Marks 30 - errors questions right and leaves the others unanswered; unanswered questions
    // count as errors, so errors 12 marks 18 right and leaves 12 blank.
    for (int k = 1; k <= 30 - errors; ++k) {
        window->markChoice(rightBox(window));
        window->button(QuestionWindow::Button::Next)->click();
    }
    // Grading stores one row in the results table.
    window->gradeExam();
}

void TestProgress::newItemsFollowTheProgramsOwnMenuItems()
{
    const QList<QAction *> questions = m_main->menu(QStringLiteral("mnuSoalat"))->actions();
    // 13 items: the 10 practice topics, mnuHagheTaghaddom at index 9, a separator, the drill item
    // and the feedback toggle.
    QCOMPARE(questions.size(), 13);
    QCOMPARE(questions.at(9)->objectName(), QStringLiteral("mnuHagheTaghaddom"));
    QVERIFY(questions.at(10)->isSeparator());
    QCOMPARE(questions.at(11)->text(), QStringLiteral("مرور اشتباهات من"));
    QCOMPARE(questions.at(12)->objectName(), QStringLiteral("mnuBazkhordTamrin"));
    // The feedback toggle is checkable and on for a new database.
    QVERIFY(questions.at(12)->isCheckable() && questions.at(12)->isChecked());
    const QList<QAction *> exam = m_main->menu(QStringLiteral("mnuAzmoon"))->actions();
    // Four items in the exam menu, the last one opening the progress window.
    QCOMPARE(exam.size(), 4);
    QCOMPARE(exam.at(2)->objectName(), QStringLiteral("mnuTimer"));
    QCOMPARE(exam.at(3)->text(), QStringLiteral("پیشرفت من"));
    // The progress window's topics are the practice menu's, in its order.
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(record::practiceTopics().at(i).caption, questions.at(i)->text());
    }
}

void TestProgress::practiceFeedbackShowsRightAndWrongAtOnce()
{
    // Feedback is on here, as in a new database.
    action("Bar")->trigger();
    QuestionWindow *window = m_main->loadedQuestionWindow();
    const int right = rightBox(window);
    markWrong(window);
    const int wrong = (right + 1) % 4;
    // With feedback on, a wrong mark shows the learner's box black and the right one green at
    // once.
    QCOMPARE(window->boxColor(wrong), Color::Black);
    QCOMPARE(window->boxColor(right), Color::Green);
    // The right mark is ticked, and nothing else is coloured.
    window->markChoice(right);
    QCOMPARE(window->boxColor(right), Color::Black);
    QVERIFY(!window->box(right)->text().isEmpty());
    QCOMPARE(window->boxColor(wrong), Color::White);
    // Moving on leaves no tick behind.
    window->button(QuestionWindow::Button::Next)->click();
    for (int i = 0; i < 4; ++i) {
        QVERIFY(window->box(i)->text().isEmpty());
    }
    // In an exam nothing tells.
    action("mnuDoAzmoon")->trigger();
    // pasokheSahih[1] is the 1-based box of the right answer to exam question 1, so 1 is
    // subtracted.
    const int examRight = m_main->examSession().state().pasokheSahih[1] - 1;
    window->markChoice((examRight + 1) % 4);
    // No green while the exam runs, even after a wrong mark.
    QCOMPARE(window->boxColor(examRight), Color::White);
    window->markChoice(examRight);
    QVERIFY(window->box(examRight)->text().isEmpty());
}

void TestProgress::practiceFeedbackSettingIsKept()
{
    // Triggering the checkable action turns feedback off.
    action("mnuBazkhordTamrin")->trigger();
    QVERIFY(!action("mnuBazkhordTamrin")->isChecked());
    action("Bar")->trigger();
    QuestionWindow *window = m_main->loadedQuestionWindow();
    const int right = rightBox(window);
    markWrong(window);
    // With feedback off a wrong mark reveals nothing.
    QCOMPARE(window->boxColor(right), Color::White);
    // The next run starts with the learner's choice.
    m_main.reset();
    startMainWindow();
    QVERIFY(!action("mnuBazkhordTamrin")->isChecked());
    QVERIFY(!m_main->examSession().practiceFeedbackSetting());
    // Reloading raised no message.
    QVERIFY(m_messages.isEmpty());
}

void TestProgress::drillSaysSoWhenThereAreNoMistakes()
{
    // No mistake is stored yet, so the drill reports that and opens no window.
    action("mnuMoroorEshtebahat")->trigger();
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages.first().startsWith(QStringLiteral("اشتباهی برای مرور ندارید")));
    QVERIFY(!m_main->loadedQuestionWindow());
}

void TestProgress::drillShowsTheMistakesOldestFirst()
{
    action("Bar")->trigger();
    QuestionWindow *window = m_main->loadedQuestionWindow();
    window->button(QuestionWindow::Button::Last)->click();
    markWrong(window); // 540 first
    action("Hooshyari")->trigger();
    window->button(QuestionWindow::Button::Next)->click();
    markWrong(window); // then 2, of another topic
    action("mnuMoroorEshtebahat")->trigger();
    QVERIFY(m_messages.isEmpty());
    // The drill set holds both mistakes, oldest first and across topics.
    QCOMPARE(window->lblOnvan()->text(), QStringLiteral("سؤالات مربوط به اشتباهات من"));
    QCOMPARE(window->lblRecordCount()->text(), QStringLiteral("سؤال 1 از 2"));
    QCOMPARE(window->lblSoorateSoal()->text(), QStringLiteral("Q-540"));
    window->button(QuestionWindow::Button::Next)->click();
    QCOMPARE(window->lblSoorateSoal()->text(), QStringLiteral("Q-2"));
}

void TestProgress::progressWindowShowsTopicsExamsAndChart()
{
    // Five exams in this order, then one wrong mark in "Bar", so both the chart and the topic bars
    // have data.
    for (const int errors : {12, 6, 4, 2, 0}) {
        gradeExam(errors);
    }
    action("Bar")->trigger();
    markWrong(m_main->loadedQuestionWindow());

    // What the window shows, read while it is open.
    QVector<record::TopicProgress> bars;
    QMap<QString, QList<QPointF>> series;
    QStringList rows;
    // The handler runs while the dialog is open; it copies what the window shows and rejects, so
    // nothing more is opened.
    MessageBox::setDialogHandler([&](QDialog *dialog) {
        auto *window = qobject_cast<ProgressWindow *>(dialog);
        for (const TopicBar *bar : window->topicBars()) {
            bars.append(bar->progress());
        }
        // Without the chart's module the window shows a note in its place, and no series.
        if (const auto *chart = qobject_cast<QChartView *>(window->chartView())) {
            for (QAbstractSeries *line : chart->chart()->series()) {
                // Every series of the chart is taken as a line series.
                series.insert(line->name(), static_cast<QLineSeries *>(line)->points());
            }
        }
        QTableWidget *list = window->examList();
        for (int row = 0; row < list->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < list->columnCount(); ++column) {
                cells << list->item(row, column)->text();
            }
            // Cells are joined with '|' so that section() can pick columns: 0 the exam number, 1
            // the date, from 2 on the errors and the verdict.
            rows << cells.join(QLatin1Char('|'));
        }
        return int(QDialog::Rejected);
    });
    action("mnuPishraft")->trigger();

    // One bar per practice topic, in the practice menu's order.
    QCOMPARE(bars.size(), 10);
    QCOMPARE(bars.at(0).topic.topic, QStringLiteral("Hooshyari"));
    QCOMPARE(bars.at(8).topic.topic, QStringLiteral("Bar"));
    // Bar: five questions, one marked wrong; the exams' marks count where their questions belong.
    QCOMPARE(bars.at(8).total, 5);
    QVERIFY(bars.at(8).seen >= 1);
    QVERIFY(bars.at(8).rightAtLastTry < bars.at(8).seen);
    QCOMPARE(bars.at(0).total, 661);
    // The five exams marked 18 + 24 + 26 + 28 + 30 = 126 answers right; this bound asks for at
    // least 113 of them to show up as right at the last try.
    QVERIFY(bars.at(0).rightAtLastTry >= 25 + 24 + 26 + 28 + 30 - 5 * 4);
    QCOMPARE(series.size(), 2);
    QList<qreal> errors;
    for (const QPointF &point : series.value(QStringLiteral("خطاها"))) {
        errors << point.y();
    }
    // One point per exam, in the order the exams were taken.
    QCOMPARE(errors, (QList<qreal>{12, 6, 4, 2, 0}));
    const QList<QPointF> passLine = series.value(QStringLiteral("مرز قبولی: ۳ خطا"));
    // The pass line runs from the first exam to the last, here x 1 to 5, at 3 errors.
    QCOMPARE(passLine.size(), 2);
    QCOMPARE(passLine.first(), QPointF(1, 3));
    QCOMPARE(passLine.last(), QPointF(5, 3));
    // The latest exam first, its date in the Solar Hijri calendar.
    QCOMPARE(rows.size(), 5);
    // The first 10 characters of today's date as persianDateTime writes it.
    const QString today = record::persianDateTime(QDateTime::currentDateTimeUtc()).left(10);
    // The latest exam, number 5 in Persian digits, is the first row; the first exam, with 12
    // errors, is the last.
    QCOMPARE(rows.first().section(QLatin1Char('|'), 0, 0), QStringLiteral("۵"));
    QVERIFY2(rows.first().section(QLatin1Char('|'), 1, 1).startsWith(today), qPrintable(rows.first()));
    QCOMPARE(rows.first().section(QLatin1Char('|'), 2), QStringLiteral("۰|قبول"));
    QCOMPARE(rows.last().section(QLatin1Char('|'), 2), QStringLiteral("۱۲|مردود"));
}

void TestProgress::examChosenInTheProgressWindowOpensForReview()
{
    // Grades an exam with 4 errors, keeps its state and verdict text, then opens a practice set so
    // that the window shows something else.
    gradeExam(4);
    QuestionWindow *window = m_main->loadedQuestionWindow();
    const ExamState graded = m_main->examSession().state();
    const QString verdict = window->lblNatije()->text();
    action("Bar")->trigger();
    QCOMPARE(window->windowTitle(), QStringLiteral("سؤالات"));

    // Enter on the exam's row chooses it.
    MessageBox::setDialogHandler([](QDialog *dialog) {
        auto *window = qobject_cast<ProgressWindow *>(dialog);
        window->show();
        window->examList()->setFocus();
        window->examList()->setCurrentCell(0, 1);
        QTest::keyClick(window->examList(), Qt::Key_Return);
        return window->result();
    });
    action("mnuPishraft")->trigger();
    // The same question window takes the exam for review, with the grade button disabled.
    QCOMPARE(m_main->loadedQuestionWindow(), window);
    QCOMPARE(window->windowTitle(), QStringLiteral("آزمون"));
    QVERIFY(window->lblNatije()->isVisible());
    QCOMPARE(window->lblNatije()->text(), verdict);
    QVERIFY(!window->button(QuestionWindow::Button::Grade)->isEnabled());
    QCOMPARE(window->lblRecordCount()->text(), QStringLiteral("سؤال 1 از 30"));
    // The first question shows the learner's own mark, in the exam's own order.
    QCOMPARE(window->boxColor(graded.pasokhha.at(1) - 1), Color::Black);
    QCOMPARE(m_main->examSession().state().choiceOrder, graded.choiceOrder);
    QVERIFY(m_messages.isEmpty());
    // Reviewing adds no result row.
    QCOMPARE(m_fixture->queryValue(QStringLiteral("select count(*) from tblNatayejeAzmoonha")).toInt(), 1);
}

void TestProgress::examWithoutRecordIsNotOpened()
{
    // A result row with totals only and no stored answers, so the exam it stands for cannot be
    // rebuilt.
    m_fixture->exec(
        {QStringLiteral("insert into tblNatayejeAzmoonha (zamaneetmam,dorost,nadorost,bijavab,natije) "
                        "values ('10 : 09', 20, 5, 5, 'مردود')")});
    qint64 chosen = -1;
    QString date;
    MessageBox::setDialogHandler([&chosen, &date](QDialog *dialog) {
        auto *window = qobject_cast<ProgressWindow *>(dialog);
        date = window->examList()->item(0, 1)->text();
        window->chooseExam(0);
        chosen = window->chosenExam();
        return int(QDialog::Rejected);
    });
    action("mnuPishraft")->trigger();
    // The missing date is shown as a dash.
    QCOMPARE(date, QStringLiteral("—"));
    QCOMPARE(chosen, 0);
    QCOMPARE(m_messages.size(), 1);
    // Choosing the exam reports that it cannot be reviewed and opens no window.
    QVERIFY(m_messages.first().contains(QStringLiteral("مرور آن ممکن نیست")));
    QVERIFY(!m_main->loadedQuestionWindow());
}

QTEST_MAIN(TestProgress)
#include "tst_progress.moc"
