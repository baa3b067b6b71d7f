#pragma once

#include "exam/examsession.h"
#include "ui/childwindowhost.h"
#include "ui/twips.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <memory>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QuestionWindow;
namespace school {
class Seat;
}
class TrainingWindow;
struct Command;

namespace speech {
class Reader;
}

// The program's frame: a multiple-document window whose client area holds the question and
// training windows, with the background picture while neither is open and the whole menu bar.
// It owns the exam session the question window works on, and hosts the child windows through
// the narrow ChildWindowHost interface.
class MainWindow : public QMainWindow, public ChildWindowHost
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The load step: reads the two settings into the check marks of mnuTimer and mnuMusic and
    // starts the music accordingly. False, with a reason, when the settings cannot be read.
    bool load(QString *error);

    QAction *menuAction(const QString &name) const { return m_actions.value(name); }
    QMenu *menu(const QString &name) const { return m_menus.value(name); }
    QMdiArea *mdiArea() const { return m_mdiArea; }
    QWidget *picture1() const { return m_picture1; }
    QLabel *image1() const { return m_image1; }

    // The child windows' host.
    void hideBackgroundPicture() override;
    void showBackgroundPictureUnless(bool otherChildLoaded) override;
    void reportChildOpen(Child child, bool open) override;
    bool isChildOpen(Child child) const override;
    // Puts a child window into the client area, at its design size, and returns its sub-window.
    QMdiSubWindow *addChildWindow(QWidget *child) override;
    void activateChildWindow(QMdiSubWindow *frame) override;
    void openTrainingPage(int topic, int page) override;

    // The questions and the exam: their state, random source and mode.
    exam::ExamSession &examSession() { return m_examSession; }
    // The question window, created and loaded on first use; the live one afterwards.
    QuestionWindow *questionWindow();
    QuestionWindow *loadedQuestionWindow() const;
    // The training window, created and loaded on first use; the live one afterwards.
    TrainingWindow *trainingWindow();

    // School mode: graded exams go to the school's server too, through the seat, and the status
    // line names the learner and tells how many results wait to be sent.
    void startSchoolMode(std::unique_ptr<school::Seat> seat);
    school::Seat *seat() const { return m_seat.get(); }
    QLabel *waitingLabel() const { return m_waitingLabel; }
    QLabel *setAsideLabel() const { return m_setAsideLabel; }

    TwipsRect picture1Twips() const { return m_picture1Twips; }
    TwipsRect image1Twips() const { return m_image1Twips; }
    // The sizing rule of the background picture for the window's outer size in twips.
    void applySizingRule(float outerWidth, float outerHeight);

    // The commands of the menu bar, as the command table names them.
    void openTrainingTopic(qint16 topicCode);
    void openPracticeTopic(const QString &topicTitle, const QString &topic);
    void startExam();
    void showResults();
    // The timer command, after mnuTimer has turned its check mark over: the clock of the question
    // window and the stored setting follow the new mark.
    void toggleClock();
    // The music commands: Playing (or Off) by the check mark of mnuMusic.
    void toggleMusic();
    void pauseMusic();
    void resumeMusic();
    // The mistakes drill: the questions the learner last got wrong, oldest mistake first.
    void openMistakeDrill();
    // The progress window; an exam chosen there opens for review in the question window.
    void showProgress();
    // After mnuBazkhordTamrin has turned its check mark over: practice feedback follows it.
    void togglePracticeFeedback();
    void showUsageGuide();
    void openXpPage();
    void openSevenPage();
    // Reading aloud: the setting follows the check mark of mnuKhandanBaSeda; while it is on every
    // move of a child window reads its new content. F8 reads the active child window now.
    void toggleReadAloud();
    void readActiveWindow();
    speech::Reader *reader() const { return m_reader; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createClientArea();
    void createMenus();
    // A write of the learner's record that fails is told once per run.
    void watchTheRecord();
    QAction *addCommand(QMenu *menu, const Command &command);
    // The music player's start-up step.
    void switchMusic(bool on);
    // A setting the database did not take holds until the program closes; the learner is told
    // once per setting and run.
    void settingNotStored(bool stored, const QString &error, bool *told, const QString &message);
    void updateWindowMenu();
    void placeBackgroundPicture();
    void paintClientAreaPicture();
    void unload();
    void startMusicAfterLoad();
    // The first frame of the exposed window is on the screen.
    void firstFrameShown();
    void startPendingMusic();
    void setMusicMenu(bool playing);
    void readAfterMove(QWidget *window);
    void openHelpPage(const QString &name);
    void showWaiting(int exams);
    void showSetAside(int rows);

    QMdiArea *m_mdiArea = nullptr;
    QWidget *m_picture1 = nullptr;
    QLabel *m_image1 = nullptr;
    TwipsRect m_picture1Twips{0, 0, 15240, 8595};
    TwipsRect m_image1Twips{60, 60, 15360, 10920};
    QHash<QString, QAction *> m_actions;
    QHash<QString, QMenu *> m_menus;
    QAction *m_timerAction = nullptr;
    QAction *m_musicAction = nullptr;
    QAction *m_pauseAction = nullptr;
    QAction *m_resumeAction = nullptr;
    QAction *m_readAloudAction = nullptr;
    speech::Reader *m_reader = nullptr;
    QAction *m_practiceFeedbackAction = nullptr;
    bool m_questionsOpen = false;
    bool m_trainingOpen = false;
    exam::ExamSession m_examSession;
    QPointer<QuestionWindow> m_questionWindow;
    QPointer<TrainingWindow> m_trainingWindow;
    bool m_unloaded = false;
    bool m_painted = false;
    bool m_musicWaitsForFirstPaint = false;
    bool m_musicSettingNotStoredShown = false;
    bool m_clockSettingNotStoredShown = false;
    bool m_readAloudSettingNotStoredShown = false;
    bool m_practiceFeedbackNotStoredShown = false;
    // After the exam session, so it goes first: the session keeps a pointer to it.
    std::unique_ptr<school::Seat> m_seat;
    QLabel *m_waitingLabel = nullptr;
    QLabel *m_setAsideLabel = nullptr;
};
