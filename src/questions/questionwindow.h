#pragma once

#include "shell/twips.h"

#include <QWidget>

#include <array>

class MainWindow;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;
struct ExamState;

namespace store {
class DataControl;
}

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
// verdict line.
class QuestionWindow : public QWidget
{
    Q_OBJECT

public:
    enum class BoxColor
    {
        White,
        Black,
        Green
    };

    QuestionWindow(MainWindow &main, ExamState &state);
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
    BoxColor boxColor(int i) const { return m_boxColors.at(i); }
    int currentBox() const { return m_currentBox; }
    const QuestionGeometry &geometryTwips() const { return m_geometry; }

    // Binds the data control to a set and shows its first question; false (the learner has been
    // told) when the database does not give the set.
    bool bindSet(const QString &recordSource);

    // Shows the window maximised inside the main window and gives it the focus.
    void showInFrame();
    void closeWindow();

    // One second of the exam clock.
    void tick();
    // The grade command of the button and of F2: stops the clock, then grades.
    void gradeExam();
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
    void setBoxColor(int i, BoxColor color);
    int questionNumber() const;

    MainWindow &m_main;
    ExamState &m_state;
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
    QFrame *m_shape = nullptr;
    std::array<QPushButton *, 7> m_cmd{};
    QLabel *m_lblTimer = nullptr;
    int m_currentBox = 0;
    bool m_unloaded = false;
};
