#pragma once

#include "questions/azmoon.h"
#include "questions/examstate.h"
#include "shell/twips.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QuestionWindow;
class TrainingWindow;

// Program-wide flags by which the two child windows report that they are loaded.
struct WindowFlags
{
    bool soalatOpen = false;
    bool amoozeshOpen = false;
};

// The program's frame: a multiple-document window whose client area holds the question and
// training windows, with the background picture while neither is open and the whole menu bar.
class MainWindow : public QMainWindow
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

    WindowFlags &windowFlags() { return m_flags; }
    // A child window's load step hides the background picture; its unload step shows it again
    // only when the other child window is not loaded.
    void hideBackgroundPicture();
    void showBackgroundPictureUnless(bool otherChildLoaded);

    // The questions-and-exam state shared by the question window, the clock and grading.
    ExamState &examState() { return m_examState; }
    azmoon::RandomSource &random() { return m_random; }
    // The question window, created and loaded on first use; the live one afterwards.
    QuestionWindow *questionWindow();
    QuestionWindow *loadedQuestionWindow() const;
    // The training window, created and loaded on first use; the live one afterwards.
    TrainingWindow *trainingWindow();

    // Puts a child window into the client area, maximised, and returns its sub-window.
    QMdiSubWindow *addChildWindow(QWidget *child);

    TwipsRect picture1Twips() const { return m_picture1Twips; }
    TwipsRect image1Twips() const { return m_image1Twips; }
    // The sizing rule of the background picture for the window's outer size in twips.
    void applySizingRule(float outerWidth, float outerHeight);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createClientArea();
    void createMenus();
    void createTrainingCommands();
    void createQuestionCommands();
    void createExamCommands();
    void createMusicCommands();
    void createHelpCommands();
    // The music player's start-up step and the music menu: Playing (or Off) by the check mark.
    void switchMusic(bool on);
    void toggleMusic();
    void pauseMusic();
    void resumeMusic();
    void showUsageGuide();
    void openXpPage();
    void openSevenPage();
    void updateWindowMenu();
    void placeBackgroundPicture();
    void paintClientAreaPicture();
    void unload();
    void startMusicAfterLoad();
    void startPendingMusic();
    void setMusicMenu(bool playing);

    QMdiArea *m_mdiArea = nullptr;
    QWidget *m_picture1 = nullptr;
    QLabel *m_image1 = nullptr;
    TwipsRect m_picture1Twips{0, 0, 15240, 8595};
    TwipsRect m_image1Twips{60, 60, 15360, 10920};
    QHash<QString, QAction *> m_actions;
    QHash<QString, QMenu *> m_menus;
    WindowFlags m_flags;
    ExamState m_examState;
    azmoon::RandomSource m_random;
    QPointer<QuestionWindow> m_questionWindow;
    QPointer<TrainingWindow> m_trainingWindow;
    bool m_unloaded = false;
    bool m_painted = false;
    bool m_musicWaitsForFirstPaint = false;
    bool m_musicSettingNotStoredShown = false;
};
