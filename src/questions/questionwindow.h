#pragma once

#include "exam/examsession.h"
#include "ui/readablecontent.h"
#include "ui/textlineslabel.h"
#include "ui/twips.h"

#include <QWidget>

#include <array>
#include <functional>

class ChildWindowHost;
class ExplanationPanel;
class QLabel;
class QMdiSubWindow;
class QPushButton;
class QTimer;
class RoundedFrame;
class VerdictPanel;

namespace store {
class DataControl;
struct ExamRecord;
} // namespace store

// A label that reports a click: the mark boxes beside the choices.
class ClickableLabel;
// The text of a choice; screen readers meet it as a radio button.
class ChoiceLabel;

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

// What the content of the question on show needs beyond the layout rule's rectangles: the height
// of a text at a given width, both in twips, and the picture's own size.
struct QuestionContent
{
    // The height a text needs in a box of the given left and width; text 0 is the question, 1 to 4
    // the choices, 5 the explanation.
    std::function<float(int text, const TwipsRect &box)> heightOf;
    bool pictureShown = false;
    float pictureWidth = 0;
    float pictureHeight = 0;
    bool explanationShown = false;
};

// Where the content goes so that nothing is cut or covered. The rectangles the rule gives stay as
// they are while the content fits them; a longer question grows its box and moves the choices
// down, a longer choice moves the ones below it, choices beside the picture end at its edge, and
// the bottom rows move down as far as the content needs. When even that leaves the window too
// short, the choices follow one another closely. Returns the placed rectangles; the explanation
// box and the picture's own rectangle come in the two out parameters.
QuestionGeometry fitQuestionContent(const QuestionGeometry &rule, const QuestionContent &content,
                                    float clientHeight, TwipsRect *explanation, TwipsRect *picture);

// The question window: one four-choice question at a time from the set bound to its data
// control, with marks kept per question, the right answer on request, and the exam's clock and
// verdict line. The exam session decides the mode; the window renders the session's view state
// after every command and keeps nothing of the mode itself.
class QuestionWindow : public QWidget, public exam::QuestionSet, public ui::ReadableContent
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
    // The choice the learner has marked on the question on show (0 to 3), or -1.
    int markedChoice() const;
    // Whether the choice is shown as the right answer (green, or ticked as a right mark).
    bool showsAsRightAnswer(int i) const;
    int currentBox() const { return m_currentBox; }
    const QuestionGeometry &geometryTwips() const { return m_geometry; }
    // The rectangles the controls stand in for the question on show (the rule's, moved where the
    // content needs more room).
    const QuestionGeometry &placedTwips() const { return m_placed; }
    VerdictPanel *verdictPanel() const { return m_verdictPanel; }
    ExplanationPanel *explanationPanel() const { return m_explanationPanel; }
    QPushButton *showVerdictButton() const { return m_showVerdict; }

    // Whether every text of the question on show (and its explanation or the verdict panel, when
    // shown) is whole and uncovered inside the window; otherwise false and what is not.
    bool contentFits(QString *problem = nullptr) const;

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

    // The frame that holds the window in the main window (through the page's scroller).
    QMdiSubWindow *frame() const;
    // Shows the window maximised inside the main window and gives it the focus.
    void showInFrame();
    void closeWindow();

    // One second of the exam clock.
    void tick();
    // The grade command of the button and of F2: grades a running exam and stores its result.
    void gradeExam();
    // Shows or hides the clock at once, after the clock setting has changed.
    void setClockShown(bool shown);
    // Shows the right answer in green and, outside a running exam, the question's explanation.
    void showCorrectAnswer();
    // Opens a question of the set (1-based) with the learner's mark and, where answers may be
    // shown, the right answer and the explanation: what the verdict panel's links do.
    void reviewQuestion(int position);
    void showVerdictPanel();
    void hideVerdictPanel();
    void markChoice(int index);
    void whitenBoxes();

    // The question, then its four choices in the order shown, each after its number.
    QString readableText() const override;

    // Sends a key to the window as if typed (the key preview sees it first).
    bool handleKey(int key);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    void createButtons();
    // The smallest the page gets in its scrolling frame.
    QSize minimumPageSize() const;
    // Whether the fonts come out larger on the screen than at the dpi the design was laid out at.
    bool fontsLargerThanDesign() const;
    void connectControls();
    void load();
    void unload();
    void applyLayout();
    void placeControls();
    void showQuestion();
    void showQuestionContent();
    void showExplanation();
    // Shows the session's view state: captions, buttons, verdict line and clock.
    void render();
    void tell(const QString &text);
    // While an exam runs with marks, asks whether to abandon it; true when it may go.
    bool mayAbandonExam();
    void fitContent();
    QuestionContent contentOnShow() const;
    // With fonts larger than the design's, the page grows to what its content needs and scrolls.
    void keepRoomForContent();
    void hideExplanation();
    void keepFocusOffClosingButtons();
    // In practice, after a mark: a right mark is ticked, after a wrong one the right answer turns
    // green, when the learner has that feedback on.
    void showPracticeFeedback(int index);
    void setBoxColor(int i, BoxColor color);
    // Tells screen readers of a changed mark: the choice unchecked and the one checked.
    void announceMark();
    void announceRightAnswer(int i);
    int questionNumber() const;

    ChildWindowHost &m_host;
    exam::ExamSession &m_session;
    QuestionGeometry m_geometry;
    QuestionGeometry m_placed;
    TwipsRect m_explanationRect;
    TwipsRect m_pictureRect;
    store::DataControl *m_adodcSoalat = nullptr;
    QTimer *m_timerAzmoon = nullptr;
    QLabel *m_lblOnvan = nullptr;
    ui::TextLinesLabel *m_lblSoorateSoal = nullptr;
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
    VerdictPanel *m_verdictPanel = nullptr;
    ExplanationPanel *m_explanationPanel = nullptr;
    QPushButton *m_showVerdict = nullptr;
    int m_currentBox = 0;
    int m_announcedMark = -1;
    bool m_unloaded = false;
};
