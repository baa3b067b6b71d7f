#pragma once

#include "ui/readablecontent.h"
#include "ui/twips.h"

#include <QLoggingCategory>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <array>

class ChildWindowHost;
class QCheckBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QTextEdit;
class RoundedFrame;

namespace store {
class DataControl;
}

Q_DECLARE_LOGGING_CATEGORY(lcTraining)

// The rectangles of the training window's controls in twips, as the layout rules compute them.
struct TrainingLayout
{
    TwipsRect picAmoozesh{1320, 1620, 4095, 7035};
    std::array<TwipsRect, 5> cmd{{{9690, 9825, 1755, 390},
                                  {7890, 9825, 1755, 390},
                                  {6075, 9825, 1755, 390},
                                  {4275, 9825, 1755, 390},
                                  {2475, 9825, 1755, 390}}};
    TwipsRect chkNamayesheOnvaneTablo{4260, 9495, 5670, 255};
    TwipsRect txtMatn{435, 1020, 13425, 7500};
    TwipsRect shape{2340, 9750, 9240, 540};
    TwipsRect lblRecordCount{5745, 8835, 3075, 600};
    TwipsRect lblOnvan{1170, 150, 8640, 810};
};

namespace training {

// The rule that runs on every resize: recentres the controls horizontally for the window's outer
// width in twips. Top, width and height never change.
void applyResizeRule(TrainingLayout &layout, float outerWidth);

// The geometry part of the layout of the current mode: where the picture stands and where the
// page text lies, for a lesson (false) or a sign catalogue (true).
void applyModeGeometry(TrainingLayout &layout, bool tablohaMode, float outerWidth);

// The page's picture: drawn as large as fits the box, keeping its aspect ratio, centred in it,
// over the window background colour. The box is transparent around the picture, so the page text
// it lies on stays readable.
class PictureBox : public QWidget
{
    Q_OBJECT

public:
    explicit PictureBox(QWidget *parent = nullptr);

    // Loads an SVG, PNG or JPEG file drawn to fit the box. False, with the box left empty, when
    // the file is missing, empty or not a picture.
    bool load(const QString &path);
    void clear();
    bool hasPicture() const { return !m_picture.isNull(); }
    // Where the picture is drawn, in the box's own pixels.
    QRect pictureRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
};

} // namespace training

// The training window: browses the pages of one lesson or sign catalogue, one page at a time.
// Constructing it is the load step: it puts itself into its host's client area, reports itself
// open and hides the background picture. Closing it runs the unload step; its sub-window then
// deletes it.
class TrainingWindow : public QWidget, public ui::ReadableContent
{
    Q_OBJECT

public:
    explicit TrainingWindow(ChildWindowHost &host);
    ~TrainingWindow() override;

    QMdiSubWindow *subWindow() const { return m_subWindow; }
    store::DataControl *dataControl() const { return m_data; }

    // TablohaMode: the window shows a sign catalogue rather than a lesson.
    bool tablohaMode() const { return m_tablohaMode; }
    void setTablohaMode(bool on) { m_tablohaMode = on; }

    const TrainingLayout &twipsLayout() const { return m_layout; }
    QCheckBox *chkNamayesheOnvaneTablo() const { return m_chkNamayesheOnvaneTablo; }

    // Opens one topic: codes 101 to 106 are the lessons, 107 and above the sign catalogues (the
    // topic's id in tblAmoozesh is the code less 100). The window comes to the front maximised,
    // on the page of that number when the topic has one, else on its first page.
    void showTopic(qint16 topicCode, int page = 0);

    // Gives the focus back to the control that had it, or to the first one of the focus order.
    void takeFocus();
    // The layout of the current mode: runs after every move and whenever the window becomes the
    // active child window.
    void applyModeLayout();
    // Hides the page text while the check box is ticked, shows it otherwise.
    void applyTitleHidingRule();

    // A lesson page: its title, then its text. A sign page: the sign's name, or while the learner
    // hides the names to test themselves, only the page's title.
    QString readableText() const override;
    // Whether the page on show is whole: its title inside its box, its text inside the text box,
    // not under the picture and inside the window. Otherwise false and what is not.
    bool pageFits(QString *problem = nullptr) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    void createButtons();
    void createLabels();
    void createTextBox();
    void setFocusOrder();
    std::array<QWidget *, 8> focusOrder() const;
    void createDataControl();
    void load();
    void unload();
    void placeControls();
    void showPage();
    void moveToPage(int page);
    void showPicture();
    // Screen readers name the picture by the page's title, or by the sign's name while it is shown.
    void nameControls();
    void onCommand(int index);
    bool onKeyDown(QKeyEvent *event);
    void onSubWindowStateChanged(Qt::WindowStates oldState, Qt::WindowStates newState);

    ChildWindowHost &m_host;
    QPointer<QMdiSubWindow> m_subWindow;
    TrainingLayout m_layout;
    bool m_tablohaMode = false;
    bool m_unloaded = false;

    training::PictureBox *m_picAmoozesh = nullptr;
    std::array<QPushButton *, 5> m_cmd{};
    store::DataControl *m_data = nullptr;
    QCheckBox *m_chkNamayesheOnvaneTablo = nullptr;
    QTextEdit *m_txtMatn = nullptr;
    RoundedFrame *m_shape = nullptr;
    QLabel *m_lblRecordCount = nullptr;
    QLabel *m_lblOnvan = nullptr;
};
