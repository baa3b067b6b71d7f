#pragma once

#include "exam/examsession.h"
#include "ui/twips.h"

#include <QWidget>

#include <array>

class ChildWindowHost;
class QLabel;
class QPushButton;
class QTimer;
class RoundedFrame;

namespace store {
class DataControl;
struct ExamRecord;
} // namespace store

// A label that reports a click: the mark boxes beside the choices.
class ClickableLabel;

// Control rectangles of the question window in twips, as designed; the layout rule rewrites the
// Left of most of them.
struct QuestionGeometry
{
    TwipsRect lblOnvan{4275, 150, 8115, 795};
    TwipsRect lblSoorateSoal{120, 1080, 13695, 1575};
    TwipsRect lblShomareSoal{13920, 1110, 1065, 795};
    TwipsRect imageSoal{1200, 3045, 4815, 4065};
    std::array<TwipsRect, 4> lblG{
        {{90, 2730, 14205, 1365}, {90, 4200, 14205, 1365}, {90, 5550, 14205, 1365}, {90, 6960, 14205, 1365}}};
    std::array<TwipsRect, 4> box{
        {{14340, 2820, 615, 525}, {14340, 4230, 615, 525}, {14340, 5610, 615, 525}, {14340, 7050, 615, 525}}};
    TwipsRect lblRecordCount{6150, 8850, 3075, 600};
    TwipsRect lblNatije{60, 9480, 14355, 405};
    TwipsRect shape{1470, 9735, 12765, 540};
    std::array<TwipsRect, 7> cmd{{{12390, 9825, 1755, 390},
                                  {10575, 9825, 1755, 390},
                                  {5160, 9825, 1755, 390},
                                  {6960, 9825, 1755, 390},
                                  {8775, 9825, 1755, 390},
                                  {3345, 9825, 1755, 390},
                                  {1552, 9825, 1755, 390}}};
    TwipsRect lblTimer{345, 9810, 1080, 435};
};

// The layout rule: recentres the controls for the window's outer width W, in single precision.
void applyQuestionLayout(QuestionGeometry &geometry, float outerWidth);

// The question window: one four-choice question at a time from the set bound to its data
// control, with marks kept per question, the right answer on request, and the exam's clock and
// verdict line. The exam session decides the mode; the window renders the session's view state
// after every command and keeps nothing of the mode itself.
class QuestionWindow : public QWidget, public exam::QuestionSet
{
    Q_OBJECT

public:
    enum class BoxColor
    {
        White,
        Black,
        Green
    };

    // The roles of the seven buttons; the value is the button's index in the cmd control array.
    enum class Button
    {
        First = 0,
        Previous = 1,
        Grade = 2,
        Back = 3,
        Answer = 4,
        Next = 5,
        Last = 6
    };

    // Constructing it is the load step; the host puts it into its client area at once.
    QuestionWindow(ChildWindowHost &host, exam::ExamSession &session);
    ~QuestionWindow() override;

    store::DataControl *adodcSoalat() const { return m_adodcSoalat; }
    QTimer *timerAzmoon() const { return m_timerAzmoon; }
    QLabel *lblOnvan() const { return m_lblOnvan; }
    QLabel *lblSoorateSoal() const { return m_lblSoorateSoal; }
    QLabel *lblShomareSoal() const { return m_lblShomareSoal; }
    QLabel *lblRecordCount() const { return m_lblRecordCount; }
    QLabel *lblNatije() const { return m_lblNatije; }
    QLabel *lblTimer() const { return m_lblTimer; }
    QLabel *imageSoal() const { return m_imageSoal; }
    QLabel *lblG(int i) const { return m_lblG.at(i); }
    QLabel *box(int i) const;
    QPushButton *cmd(int i) const { return m_cmd.at(i); }
    QPushButton *button(Button role) const { return m_cmd.at(int(role)); }
    BoxColor boxColor(int i) const { return m_boxColors.at(i); }
    int currentBox() const { return m_currentBox; }
    const QuestionGeometry &geometryTwips() const { return m_geometry; }

    // The practice command of a topic: a new practice set shown in the window.
    void startPractice(const QString &topicTitle, const QString &topic);
    // The exam command: a new exam in the window. False (the learner has been told) when no exam
    // could be drawn; the set on show then stays.
    bool startExam();

    // A practice set of the given questions in the given order (the mistakes drill), under the
    // heading of the given title.
    void startPracticeOf(const QString &topicTitle, const QVector<int> &ids);
    // Shows a stored exam again, graded, with its marks and verdict. False (the learner has been
    // told) when it cannot be shown.
    bool reviewExam(const store::ExamRecord &record);

    // Binds the data control to a set and shows its first question; false when the database does
    // not give the set.
    bool bindSet(const QString &recordSource) override;
    int questionCount() const override;
    store::Cursor questionRows() const override;

    // Shows the window maximised inside the main window and gives it the focus.
    void showInFrame();
    void closeWindow();

    // One second of the exam clock.
    void tick();
    // The grade command of the button and of F2: grades a running exam and stores its result.
    void gradeExam();
    // Shows or hides the clock at once, after the clock setting has changed.
    void setClockShown(bool shown);
    void showCorrectAnswer();
    void markChoice(int index);
    void whitenBoxes();

    // Sends a key to the window as if typed (the key preview sees it first).
    bool handleKey(int key);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    void createButtons();
    void connectControls();
    void load();
    void unload();
    void applyLayout();
    void placeControls();
    void showQuestion();
    // Shows the session's view state: captions, buttons, verdict line and clock.
    void render();
    void tell(const QString &text);
    // In practice, after a mark: a right mark is ticked, after a wrong one the right answer turns
    // green, when the learner has that feedback on.
    void showPracticeFeedback(int index);
    void setBoxColor(int i, BoxColor color);
    int questionNumber() const;

    ChildWindowHost &m_host;
    exam::ExamSession &m_session;
    QuestionGeometry m_geometry;
    store::DataControl *m_adodcSoalat = nullptr;
    QTimer *m_timerAzmoon = nullptr;
    QLabel *m_lblOnvan = nullptr;
    QLabel *m_lblSoorateSoal = nullptr;
    QLabel *m_lblShomareSoal = nullptr;
    QLabel *m_imageSoal = nullptr;
    std::array<QLabel *, 4> m_lblG{};
    std::array<ClickableLabel *, 4> m_box{};
    std::array<BoxColor, 4> m_boxColors{};
    QLabel *m_lblRecordCount = nullptr;
    QLabel *m_lblNatije = nullptr;
    RoundedFrame *m_shape = nullptr;
    std::array<QPushButton *, 7> m_cmd{};
    QLabel *m_lblTimer = nullptr;
    int m_currentBox = 0;
    bool m_unloaded = false;
};
