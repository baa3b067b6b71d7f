/*
 * Tests QuestionWindow, the MDI child that shows both practice sets and timed exams, through the
 * main window's menu actions and through keys and button clicks, over a new fixture database for
 * each test. init makes the database, sends message texts to m_messages and yes or no questions to
 * m_questions, answering each with m_abandon, and opens a seeded main window; each test then adds
 * the questions it needs. Every set reuses one window, so many tests check what carries over
 * between sets, exams and gradings, as well as the rows stored in tblNatayejeAzmoonha, picture
 * loading and the layout computed in twips. Buttons are reached as cmd(i) by index, and keys are
 * sent to whichever widget has the focus.
 */
#include "fixture.h"

#include "questions/explanationpanel.h"
#include "questions/questionwindow.h"
#include "questions/verdictpanel.h"
#include "shell/mainwindow.h"
#include "store/datacontrol.h"
#include "store/results.h"
#include "training/trainingwindow.h"
#include "ui/fonts.h"
#include "ui/messagebox.h"
#include "ui/picture.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using Color = QuestionWindow::BoxColor;

// As these tests use them, the seven buttons are cmd(0) first, 1 previous, 2 grade, 3 back, 4
// answer, 5 next and 6 last.
class TestQuestionWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void layoutRecentresTheControls();
    void practiceSetShowsTheTopicInOneShuffledOrder();
    void marksSurviveMovesAndTheGreenAnswerDoesNot();
    void keysWorkWhileAButtonHasTheFocus_data();
    void keysWorkWhileAButtonHasTheFocus();
    void upAndDownMoveAHighlightWithoutStoring();
    void persianDigitsMarkLikeTheirKeys_data();
    void persianDigitsMarkLikeTheirKeys();
    void modesSwitchButtonsAndKeys();
    void setTransitionsRenderOneState_data();
    void setTransitionsRenderOneState();
    void examDrawsThirtyQuestionsAndGradesOnce();
    void examEndsAfterNineHundredTicks();
    void earlyGradingStoresNoEarlierTime();
    void timerCommandShowsAndStoresTheClock();
    void failingInsertIsReportedAndWrittenLater();
    void closingRestoresTheBackgroundPicture();
    void emptyTopicSaysSoAndButtonsDoNothing();
    void largeSetKeepsEveryMark();
    void invalidRightChoiceShowsNoGreen();
    void badPicturesAreTreatedAsMissing_data();
    void badPicturesAreTreatedAsMissing();
    void missingBandStartsNoExam();
    void firstExamPictureFillsItsBox();
    void failedRestartLeavesNoHalfExam();
    void databaseErrorWhileBindingIsReported();
    void keysStayAliveAfterAnotherSetOpens();
    void closingAMarkedExamAsksFirst_data();
    void closingAMarkedExamAsksFirst();
    void enterAfterANewExamNeitherClosesNorGrades();
    void verdictPanelOpensEveryWrongQuestion();
    void buttonsAndVerdictStayOnTopOfWhatTheyCover();
    void explanationFollowsTheAnswerOutsideARunningExam();
    void explanationPageOpensTheTrainingWindowThere();
    void picturesAreDrawnAtTheScreenResolution();

private:
    // Triggers a practice topic's action and returns the window it loaded, which may be null.
    QuestionWindow *openTopic(const char *action);
    // Triggers the exam action; the window returned is null when no exam could be started.
    QuestionWindow *startExam();
    QAction *action(const char *name) { return m_main->menuAction(QLatin1String(name)); }

    std::unique_ptr<Fixture> m_fixture;
    std::unique_ptr<MainWindow> m_main;
    // Texts of informational message boxes.
    QStringList m_messages;
    // Texts of yes or no questions, such as whether to abandon a marked exam.
    QStringList m_questions;
    // The answer given to every question box: true abandons. init sets it back to true.
    bool m_abandon = true;
};

void TestQuestionWindow::initTestCase()
{
    fonts::install();
}

void TestQuestionWindow::init()
{
    m_fixture = std::make_unique<Fixture>();
    m_fixture->createDatabase(0, 1);
    m_messages.clear();
    MessageBox::setMessageHandler(
        [this](MessageBox::Icon, const QString &, const QString &text) { m_messages.append(text); });
    m_questions.clear();
    m_abandon = true;
    // Every question is recorded and answered with the current m_abandon.
    MessageBox::setQuestionHandler([this](const QString &, const QString &text) {
        m_questions.append(text);
        return m_abandon;
    });
    QString error;
    m_main = loadSeededMainWindow(7, &error);
    QVERIFY2(m_main, qPrintable(error));
    m_main->resize(1200, 900);
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
}

void TestQuestionWindow::cleanup()
{
    // The main window goes first, then the fixture it was loaded from; the handlers are cleared
    // because they capture this.
    m_main.reset();
    m_fixture.reset();
    MessageBox::setMessageHandler({});
    MessageBox::setQuestionHandler({});
}

QuestionWindow *TestQuestionWindow::openTopic(const char *name)
{
    action(name)->trigger();
    QuestionWindow *window = m_main->loadedQuestionWindow();
    return window;
}

QuestionWindow *TestQuestionWindow::startExam()
{
    action("mnuDoAzmoon")->trigger();
    return m_main->loadedQuestionWindow();
}

void TestQuestionWindow::layoutRecentresTheControls()
{
    m_fixture->addQuestionRange(165, 170, QStringLiteral("Aberin"));
    QuestionWindow *window = openTopic("Aberin");
    auto *frame = window->frame();
    frame->showNormal();
    // 1007 px at 15 twips per pixel makes the 15105-twip width of the existing comment.
    frame->resize(1007, 760); // 15105 twips at 96 dpi
    // The resize reaches the frame through the event loop, so the test waits for it.
    QTRY_COMPARE(frame->width(), 1007);
    const QuestionGeometry &g = window->geometryTwips();
    // Lefts of the seven buttons, 1795 twips apart, with the first button furthest to the right.
    const float cmdLefts[7] = {12060, 10265, 8470, 6675, 4880, 3085, 1290};
    for (int i = 0; i < 7; ++i) {
        QCOMPARE(g.cmd[i].left, cmdLefts[i]);
        // Pixels are twips / 15 rounded: 12060 gives 804 and 1290 gives 86.
        QCOMPARE(window->cmd(i)->x(), qRound(cmdLefts[i] / 15));
    }
    QCOMPARE(g.lblTimer.left, 90.0f);
    QCOMPARE(g.shape.left, 1170.0f);
    QCOMPARE(g.lblOnvan.left, 3495.0f);
    QCOMPARE(g.lblRecordCount.left, 6015.0f);
    QCOMPARE(g.lblSoorateSoal.left, 705.0f);
    QCOMPARE(g.lblShomareSoal.left, 14410.0f);
    for (int j = 0; j < 4; ++j) {
        QCOMPARE(g.lblG[j].left, 150.0f);
        QCOMPARE(g.box[j].left, 14455.0f);
        // 14455 / 15 = 963.67, which rounds to 964.
        QCOMPARE(window->box(j)->x(), qRound(14455.0 / 15));
    }
    QCOMPARE(window->lblOnvan()->y(), 10);
    // Narrower than a choice: the labels go negative, the boxes stay 100 twips to their right.
    frame->resize(900, 760);
    QTRY_VERIFY(g.lblG[0].left < 0);
    // A box stays 100 twips to the right of its label's right edge.
    QCOMPARE(g.box[0].left, g.lblG[0].left + g.lblG[0].width + 100);
    QCOMPARE(window->lblOnvan()->font().pointSizeF(), 24.0);
}

void TestQuestionWindow::practiceSetShowsTheTopicInOneShuffledOrder()
{
    m_fixture->addQuestionRange(165, 167, QStringLiteral("Aberin"));
    m_fixture->addQuestionRange(536, 537, QStringLiteral("Bar"));
    QuestionWindow *window = openTopic("Aberin");
    QVERIFY(window);
    const auto order = m_main->examSession().state().choiceOrder;
    // Each choice Gi is selected as expG<order[i]>, so it lands in the box of its shuffled place;
    // if order[1] is 3, G1 shows in box index 2, as the loop below checks.
    QCOMPARE(
        window->adodcSoalat()->recordSource(),
        QStringLiteral("select [sooratesoal],[G1] as expG%1,[G2] as expG%2,[G3] as expG%3,[G4] as expG%4,"
                       "G_Sahih,Shekl from tblsoalat where [noesoal]='Aberin'")
            .arg(order[1])
            .arg(order[2])
            .arg(order[3])
            .arg(order[4]));
    QCOMPARE(window->windowTitle(), QStringLiteral("سؤالات"));
    QCOMPARE(window->lblOnvan()->text(), QStringLiteral("سؤالات مربوط به عابرين پياده"));
    QCOMPARE(window->lblRecordCount()->text(), QStringLiteral("سؤال 1 از 3"));
    QCOMPARE(window->lblShomareSoal()->text(), QStringLiteral("1)"));
    QCOMPARE(window->lblSoorateSoal()->text(), QStringLiteral("Q-165"));
    for (int i = 1; i <= 4; ++i) {
        QCOMPARE(window->lblG(order[i] - 1)->text(), QStringLiteral("G%1-165").arg(i));
    }
    // The background picture is hidden while the question window is open.
    QVERIFY(!m_main->picture1()->isVisible());
    QVERIFY(m_main->isChildOpen(ChildWindowHost::Child::Questions));
    // A practice window opens maximized.
    QCOMPARE(window->frame()->windowState() & Qt::WindowMaximized, Qt::WindowMaximized);
    // The last button goes to the third question, id 167.
    window->cmd(6)->click();
    QCOMPARE(window->lblG(order[1] - 1)->text(), QStringLiteral("G1-167"));
    // The next set gets the same window, rebound.
    action("Bar")->trigger();
    QCOMPARE(m_main->loadedQuestionWindow(), window);
    QCOMPARE(window->lblRecordCount()->text(), QStringLiteral("سؤال 1 از 2"));
}

void TestQuestionWindow::marksSurviveMovesAndTheGreenAnswerDoesNot()
{
    // The marks as they are without the learner's practice feedback (tst_record covers it on).
    m_main->examSession().setPracticeFeedback(false);
    m_fixture->addQuestionRange(165, 167, QStringLiteral("Aberin"));
    QuestionWindow *window = openTopic("Aberin");
    const auto order = m_main->examSession().state().choiceOrder;
    QTest::mouseClick(window->box(2), Qt::LeftButton);
    QCOMPARE(window->boxColor(2), Color::Black);
    QCOMPARE(int(m_main->examSession().state().pasokhha[1]), 3);
    window->cmd(4)->click();
    // 165 % 4 = 1, so the fixture's G_Sahih is 2, and G2 sits in box order[2] - 1.
    const int green = order[165 % 4 + 1] - 1; // the fixture's right choice of id 165
    QCOMPARE(window->boxColor(green), Color::Green);
    // If the right box is the marked one, it shows green instead of black.
    if (green != 2) {
        QCOMPARE(window->boxColor(2), Color::Black);
    }
    // Moving on clears all colours; coming back shows the stored mark 3 in box 2 but not the
    // green.
    window->cmd(5)->click();
    QCOMPARE(window->lblShomareSoal()->text(), QStringLiteral("2)"));
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(window->boxColor(i), Color::White);
    }
    window->cmd(1)->click();
    QCOMPARE(window->boxColor(2), Color::Black);
    for (int i : {0, 1, 3}) {
        QCOMPARE(window->boxColor(i), Color::White);
    }
    // Clicking another box after the answer was shown leaves only that box black.
    window->cmd(4)->click();
    QTest::mouseClick(window->box(0), Qt::LeftButton);
    QCOMPARE(window->boxColor(0), Color::Black);
    for (int i : {1, 2, 3}) {
        QCOMPARE(window->boxColor(i), Color::White);
    }
}

// Four questions, so End goes to 4. Arrows follow a right-to-left layout: Left is next and Right
// is previous, so End then Right gives 3. Moves past either end stay where they are.
void TestQuestionWindow::keysWorkWhileAButtonHasTheFocus_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("position");
    QTest::newRow("page down") << QList<int>{Qt::Key_PageDown} << 2;
    QTest::newRow("left arrow is next") << QList<int>{Qt::Key_Left, Qt::Key_Left} << 3;
    QTest::newRow("right arrow is previous") << QList<int>{Qt::Key_End, Qt::Key_Right} << 3;
    QTest::newRow("page up at the first stays") << QList<int>{Qt::Key_PageUp, Qt::Key_Right} << 1;
    QTest::newRow("next at the last stays") << QList<int>{Qt::Key_End, Qt::Key_PageDown, Qt::Key_Left} << 4;
    QTest::newRow("home") << QList<int>{Qt::Key_End, Qt::Key_Home} << 1;
}

void TestQuestionWindow::keysWorkWhileAButtonHasTheFocus()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, position);
    m_fixture->addQuestionRange(165, 168, QStringLiteral("Aberin"));
    QuestionWindow *window = openTopic("Aberin");
    m_main->activateWindow();
    // The keys go to a focused button, so the window must handle them before the button or focus
    // movement uses them.
    window->cmd(3)->setFocus();
    QTRY_VERIFY(window->cmd(3)->hasFocus());
    for (int key : keys) {
        QTest::keyClick(window->cmd(3), Qt::Key(key));
    }
    QCOMPARE(window->adodcSoalat()->absolutePosition(), position);
    // Digit 2 marks box index 1 and stores 2; a keypad digit works the same, and 0 clears the
    // mark.
    QTest::keyClick(window->cmd(3), Qt::Key_2);
    QCOMPARE(window->boxColor(1), Color::Black);
    QCOMPARE(int(m_main->examSession().state().pasokhha[position]), 2);
    QTest::keyClick(window->cmd(3), Qt::Key_3, Qt::KeypadModifier);
    QCOMPARE(int(m_main->examSession().state().pasokhha[position]), 3);
    QTest::keyClick(window->cmd(3), Qt::Key_0);
    QCOMPARE(int(m_main->examSession().state().pasokhha[position]), 0);
    // The keypad 3 was cleared by 0, so box 2 is white again.
    QCOMPARE(window->boxColor(2), Color::White);
}

void TestQuestionWindow::persianDigitsMarkLikeTheirKeys_data()
{
    QTest::addColumn<int>("character");
    QTest::addColumn<int>("mark");
    // The Persian and Arabic-Indic digits are given as Unicode code points.
    QTest::newRow("persian three") << 0x06F3 << 3;
    QTest::newRow("arabic-indic one") << 0x0661 << 1;
    QTest::newRow("persian zero clears") << 0x06F0 << 0;
}

void TestQuestionWindow::persianDigitsMarkLikeTheirKeys()
{
    QFETCH(int, character);
    QFETCH(int, mark);
    m_fixture->addQuestionRange(165, 166, QStringLiteral("Aberin"));
    QuestionWindow *window = openTopic("Aberin");
    // A mark is set first, so the zero row has something to clear.
    window->markChoice(1);
    // A Persian keyboard layout types its own digits on the digit row.
    QKeyEvent press(QEvent::KeyPress, character, Qt::NoModifier, QString(QChar(character)));
    QApplication::sendEvent(window->cmd(0), &press);
    QCOMPARE(int(m_main->examSession().state().pasokhha[1]), mark);
}

void TestQuestionWindow::upAndDownMoveAHighlightWithoutStoring()
{
    m_fixture->addQuestionRange(165, 166, QStringLiteral("Aberin"));
    QuestionWindow *window = openTopic("Aberin");
    window->cmd(0)->setFocus();
    // Up from the first box wraps to the fourth; Down from the fourth wraps back to the first.
    QTest::keyClick(window->cmd(0), Qt::Key_Up);
    QCOMPARE(window->currentBox(), 3);
    QCOMPARE(window->boxColor(3), Color::Black);
    QTest::keyClick(window->cmd(0), Qt::Key_Down);
    QCOMPARE(window->currentBox(), 0);
    QCOMPARE(window->boxColor(0), Color::Black);
    QCOMPARE(window->boxColor(3), Color::White);
    // Highlighting stores nothing: the mark of question 1 stays 0.
    QCOMPARE(int(m_main->examSession().state().pasokhha[1]), 0);
    window->cmd(5)->click();
    // Leaving and coming back shows all boxes white, since no mark was stored.
    window->cmd(1)->click();
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(window->boxColor(i), Color::White);
    }
}

void TestQuestionWindow::modesSwitchButtonsAndKeys()
{
    m_fixture->addQuestionRange(1, 666, QStringLiteral("Hooshyari"));
    QuestionWindow *window = openTopic("Hooshyari");
    // In practice the grade button is disabled, the answer button enabled and there is no clock.
    QVERIFY(!window->cmd(2)->isEnabled());
    QVERIFY(window->cmd(4)->isEnabled());
    QVERIFY(!window->lblTimer()->isVisible());
    QVERIFY(!window->lblNatije()->isVisible());
    QVERIFY(!window->timerAzmoon()->isActive());
    // F2 grades nothing in practice.
    QTest::keyClick(window->cmd(0), Qt::Key_F2);
    QVERIFY(!window->lblNatije()->isVisible());
    // F1 shows the answer: exactly one green box.
    QTest::keyClick(window->cmd(0), Qt::Key_F1);
    int greens = 0;
    for (int i = 0; i < 4; ++i) {
        greens += window->boxColor(i) == Color::Green;
    }
    QCOMPARE(greens, 1);

    // The exam reuses the window and swaps which of the grade and answer buttons is enabled.
    QCOMPARE(startExam(), window);
    QCOMPARE(window->windowTitle(), QStringLiteral("آزمون"));
    QCOMPARE(window->lblOnvan()->text(), QStringLiteral("آزمون"));
    QVERIFY(window->cmd(2)->isEnabled());
    QVERIFY(!window->cmd(4)->isEnabled());
    QVERIFY(window->timerAzmoon()->isActive());
    QVERIFY(window->lblTimer()->isVisible());
    // F1 reveals nothing while the exam runs.
    QTest::keyClick(window->cmd(3), Qt::Key_F1);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(window->boxColor(i), Color::White);
    }
    // F2 grades: the verdict shows, the clock stops and the buttons swap back.
    QTest::keyClick(window->cmd(3), Qt::Key_F2);
    QVERIFY(window->lblNatije()->isVisible());
    QVERIFY(!window->cmd(2)->isEnabled());
    QVERIFY(window->cmd(4)->isEnabled());
    QVERIFY(!window->timerAzmoon()->isActive());
    QVERIFY(!(m_main->examSession().mode() == exam::Mode::ExamRunning));
    // After grading, F1 shows the right box again.
    QTest::keyClick(window->cmd(3), Qt::Key_F1);
    greens = 0;
    for (int i = 0; i < 4; ++i) {
        greens += window->boxColor(i) == Color::Green;
    }
    QCOMPARE(greens, 1);

    // A practice set replaces a running exam: no result row.
    startExam();
    openTopic("Hooshyari");
    QVERIFY(!window->timerAzmoon()->isActive());
    QVERIFY(!window->lblTimer()->isVisible());
    // Only the graded exam above left a row; the exam that was replaced by a practice set stored
    // none.
    QCOMPARE(m_fixture->queryValue(QStringLiteral("select count(*) from tblNatayejeAzmoonha")).toInt(), 1);
}

void TestQuestionWindow::setTransitionsRenderOneState_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("toExam");
    QTest::newRow("marked practice to exam") << "practice" << true;
    QTest::newRow("graded exam to exam") << "graded" << true;
    QTest::newRow("graded exam to practice") << "graded" << false;
    QTest::newRow("running exam to practice") << "running" << false;
}

void TestQuestionWindow::setTransitionsRenderOneState()
{
    QFETCH(QString, before);
    QFETCH(bool, toExam);
    m_fixture->addQuestionRange(1, 666, QStringLiteral("Hooshyari"));
    // A practice set for the "practice" row, an exam otherwise.
    QuestionWindow *window = before == QLatin1String("practice") ? openTopic("Hooshyari") : startExam();
    for (int k = 1; k <= 3; ++k) {
        // Marks boxes 1, 2 and 3 on the first three questions.
        window->markChoice(k % 4);
        window->cmd(5)->click();
    }
    if (before == QLatin1String("graded")) {
        window->gradeExam();
        QVERIFY(window->lblNatije()->isVisible());
    }
    const int rowsBefore =
        m_fixture->queryValue(QStringLiteral("select count(*) from tblNatayejeAzmoonha")).toInt();

    QCOMPARE(toExam ? startExam() : openTopic("Hooshyari"), window);
    // Only a running exam with marks asks before it goes.
    QCOMPARE(m_questions.size(), before == QLatin1String("running") ? 1 : 0);

    QCOMPARE(window->button(QuestionWindow::Button::Grade)->isEnabled(), toExam);
    QCOMPARE(window->button(QuestionWindow::Button::Answer)->isEnabled(), !toExam);
    QVERIFY(!window->lblNatije()->isVisible());
    QCOMPARE(window->timerAzmoon()->isActive(), toExam);
    // One tick a second, so 900 ticks make the 15-minute exam.
    QCOMPARE(window->timerAzmoon()->interval(), 1000);
    QCOMPARE(window->lblTimer()->isVisible(), toExam);
    // Every mark, 1 to 30, is cleared by the change of set.
    for (int k = 1; k <= 30; ++k) {
        QCOMPARE(int(m_main->examSession().state().pasokhha[k]), 0);
    }
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(window->boxColor(i), Color::White);
    }
    // The grade button and F2 store a row for an exam only.
    window->cmd(2)->click();
    QTest::keyClick(window->cmd(0), Qt::Key_F2);
    QCOMPARE(m_fixture->queryValue(QStringLiteral("select count(*) from tblNatayejeAzmoonha")).toInt(),
             rowsBefore + (toExam ? 1 : 0));
    QCOMPARE(window->lblNatije()->isVisible(), toExam);
}

void TestQuestionWindow::examDrawsThirtyQuestionsAndGradesOnce()
{
    m_fixture->addQuestionRange(1, 666, QStringLiteral("Hooshyari"));
    QuestionWindow *window = startExam();
    // The exam draws 30 records.
    store::DataControl *control = window->adodcSoalat();
    QCOMPARE(control->recordCount(), 30);
    const ExamState &state = m_main->examSession().state();
    // A clone walks the records without moving the shown one, which stays at position 1.
    store::Cursor cursor = control->clone();
    cursor.moveFirst();
    for (int k = 1; k <= 30; ++k) {
        const int gSahih = cursor.value(QStringLiteral("G_Sahih")).toInt();
        // The right box of question k is where its G_Sahih was shuffled: choiceOrder[G_Sahih].
        QCOMPARE(int(state.pasokheSahih[k]), int(state.choiceOrder[gSahih]));
        cursor.moveNext();
    }
    QVERIFY(control->recordSource().endsWith(QStringLiteral(" order by id;")));
    QCOMPARE(control->absolutePosition(), 1);
    // A new exam focuses the next button: Enter neither closes nor grades it.
    QVERIFY(window->cmd(5)->hasFocus() || !m_main->isActiveWindow());
    QVERIFY(!window->cmd(3)->hasFocus() && !window->cmd(2)->hasFocus());
    // Questions 1 and 2 right, 3 wrong, the rest unanswered.
    for (int k = 1; k <= 3; ++k) {
        const int right = state.pasokheSahih[k];
        // right % 4 is never right - 1: right 4 gives box 0 instead of 3, and right 1 gives box 1
        // instead of 0.
        window->markChoice(k == 3 ? right % 4 : right - 1);
        window->cmd(5)->click();
    }
    // Two ticks make two seconds of exam time.
    window->tick();
    window->tick();
    window->cmd(2)->click();
    // 1 wrong and 27 blank make 28 errors.
    QVERIFY(window->lblNatije()->text().startsWith(QStringLiteral("شما با 28 خطا")));
    QCOMPARE(m_fixture->queryValue(QStringLiteral("select count(*) from tblNatayejeAzmoonha")).toInt(), 1);
    // The stored time reads seconds, then minutes: two ticks give "02 : 00". Then right 2, wrong
    // 1, blank 27 and the verdict.
    QCOMPARE(m_fixture
                 ->queryValue(QStringLiteral(
                     "select zamaneetmam||'|'||dorost||'|'||nadorost||'|'||bijavab||'|'||natije "
                     "from tblNatayejeAzmoonha"))
                 .toString(),
             QStringLiteral("02 : 00|2|1|27|مردود"));
    // Grading runs once: F2, the button and the clock are closed now; later marks change nothing.
    QTest::keyClick(window->cmd(0), Qt::Key_F2);
    window->cmd(2)->click();
    window->markChoice(0);
    QCOMPARE(m_fixture->queryValue(QStringLiteral("select count(*) from tblNatayejeAzmoonha")).toInt(), 1);
    // After grading, a new exam in the same window can be graded once more, adding exactly one
    // row.
    const int firstId =
        m_fixture->queryValue(QStringLiteral("select max(ID) from tblNatayejeAzmoonha")).toInt();
    startExam();
    window->gradeExam();
    QCOMPARE(m_fixture->queryValue(QStringLiteral("select max(ID) from tblNatayejeAzmoonha")).toInt(),
             firstId + 1);
}

void TestQuestionWindow::examEndsAfterNineHundredTicks()
{
    m_fixture->addQuestionRange(1, 666, QStringLiteral("Hooshyari"));
    QuestionWindow *window = startExam();
    // With the clock label hidden the exam still ends.
    action("mnuTimer")->trigger(); // the clock label hidden: the exam still ends
    QVERIFY(!window->lblTimer()->isVisible());
    for (int n = 1; n < 900; ++n) {
        window->tick();
    }
    // After 899 ticks one second is left and the exam still runs.
    QCOMPARE(window->lblTimer()->text(), QStringLiteral("00 : 01"));
    QVERIFY(m_messages.isEmpty());
    QVERIFY((m_main->examSession().mode() == exam::Mode::ExamRunning));
    // The 900th tick ends the exam: one message, the clock at zero, the timer stopped and a row
    // stored.
    window->tick();
    QCOMPARE(m_messages, QStringList{QStringLiteral("زمان 15 دقيقه اي آزمون به پايان رسد")});
    QCOMPARE(window->lblTimer()->text(), QStringLiteral("00 : 00"));
    QVERIFY(!(m_main->examSession().mode() == exam::Mode::ExamRunning));
    QVERIFY(!window->timerAzmoon()->isActive());
    // Fifteen minutes, written seconds first as "00 : 15".
    QCOMPARE(m_fixture->queryValue(QStringLiteral("select zamaneetmam from tblNatayejeAzmoonha")).toString(),
             QStringLiteral("00 : 15"));
    // A new exam in the open window starts its count again.
    startExam();
    window->tick();
    // A new exam counts down again from 15 minutes.
    QCOMPARE(window->lblTimer()->text(), QStringLiteral("14 : 59"));
}

void TestQuestionWindow::earlyGradingStoresNoEarlierTime()
{
    m_fixture->addQuestionRange(1, 666, QStringLiteral("Hooshyari"));
    QuestionWindow *window = startExam();
    // 125 ticks are 2 minutes 5 seconds, stored as "05 : 02".
    for (int n = 0; n < 125; ++n) {
        window->tick();
    }
    window->gradeExam();
    startExam();
    window->gradeExam();
    // The second exam, graded with no ticks, stores "00 : 00", not the time of the earlier one.
    QCOMPARE(
        m_fixture->queryValue(QStringLiteral("select zamaneetmam from tblNatayejeAzmoonha order by ID desc"))
            .toString(),
        QStringLiteral("00 : 00"));
    QCOMPARE(m_fixture->queryValue(QStringLiteral("select zamaneetmam from tblNatayejeAzmoonha order by ID"))
                 .toString(),
             QStringLiteral("05 : 02"));
}

void TestQuestionWindow::timerCommandShowsAndStoresTheClock()
{
    m_fixture->addQuestionRange(1, 666, QStringLiteral("Hooshyari"));
    QVERIFY(action("mnuTimer")->isChecked());
    action("mnuTimer")->trigger();
    QVERIFY(!action("mnuTimer")->isChecked());
    // The setting is stored in tblTanzimat: 0 hidden, 1 shown.
    QCOMPARE(m_fixture->queryValue(QStringLiteral("select NamayesheSaat from tblTanzimat")).toInt(), 0);
    QuestionWindow *window = startExam();
    QVERIFY(!window->lblTimer()->isVisible());
    // Turning it on during an exam shows the label at once.
    action("mnuTimer")->trigger();
    QVERIFY(window->lblTimer()->isVisible());
    QCOMPARE(m_fixture->queryValue(QStringLiteral("select NamayesheSaat from tblTanzimat")).toInt(), 1);
    openTopic("Hooshyari");
    // A practice set never shows the clock; turning it off and on again shows it once more.
    QVERIFY(!window->lblTimer()->isVisible());
    action("mnuTimer")->trigger();
    action("mnuTimer")->trigger();
    QVERIFY(window->lblTimer()->isVisible());
    QVERIFY(m_messages.isEmpty());
}

void TestQuestionWindow::failingInsertIsReportedAndWrittenLater()
{
    m_fixture->addQuestionRange(1, 666, QStringLiteral("Hooshyari"));
    // The trigger makes every insert into the results table fail with a disk-full error.
    m_fixture->exec({QStringLiteral("create trigger refuse before insert on tblNatayejeAzmoonha "
                                    "begin select raise(abort, 'database or disk is full'); end")});
    QuestionWindow *window = startExam();
    window->tick();
    window->gradeExam();
    // The failure is reported once, the verdict still shows and the result is kept as pending.
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(window->lblNatije()->isVisible());
    QCOMPARE(store::pendingResultCount(), 1);
    QCOMPARE(m_fixture->queryValue(QStringLiteral("select count(*) from tblNatayejeAzmoonha")).toInt(), 0);

    m_fixture->exec({QStringLiteral("drop trigger refuse")});
    startExam();
    window->tick();
    window->tick();
    // The next grading writes the pending result first and then its own; no new message is shown.
    window->gradeExam();
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(store::pendingResultCount(), 0);
    // Stored in order: the first exam's 1 second, then the second's 2.
    QCOMPARE(m_fixture
                 ->queryValue(QStringLiteral("select group_concat(zamaneetmam, '|') from "
                                             "(select zamaneetmam from tblNatayejeAzmoonha order by ID)"))
                 .toString(),
             QStringLiteral("01 : 00|02 : 00"));

    // Kept across a restart: written at the next start, exactly once.
    m_fixture->exec({QStringLiteral("create trigger refuse before insert on tblNatayejeAzmoonha "
                                    "begin select raise(abort, 'locked'); end")});
    startExam();
    window->gradeExam();
    QCOMPARE(store::pendingResultCount(), 1);
    m_fixture->exec({QStringLiteral("drop trigger refuse")});
    QString error;
    // The first flush writes the pending result; the second finds nothing left, which the count of
    // 3 confirms.
    QVERIFY(store::flushPendingResults(&error));
    QVERIFY(store::flushPendingResults(&error));
    QCOMPARE(m_fixture->queryValue(QStringLiteral("select count(*) from tblNatayejeAzmoonha")).toInt(), 3);
}

void TestQuestionWindow::closingRestoresTheBackgroundPicture()
{
    m_fixture->addQuestionRange(165, 166, QStringLiteral("Aberin"));
    QuestionWindow *window = openTopic("Aberin");
    QPointer<QuestionWindow> guard(window);
    // The training window is reported open, so closing the question window leaves the background
    // picture hidden.
    m_main->reportChildOpen(ChildWindowHost::Child::Training, true);
    QTest::keyClick(window->cmd(0), Qt::Key_Escape);
    QTRY_VERIFY(guard.isNull());
    QVERIFY(!m_main->isChildOpen(ChildWindowHost::Child::Questions));
    QVERIFY(!m_main->picture1()->isVisible());
    m_main->reportChildOpen(ChildWindowHost::Child::Training, false);
    window = openTopic("Aberin");
    // A reopened window starts with no exam time and with the first box current.
    QVERIFY(m_main->examSession().state().zamanAzmoon == 0);
    QCOMPARE(window->currentBox(), 0);
    window->cmd(3)->click();
    // The back button closes the window, and with nothing else open the background picture
    // returns.
    QTRY_VERIFY(m_main->picture1()->isVisible());
}

void TestQuestionWindow::emptyTopicSaysSoAndButtonsDoNothing()
{
    // No question is in "Bar" in this test.
    QuestionWindow *window = openTopic("Bar");
    QCOMPARE(window->adodcSoalat()->recordCount(), 0);
    QCOMPARE(window->lblSoorateSoal()->text(), QStringLiteral("برای این موضوع سؤالی وجود ندارد."));
    // The moving buttons and the answer button do nothing on an empty set.
    for (int i : {0, 1, 4, 5, 6}) {
        window->cmd(i)->click();
    }
    QTest::keyClick(window->cmd(0), Qt::Key_1);
    QTest::keyClick(window->cmd(0), Qt::Key_F1);
    QCOMPARE(window->lblRecordCount()->text(), QStringLiteral("سؤال 0 از 0"));
    // Keys stored no mark either.
    QCOMPARE(int(m_main->examSession().state().pasokhha[0]), 0);
}

void TestQuestionWindow::largeSetKeepsEveryMark()
{
    m_fixture->addQuestionRange(1, 450, QStringLiteral("Rah"));
    QuestionWindow *window = openTopic("Rah");
    QCOMPARE(window->adodcSoalat()->recordCount(), 450);
    window->cmd(6)->click();
    // markChoice takes a 0-based box and stores it 1-based: box 3 on question 450 stores 4.
    window->markChoice(3);
    window->cmd(1)->click();
    window->markChoice(1);
    // First and last again; the mark on 450 is shown on return.
    window->cmd(0)->click();
    window->cmd(6)->click();
    QCOMPARE(window->boxColor(3), Color::Black);
    QCOMPARE(int(m_main->examSession().state().pasokhha[450]), 4);
    QCOMPARE(int(m_main->examSession().state().pasokhha[449]), 2);
}

void TestQuestionWindow::invalidRightChoiceShowsNoGreen()
{
    // A G_Sahih of 9 is outside 1 to 4; the next question has none at all.
    m_fixture->addQuestion(536, QStringLiteral("Bar"), 9);
    m_fixture->exec(
        {QStringLiteral("insert into tblsoalat (id, noesoal, sooratesoal, G1, G2, G3, G4, G_Sahih) "
                        "values (537, 'Bar', 'Q', 'a', 'b', 'c', 'd', null)")});
    QuestionWindow *window = openTopic("Bar");
    // Two steps, one per question, with the answer button and F1 on each.
    for (int step = 0; step < 2; ++step) {
        window->cmd(4)->click();
        QTest::keyClick(window->cmd(0), Qt::Key_F1);
        for (int i = 0; i < 4; ++i) {
            QVERIFY(window->boxColor(i) != Color::Green);
        }
        window->cmd(5)->click();
    }
}

void TestQuestionWindow::badPicturesAreTreatedAsMissing_data()
{
    QTest::addColumn<QString>("shekl");
    QTest::addColumn<bool>("shown");
    // Only a readable picture inside the system folder, directly or through a link that ends
    // inside it, is shown.
    QTest::newRow("present") << "q0536.png" << true;
    QTest::newRow("missing file") << "q9999.png" << false;
    QTest::newRow("not a picture") << "notes.png" << false;
    QTest::newRow("outside the folder") << "../outside.png" << false;
    QTest::newRow("absolute path") << "/tmp/q0536.png" << false;
    QTest::newRow("link to a picture outside the folder") << "linked-out.png" << false;
    QTest::newRow("link to a picture inside the folder") << "linked-in.png" << true;
}

void TestQuestionWindow::badPicturesAreTreatedAsMissing()
{
    QFETCH(QString, shekl);
    QFETCH(bool, shown);
    m_fixture->writePicture(QStringLiteral("q0536.png"), Qt::red, QSize(200, 100));
    // One level above the system folder, at the fixture's root.
    m_fixture->writePicture(QStringLiteral("../outside.png"), Qt::blue);
    QVERIFY(QFile::link(m_fixture->root() + QStringLiteral("/outside.png"),
                        m_fixture->systemFolder() + QStringLiteral("/linked-out.png")));
    // A relative link pointing at a picture in the same folder.
    QVERIFY(QFile::link(QStringLiteral("q0536.png"),
                        m_fixture->systemFolder() + QStringLiteral("/linked-in.png")));
    QFile notes(m_fixture->systemFolder() + QStringLiteral("/notes.png"));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    // Named .png but not an image.
    notes.write("not an image");
    notes.close();
    m_fixture->addQuestion(536, QStringLiteral("Bar"), 1, shekl);
    // Question 537 has no picture and 538 a good one, so the picture must hide and come back as
    // the questions change.
    m_fixture->addQuestion(537, QStringLiteral("Bar"), 1);
    m_fixture->addQuestion(538, QStringLiteral("Bar"), 1, QStringLiteral("q0536.png"));
    QuestionWindow *window = openTopic("Bar");
    QCOMPARE(window->imageSoal()->isVisible(), shown);
    QCOMPARE(window->lblSoorateSoal()->text(), QStringLiteral("Q-536"));
    window->cmd(5)->click();
    QVERIFY(!window->imageSoal()->isVisible());
    window->cmd(5)->click();
    QVERIFY(window->imageSoal()->isVisible());
}

void TestQuestionWindow::missingBandStartsNoExam()
{
    m_fixture->addQuestionRange(1, 666, QStringLiteral("Hooshyari"));
    // Deleting ids 611 to 641 leaves too few questions for the exam to draw.
    m_fixture->exec({QStringLiteral("delete from tblsoalat where id between 611 and 641")});
    startExam();
    QCOMPARE(m_messages.size(), 1);
    // The message names the first missing id.
    QVERIFY(m_messages.first().contains(QStringLiteral("611")));
    QVERIFY(!(m_main->examSession().mode() == exam::Mode::ExamRunning));
    // The window closes and the background picture returns.
    QTRY_VERIFY(!m_main->loadedQuestionWindow());
    QTRY_VERIFY(m_main->picture1()->isVisible());
}

void TestQuestionWindow::firstExamPictureFillsItsBox()
{
    m_fixture->writePicture(QStringLiteral("p.png"), Qt::red, QSize(200, 100));
    m_fixture->addQuestionRange(1, 666, QStringLiteral("Hooshyari"));
    // Questions below 60 get the picture, and the first exam question is among them.
    m_fixture->exec({QStringLiteral("update tblsoalat set Shekl = 'p.png' where id < 60")});
    QuestionWindow *window = startExam();
    QVERIFY(window->imageSoal()->isVisible());
    // The box is 4815 x 4065 twips (321 x 271 pixels); the picture keeps its proportions.
    QCOMPARE(window->imageSoal()->pixmap().size(), QSize(317, 158));
}

void TestQuestionWindow::failedRestartLeavesNoHalfExam()
{
    m_fixture->addQuestionRange(1, 666, QStringLiteral("Hooshyari"));
    QuestionWindow *window = startExam();
    // Deleting these questions makes the next exam fail to draw.
    m_fixture->exec({QStringLiteral("delete from tblsoalat where id < 60")});
    startExam();
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(!(m_main->examSession().mode() == exam::Mode::ExamRunning));
    QVERIFY(!window->timerAzmoon()->isActive());
    // The old exam does not keep running: the clock is stopped, grading is disabled and a click
    // stores no row.
    QVERIFY(!window->cmd(2)->isEnabled());
    QVERIFY(window->cmd(4)->isEnabled());
    window->cmd(2)->click();
    QCOMPARE(m_fixture->queryValue(QStringLiteral("select count(*) from tblNatayejeAzmoonha")).toInt(), 0);
}

void TestQuestionWindow::databaseErrorWhileBindingIsReported()
{
    m_fixture->addQuestionRange(165, 166, QStringLiteral("Aberin"));
    QuestionWindow *window = openTopic("Aberin");
    // Renaming a column makes the next bind's select fail.
    m_fixture->exec({QStringLiteral("alter table tblsoalat rename column Shekl to Picture")});
    openTopic("Aberin");
    // The failure is reported once and the set is left empty.
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(window->adodcSoalat()->recordCount(), 0);
    window->cmd(5)->click();
    QTest::keyClick(window->cmd(0), Qt::Key_2);
    window->cmd(3)->click();
    // Buttons and keys do nothing on the failed set, and the back button still closes it.
    QTRY_VERIFY(!m_main->loadedQuestionWindow());
}

void TestQuestionWindow::keysStayAliveAfterAnotherSetOpens()
{
    m_fixture->addQuestionRange(1, 666, QStringLiteral("Hooshyari"));
    m_main->activateWindow();
    QTRY_VERIFY(m_main->isActiveWindow());
    // An exam by keys: the keys go where the keyboard sends them, to the focused widget.
    const auto press = [this](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget *focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : m_main.get(), Qt::Key(key), modifiers);
    };
    // F3 starts an exam and puts the focus inside the question window.
    press(Qt::Key_F3);
    QuestionWindow *window = m_main->loadedQuestionWindow();
    QVERIFY(window);
    QTRY_VERIFY(window->isAncestorOf(QApplication::focusWidget()));
    press(Qt::Key_3);
    press(Qt::Key_PageDown);
    // Mark 3, next question, then F2 grades.
    press(Qt::Key_F2);
    QVERIFY(window->lblNatije()->isVisible());
    // Another set from its shortcut, and the keys act on it at once.
    press(Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(window->lblOnvan()->text(), QStringLiteral("سؤالات مربوط به هوشياري"));
    QCOMPARE(window->adodcSoalat()->absolutePosition(), 1);
    press(Qt::Key_PageDown);
    QCOMPARE(window->adodcSoalat()->absolutePosition(), 2);
    press(Qt::Key_2);
    QCOMPARE(int(m_main->examSession().state().pasokhha[2]), 2);
    press(Qt::Key_F1);
    int greens = 0;
    for (int i = 0; i < 4; ++i) {
        greens += window->boxColor(i) == Color::Green;
    }
    QCOMPARE(greens, 1);
}

void TestQuestionWindow::closingAMarkedExamAsksFirst_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("marked");
    QTest::addColumn<bool>("abandon");
    // Each way runs once with the exam kept and once abandoned; two more rows close an exam that
    // has no mark.
    for (const char *way :
         {"esc", "enter on back", "back button", "close box", "practice set", "new exam", "exit"}) {
        QTest::addRow("%s, kept", way) << QString::fromLatin1(way) << true << false;
        QTest::addRow("%s, abandoned", way) << QString::fromLatin1(way) << true << true;
    }
    QTest::newRow("esc without a mark") << "esc" << false << false;
    QTest::newRow("close box without a mark") << "close box" << false << false;
}

void TestQuestionWindow::closingAMarkedExamAsksFirst()
{
    QFETCH(QString, way);
    QFETCH(bool, marked);
    QFETCH(bool, abandon);
    m_fixture->addQuestionRange(1, 666, QStringLiteral("Hooshyari"));
    QuestionWindow *window = startExam();
    QPointer<QuestionWindow> guard(window);
    auto *frame = window->frame();
    if (marked) {
        // Box 2 stores mark 3 on question 1.
        window->markChoice(2);
    }
    m_abandon = abandon;
    if (way == QLatin1String("esc")) {
        QTest::keyClick(window->cmd(5), Qt::Key_Escape);
    } else if (way == QLatin1String("enter on back")) {
        window->cmd(3)->setFocus();
        QTest::keyClick(window->cmd(3), Qt::Key_Return);
    } else if (way == QLatin1String("back button")) {
        window->cmd(3)->click();
    } else if (way == QLatin1String("close box")) {
        frame->close();
    } else if (way == QLatin1String("practice set")) {
        openTopic("Hooshyari");
    } else if (way == QLatin1String("new exam")) {
        startExam();
    } else {
        action("mnuExit")->trigger();
    }
    // Lets queued closes and deletions happen before the checks.
    QCoreApplication::processEvents();
    // A question is asked only when the exam has a mark.
    QCOMPARE(m_questions.size(), marked ? 1 : 0);
    if (marked) {
        QVERIFY(m_questions.first().contains(QStringLiteral("رها")));
    }
    const bool examGoes = !marked || abandon;
    // A new practice set or exam reuses the window, so it stays even when the exam is abandoned.
    const bool windowGoes =
        examGoes && way != QLatin1String("practice set") && way != QLatin1String("new exam");
    QTRY_COMPARE(guard.isNull(), windowGoes);
    if (!windowGoes) {
        // The exam runs when it was kept or when a new one replaced it.
        const bool stillTheExam = !examGoes || way == QLatin1String("new exam");
        QCOMPARE(m_main->examSession().mode() == exam::Mode::ExamRunning, stillTheExam);
        // The kept exam still holds its mark 3; an abandoned or new one holds none.
        QCOMPARE(int(m_main->examSession().state().pasokhha[1]), examGoes ? 0 : 3);
        QCOMPARE(window->timerAzmoon()->isActive(), stillTheExam);
    }
    // No way of closing grades the exam or stores a row.
    QCOMPARE(m_fixture->queryValue(QStringLiteral("select count(*) from tblNatayejeAzmoonha")).toInt(), 0);
}

void TestQuestionWindow::enterAfterANewExamNeitherClosesNorGrades()
{
    m_fixture->addQuestionRange(1, 666, QStringLiteral("Hooshyari"));
    m_main->activateWindow();
    QTRY_VERIFY(m_main->isActiveWindow());
    QuestionWindow *window = startExam();
    QTRY_VERIFY(QApplication::focusWidget());
    // Enter after a new exam has started must reach neither the back button nor the grade button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_3);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(m_main->loadedQuestionWindow());
    QCOMPARE(m_main->examSession().mode(), exam::Mode::ExamRunning);
    QVERIFY(m_questions.isEmpty());
    // Back through the window menu with the grade button focused: the focus leaves it.
    window->cmd(2)->setFocus();
    // The training window takes the foreground while the grade button still has the focus.
    m_main->trainingWindow()->showTopic(101);
    auto *frame = window->frame();
    m_main->mdiArea()->setActiveSubWindow(frame);
    QTRY_VERIFY(window->isAncestorOf(QApplication::focusWidget()));
    // Coming back, the focus lands on neither the grade nor the back button, so Enter does not
    // grade.
    QVERIFY(QApplication::focusWidget() != window->cmd(2) && QApplication::focusWidget() != window->cmd(3));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(m_main->examSession().mode(), exam::Mode::ExamRunning);
    QCOMPARE(m_fixture->queryValue(QStringLiteral("select count(*) from tblNatayejeAzmoonha")).toInt(), 0);
}

// Siblings are drawn in the order of their parent's children: the later one lies over the other.
static bool drawnOver(const QWidget *upper, const QWidget *lower)
{
    const QObjectList &stack = upper->parentWidget()->children();
    return stack.indexOf(upper) > stack.indexOf(lower);
}

void TestQuestionWindow::buttonsAndVerdictStayOnTopOfWhatTheyCover()
{
    m_fixture->addQuestionRange(1, 666, QStringLiteral("Hooshyari"));
    QuestionWindow *window = startExam();
    // Moves place the controls again: the buttons lie over the frame drawn around their row, even
    // when the frame had come to lie over them.
    auto *frame = window->findChild<QWidget *>(QStringLiteral("Shape"));
    frame->raise();
    for (int move = 0; move < 3; ++move) {
        // Each move lays out the controls again and must bring the buttons back over the frame.
        window->cmd(int(QuestionWindow::Button::Next))->click();
        for (int i = 0; i < 7; ++i) {
            QVERIFY2(drawnOver(window->cmd(i), frame), qPrintable(window->cmd(i)->objectName()));
        }
    }
    const ExamState &state = m_main->examSession().state();
    // A wrong mark on the current question, so grading has something to show.
    window->markChoice(state.pasokheSahih[window->adodcSoalat()->absolutePosition()] % 4);
    window->gradeExam();
    // The verdict lies over the question and its choices.
    VerdictPanel *panel = window->verdictPanel();
    QVERIFY(panel->isVisible());
    QVERIFY(drawnOver(panel, window->lblSoorateSoal()));
    for (int i = 0; i < 4; ++i) {
        QVERIFY(drawnOver(panel, window->lblG(i)));
    }
}

void TestQuestionWindow::verdictPanelOpensEveryWrongQuestion()
{
    m_fixture->addQuestionRange(1, 666, QStringLiteral("Hooshyari"));
    QuestionWindow *window = startExam();
    const ExamState &state = m_main->examSession().state();
    // All right but question 4 wrong and question 9 unanswered: passed with two errors.
    for (int k = 1; k <= 30; ++k) {
        window->adodcSoalat()->moveToPosition(k);
        if (k == 4) {
            window->markChoice(state.pasokheSahih[k] % 4);
        } else if (k != 9) {
            window->markChoice(state.pasokheSahih[k] - 1);
        }
    }
    window->gradeExam();
    VerdictPanel *panel = window->verdictPanel();
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->verdictWord()->text(), QStringLiteral("قبول"));
    QCOMPARE(panel->counts()->text(),
             QStringLiteral("پاسخ درست: 28     پاسخ نادرست: 1     بی‌پاسخ: 1"));
    // One link for each question not answered right, in question order.
    QCOMPARE(panel->linkedQuestions(), (QVector<int>{4, 9}));
    QCOMPARE(window->lblNatije()->text(),
             QStringLiteral("شما با 2 خطا در آزمون قبول شديد پاسخ سؤالات 4 و 9 صحيح نميباشد"));
    QString problem;
    // contentFits fills problem with what does not fit.
    QVERIFY2(window->contentFits(&problem), qPrintable(problem));

    // One click: the question, the learner's mark in black and the right answer in green.
    QTest::mouseClick(panel->questionLink(4), Qt::LeftButton);
    QVERIFY(!panel->isVisible());
    QCOMPARE(window->adodcSoalat()->absolutePosition(), 4);
    QCOMPARE(window->boxColor(state.pasokheSahih[4] % 4), Color::Black);
    // The learner's wrong mark is black and the right box green.
    QCOMPARE(window->boxColor(state.pasokheSahih[4] - 1), Color::Green);
    // Back to the verdict, then the unanswered one: only the right answer is marked.
    QVERIFY(window->showVerdictButton()->isVisible());
    window->showVerdictButton()->click();
    QVERIFY(panel->isVisible());
    QTest::mouseClick(panel->questionLink(9), Qt::LeftButton);
    QCOMPARE(window->adodcSoalat()->absolutePosition(), 9);
    for (int i = 0; i < 4; ++i) {
        // Unanswered: the right box alone is green.
        QCOMPARE(window->boxColor(i), i == state.pasokheSahih[9] - 1 ? Color::Green : Color::White);
    }
    // Esc closes the panel before it closes the window.
    window->showVerdictButton()->click();
    QTest::keyClick(window->cmd(0), Qt::Key_Escape);
    QVERIFY(!panel->isVisible());
    QVERIFY(m_main->loadedQuestionWindow());

    // Failed: the other word, thirty links.
    startExam();
    // A new exam hides the verdict and its button.
    QVERIFY(!panel->isVisible());
    QVERIFY(!window->showVerdictButton()->isVisible());
    // Graded with no marks: all 30 questions are linked.
    window->gradeExam();
    QCOMPARE(panel->verdictWord()->text(), QStringLiteral("مردود"));
    QCOMPARE(panel->linkedQuestions().size(), 30);
    // A practice set has no verdict.
    openTopic("Hooshyari");
    QVERIFY(!panel->isVisible());
    QVERIFY(!window->showVerdictButton()->isVisible());
}

void TestQuestionWindow::explanationFollowsTheAnswerOutsideARunningExam()
{
    m_fixture->addQuestionRange(1, 666, QStringLiteral("Hooshyari"));
    // One explanation per question, reading "why-" and its id, with no lesson or page.
    m_fixture->exec(
        {QStringLiteral("insert into tblTozihat (id, Tozih, Mabhas, Safhe) select id, 'why-' || id, "
                        "null, null from tblsoalat")});
    QuestionWindow *window = openTopic("Hooshyari");
    ExplanationPanel *panel = window->explanationPanel();
    QVERIFY(!panel->isVisible());
    QTest::keyClick(window->cmd(0), Qt::Key_F1);
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->text()->text(), QStringLiteral("why-1"));
    // With no page given, the link to the lesson is hidden.
    QVERIFY(!panel->pageLink()->isVisible());
    QString problem;
    QVERIFY2(window->contentFits(&problem), qPrintable(problem));
    // Gone with the green answer when the question changes; the next one has its own.
    window->cmd(5)->click();
    QVERIFY(!panel->isVisible());
    window->cmd(4)->click();
    QCOMPARE(panel->text()->text(), QStringLiteral("why-2"));

    // Never while an exam runs; in its review, for the question on show.
    startExam();
    QVERIFY(!panel->isVisible());
    QTest::keyClick(window->cmd(0), Qt::Key_F1);
    window->cmd(4)->click();
    // Neither the answer button, F1 nor showCorrectAnswer opens the panel while the exam runs.
    window->showCorrectAnswer();
    QVERIFY(!panel->isVisible());
    window->gradeExam();
    // After grading, reviewing question 3 opens the panel for that question.
    window->reviewQuestion(3);
    QVERIFY(panel->isVisible());
    const QString text = window->lblSoorateSoal()->text(); // "Q-<id>"
    // The label reads "Q-" and the id, so mid(2) gives the id.
    QCOMPARE(panel->text()->text(), QStringLiteral("why-") + text.mid(2));

    // Content from before explanations: the answer alone, and no message.
    m_fixture->exec({QStringLiteral("drop table tblTozihat")});
    openTopic("Hooshyari");
    QTest::keyClick(window->cmd(0), Qt::Key_F1);
    QVERIFY(!panel->isVisible());
    QVERIFY(m_messages.isEmpty());
}

void TestQuestionWindow::explanationPageOpensTheTrainingWindowThere()
{
    m_fixture->addQuestionRange(165, 166, QStringLiteral("Aberin"));
    for (int page = 1; page <= 4; ++page) {
        // Four pages of lesson 2, titled T-1 to T-4.
        m_fixture->addPage(2, page, QStringLiteral("T-%1").arg(page), QStringLiteral("M-%1").arg(page));
    }
    m_fixture->exec(
        {QStringLiteral("insert into tblTozihat (id, Tozih, Mabhas, Safhe) values (165, 'why', 2, 3)")});
    QuestionWindow *window = openTopic("Aberin");
    window->showCorrectAnswer();
    ExplanationPanel *panel = window->explanationPanel();
    QVERIFY(panel->pageLink()->isVisible());
    QCOMPARE(panel->pageLink()->text(),
             QStringLiteral("دیدن درس «انواع خط‌کشی در راه‌ها»، صفحه 3"));
    QTest::mouseClick(panel->pageLink(), Qt::LeftButton);
    TrainingWindow *training = m_main->trainingWindow();
    QVERIFY(m_main->isChildOpen(ChildWindowHost::Child::Training));
    // The training window opens on page 3 and becomes the active subwindow.
    QCOMPARE(training->dataControl()->absolutePosition(), 3);
    QCOMPARE(training->dataControl()->value(QStringLiteral("Onvan")).toString(), QStringLiteral("T-3"));
    QCOMPARE(m_main->mdiArea()->activeSubWindow(), training->subWindow());
    // The question window stays as it was.
    QCOMPARE(m_main->loadedQuestionWindow(), window);
}

void TestQuestionWindow::picturesAreDrawnAtTheScreenResolution()
{
    m_fixture->writePicture(QStringLiteral("p.png"), Qt::red, QSize(800, 400));
    QFile svg(m_fixture->systemFolder() + QStringLiteral("/s.svg"));
    QVERIFY(svg.open(QIODevice::WriteOnly));
    svg.write("<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100'>"
              "<rect width='200' height='100' fill='blue'/></svg>");
    svg.close();
    for (const QString &name : {QStringLiteral("p.png"), QStringLiteral("s.svg")}) {
        const QString path = m_fixture->systemFolder() + QLatin1Char('/') + name;
        // A box of 317 x 267; 800 x 400 fits it at 317 x 158.
        const QPixmap single = loadPicture(path, QSize(317, 267), 1.0);
        const QPixmap doubled = loadPicture(path, QSize(317, 267), 2.0);
        QCOMPARE(single.size(), QSize(317, 158));
        // The same place on the screen, twice the pixels: a vector picture is drawn at that size.
        QCOMPARE(doubled.size(), QSize(634, 317));
        QCOMPARE(doubled.devicePixelRatio(), 2.0);
        // Drawn once per size and ratio.
        QCOMPARE(loadPicture(path, QSize(317, 267), 2.0).cacheKey(), doubled.cacheKey());
    }
}

QTEST_MAIN(TestQuestionWindow)
#include "tst_questionwindow.moc"
