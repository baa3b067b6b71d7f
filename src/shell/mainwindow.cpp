#include "mainwindow.h"

#include "commandtable.h"
#include "help/guidedialog.h"
#include "help/opendocument.h"
#include "music/musicplayer.h"
#include "platform/systemdirectory.h"
#include "progress/progresswindow.h"
#include "questions/questionwindow.h"
#include "record/learnerrecord.h"
#include "results/resultswindow.h"
#include "school/schooltexts.h"
#include "school/seat.h"
#include "shelltexts.h"
#include "speech/reader.h"
#include "store/datacontrol.h"
#include "store/faults.h"
#include "store/learnersettings.h"
#include "store/record.h"
#include "store/results.h"
#include "store/settings.h"
#include "training/trainingwindow.h"
#include "ui/fonts.h"
#include "ui/messagebox.h"
#include "ui/pagescroller.h"
#include "ui/readablecontent.h"

#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLoggingCategory>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QWindow>

// Off by default; "zelvar.shell.debug=true" reports the first painted frame, which the tests of
// the installed program wait for.
Q_LOGGING_CATEGORY(lcShell, "zelvar.shell", QtInfoMsg)

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(mainWindowCaption());
    setWindowIcon(fonts::programIcon());
    setLayoutDirection(Qt::RightToLeft);
    createClientArea();
    // The menus are the first text the program draws.
    fonts::install();
    createMenus();
    m_reader = new speech::Reader(this);
    watchTheRecord();
    // The design size is the client area's; the menu bar comes on top of it.
    resize(twips::toPixels(15240, logicalDpiX()),
           twips::toPixels(9150, logicalDpiY()) + menuBar()->sizeHint().height());
}

MainWindow::~MainWindow()
{
    // The child windows' unload steps use this window: they run while it is still whole.
    qDeleteAll(m_mdiArea->subWindowList());
    unload();
    m_examSession.setRecordSink(nullptr);
}

void MainWindow::startSchoolMode(std::unique_ptr<school::Seat> seat)
{
    m_seat = std::move(seat);
    m_examSession.setRecordSink(m_seat.get());
    auto *learner = new QLabel(schooltexts::learnerOnStatus(m_seat->learner()), this);
    learner->setObjectName(QStringLiteral("lblHonarjoo"));
    m_waitingLabel = new QLabel(this);
    m_waitingLabel->setObjectName(QStringLiteral("lblDarEntezar"));
    m_waitingLabel->hide();
    m_setAsideLabel = new QLabel(this);
    m_setAsideLabel->setObjectName(QStringLiteral("lblRadShode"));
    m_setAsideLabel->setToolTip(schooltexts::setAsideExplained());
    m_setAsideLabel->hide();
    statusBar()->addWidget(learner);
    statusBar()->addPermanentWidget(m_setAsideLabel);
    statusBar()->addPermanentWidget(m_waitingLabel);
    connect(m_seat.get(), &school::Seat::waitingChanged, this, &MainWindow::showWaiting);
    connect(m_seat.get(), &school::Seat::setAsideChanged, this, &MainWindow::showSetAside);
}

void MainWindow::showSetAside(int rows)
{
    m_setAsideLabel->setText(schooltexts::setAsideByServer(rows));
    m_setAsideLabel->setVisible(rows > 0);
}

void MainWindow::showWaiting(int exams)
{
    m_waitingLabel->setText(schooltexts::waitingToBeSent(exams));
    m_waitingLabel->setVisible(exams > 0);
}

void MainWindow::createClientArea()
{
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("mdiClient"));
    m_mdiArea->setBackground(QBrush(Qt::black));
    m_mdiArea->installEventFilter(this);
    setCentralWidget(m_mdiArea);

    // The picture box is docked to the top of the client area and covers it while no child
    // window is loaded; the image inside it is stretched to the whole window's size.
    m_picture1 = new QWidget(m_mdiArea);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    m_picture1->setAutoFillBackground(true);
    m_picture1->setBackgroundRole(QPalette::Base);
    m_image1 = new QLabel(m_picture1);
    m_image1->setObjectName(QStringLiteral("Image1"));
    m_image1->setScaledContents(true);
    m_image1->setPixmap(QPixmap(QStringLiteral(":/background.jpg")));
    placeBackgroundPicture();
}

void MainWindow::createMenus()
{
    for (const MenuTitle &title : commandTable()) {
        if (title.items.isEmpty() && !title.listsWindows) {
            m_actions.insert(title.title.name, addCommand(nullptr, title.title));
            continue;
        }
        QMenu *menu = menuBar()->addMenu(title.title.caption);
        menu->setObjectName(title.title.name);
        menu->menuAction()->setObjectName(title.title.name);
        m_menus.insert(title.title.name, menu);
        for (const Command &item : title.items) {
            if (item.name.isEmpty()) {
                menu->addSeparator();
                continue;
            }
            m_actions.insert(item.name, addCommand(menu, item));
        }
        if (title.listsWindows) {
            connect(menu, &QMenu::aboutToShow, this, &MainWindow::updateWindowMenu);
        }
    }
    m_timerAction = m_actions.value(QStringLiteral("mnuTimer"));
    m_musicAction = m_actions.value(QStringLiteral("mnuMusic"));
    m_pauseAction = m_actions.value(QStringLiteral("mnuPause"));
    m_resumeAction = m_actions.value(QStringLiteral("mnuResume"));
    m_readAloudAction = m_actions.value(QStringLiteral("mnuKhandanBaSeda"));
    m_readAloudAction->setChecked(store::LearnerSettings::ReadAloudDefault);
    m_practiceFeedbackAction = m_actions.value(QStringLiteral("mnuBazkhordTamrin"));
}

QAction *MainWindow::addCommand(QMenu *menu, const Command &command)
{
    QAction *action = menu ? menu->addAction(command.caption) : menuBar()->addAction(command.caption);
    action->setObjectName(command.name);
    if (menu) {
        action->setShortcut(QKeySequence(command.shortcut));
        action->setShortcutContext(Qt::WindowShortcut);
        action->setCheckable(command.checked);
        action->setChecked(command.checked);
    }
    if (command.handler) {
        const CommandHandler handler = command.handler;
        connect(action, &QAction::triggered, this, [this, handler] { handler(*this); });
    }
    return action;
}

void MainWindow::openTrainingTopic(qint16 topicCode)
{
    trainingWindow()->showTopic(topicCode);
}

void MainWindow::openPracticeTopic(const QString &topicTitle, const QString &topic)
{
    questionWindow()->startPractice(topicTitle, topic);
}

void MainWindow::startExam()
{
    const bool wasLoaded = m_questionWindow;
    QuestionWindow *window = questionWindow();
    if (!window->startExam() && !wasLoaded) {
        window->closeWindow();
    }
}

void MainWindow::showResults()
{
    results::showResults(this);
}

void MainWindow::watchTheRecord()
{
    m_examSession.recorder().setFailureHandler([this](const QString &) {
        MessageBox::show(this, MessageBox::Icon::Warning, MessageBox::programTitle(),
                         shelltexts::recordNotStored());
    });
}

void MainWindow::openMistakeDrill()
{
    // The marks just made belong to the drill.
    m_examSession.recorder().waitForWrites();
    QVector<int> ids;
    QString error;
    if (!record::readMistakeDrill(&ids, &error)) {
        qCWarning(lcShell) << "mistakes not read:" << error;
        MessageBox::show(this, MessageBox::Icon::Warning, MessageBox::programTitle(),
                         shelltexts::mistakesNotRead());
        return;
    }
    if (ids.isEmpty()) {
        MessageBox::show(this, MessageBox::Icon::Information, MessageBox::programTitle(),
                         shelltexts::noMistakes());
        return;
    }
    questionWindow()->startPracticeOf(shelltexts::mistakesTitle(), ids);
}

void MainWindow::showProgress()
{
    m_examSession.recorder().waitForWrites();
    const qint64 chosen = progress::showProgress(this);
    if (chosen == 0) {
        return;
    }
    store::ExamRecord exam;
    bool found = false;
    QString error;
    if (!store::readExamRecord(chosen, &exam, &found, &error) || !found) {
        qCWarning(lcShell) << "exam record of result" << chosen << "not read:" << error;
        MessageBox::show(this, MessageBox::Icon::Warning, MessageBox::programTitle(),
                         shelltexts::examRecordNotRead());
        return;
    }
    const bool wasLoaded = m_questionWindow;
    QuestionWindow *window = questionWindow();
    if (!window->reviewExam(exam) && !wasLoaded) {
        window->closeWindow();
    }
}

void MainWindow::togglePracticeFeedback()
{
    const bool on = m_practiceFeedbackAction->isChecked();
    m_examSession.setPracticeFeedback(on);
    QString error;
    settingNotStored(store::LearnerSettings::storePracticeFeedback(on, &error), error,
                     &m_practiceFeedbackNotStoredShown, shelltexts::practiceFeedbackNotStored());
}

void MainWindow::toggleClock()
{
    // The action has already turned its check mark over: the new mark is the setting.
    const bool shown = m_timerAction->isChecked();
    m_examSession.setClockShown(shown);
    if (m_questionWindow) {
        m_questionWindow->setClockShown(shown);
    }
    QString error;
    settingNotStored(store::Settings::storeClockShown(shown, &error), error, &m_clockSettingNotStoredShown,
                     shelltexts::clockSettingNotStored());
}

void MainWindow::settingNotStored(bool stored, const QString &error, bool *told, const QString &message)
{
    if (stored) {
        return;
    }
    qCWarning(lcShell) << "setting not stored:" << error;
    if (!*told) {
        *told = true;
        MessageBox::show(this, MessageBox::Icon::Warning, MessageBox::programTitle(), message);
    }
}

QuestionWindow *MainWindow::loadedQuestionWindow() const
{
    return m_questionWindow;
}

QuestionWindow *MainWindow::questionWindow()
{
    // Its constructor is the load step, which also puts it into the client area.
    if (!m_questionWindow) {
        m_questionWindow = new QuestionWindow(*this, m_examSession);
        connect(m_questionWindow->adodcSoalat(), &store::DataControl::moveComplete, m_questionWindow,
                [this, window = m_questionWindow.data()] { readAfterMove(window); });
    }
    return m_questionWindow;
}

TrainingWindow *MainWindow::trainingWindow()
{
    // Its constructor is the load step, which also puts it into the client area.
    if (!m_trainingWindow) {
        m_trainingWindow = new TrainingWindow(*this);
        connect(m_trainingWindow->dataControl(), &store::DataControl::moveComplete, m_trainingWindow,
                [this, window = m_trainingWindow.data()] { readAfterMove(window); });
    }
    return m_trainingWindow;
}

void MainWindow::switchMusic(bool on)
{
    if (on) {
        mdlMusic::playMusic();
    } else {
        mdlMusic::stopMusic();
    }
    setMusicMenu(on);
}

void MainWindow::setMusicMenu(bool playing)
{
    m_pauseAction->setEnabled(playing);
    m_resumeAction->setEnabled(false);
}

void MainWindow::startPendingMusic()
{
    // A music command that comes before the deferred start-up step runs that step first, so the
    // commands keep their order and a stop always comes between two plays.
    if (m_musicWaitsForFirstPaint) {
        m_musicWaitsForFirstPaint = false;
        mdlMusic::playMusic();
    }
}

void MainWindow::toggleMusic()
{
    startPendingMusic();
    // The action has already turned its check mark over; the new mark is the setting.
    const bool on = m_musicAction->isChecked();
    QString error;
    const bool stored = store::Settings::storeMusic(on, &error);
    switchMusic(on);
    settingNotStored(stored, error, &m_musicSettingNotStoredShown, shelltexts::musicSettingNotStored());
}

void MainWindow::pauseMusic()
{
    startPendingMusic();
    mdlMusic::pauseMusic();
    m_pauseAction->setEnabled(false);
    m_resumeAction->setEnabled(true);
}

void MainWindow::resumeMusic()
{
    startPendingMusic();
    mdlMusic::resumeMusic();
    m_pauseAction->setEnabled(true);
    m_resumeAction->setEnabled(false);
}

void MainWindow::showUsageGuide()
{
    // Loaded afresh at every choice and unloaded when it closes.
    frmRahnamayeEstefadeh guide(this);
    MessageBox::execDialog(&guide);
}

void MainWindow::openXpPage()
{
    openHelpPage(QStringLiteral("XP Farsi.htm"));
}

void MainWindow::openSevenPage()
{
    openHelpPage(QStringLiteral("Seven Farsi Or Persian.htm"));
}

void MainWindow::openHelpPage(const QString &name)
{
    const QString folder = platform::programDirectory();
    // Without a browser the learner is told where the page is instead of seeing nothing happen.
    if (openDocument(name, folder) == DocumentNotOpened) {
        MessageBox::show(this, MessageBox::Icon::Warning, MessageBox::programTitle(),
                         shelltexts::pageNotOpened(store::isolatedPath(QDir(folder).absoluteFilePath(name))));
    }
}

void MainWindow::toggleReadAloud()
{
    // The action has already turned its check mark over: the new mark is the setting.
    const bool on = m_readAloudAction->isChecked();
    if (!on) {
        m_reader->stop();
    }
    QString error;
    settingNotStored(store::LearnerSettings::storeReadAloud(on, &error), error,
                     &m_readAloudSettingNotStoredShown, shelltexts::readAloudSettingNotStored());
}

void MainWindow::readActiveWindow()
{
    QMdiSubWindow *frame = m_mdiArea->activeSubWindow();
    const auto *content =
        frame ? dynamic_cast<const ui::ReadableContent *>(ui::PageScroller::pageOf(frame->widget()))
              : nullptr;
    if (content) {
        m_reader->read(content->readableText());
    }
}

void MainWindow::readAfterMove(QWidget *window)
{
    // The window that moved is read, the moment its new content is shown.
    const auto *content = dynamic_cast<const ui::ReadableContent *>(window);
    if (m_readAloudAction->isChecked() && content) {
        m_reader->read(content->readableText());
    }
}

void MainWindow::updateWindowMenu()
{
    QMenu *menu = m_menus.value(QStringLiteral("mnuWindows"));
    menu->clear();
    const QList<QMdiSubWindow *> windows = m_mdiArea->subWindowList();
    for (QMdiSubWindow *window : windows) {
        QAction *action = menu->addAction(window->windowTitle());
        action->setCheckable(true);
        action->setChecked(window == m_mdiArea->activeSubWindow());
        connect(action, &QAction::triggered, window,
                [this, window] { m_mdiArea->setActiveSubWindow(window); });
    }
}

bool MainWindow::load(QString *error)
{
    store::Settings settings;
    if (!settings.read(error)) {
        return false;
    }
    m_timerAction->setChecked(settings.clockShown);
    m_musicAction->setChecked(settings.music);
    // The learner's own settings: one that cannot be read keeps its default and is told nowhere,
    // since the program works without it.
    store::LearnerSettings learnerSettings;
    QString ownError;
    if (!learnerSettings.read(&ownError)) {
        qCWarning(lcShell) << "learner settings not read:" << ownError;
    }
    m_readAloudAction->setChecked(learnerSettings.readAloud());
    m_examSession.setClockShown(settings.clockShown);
    // Practice feedback is on until turned off; an unreadable setting leaves it on.
    const bool feedback = learnerSettings.practiceFeedback();
    m_practiceFeedbackAction->setChecked(feedback);
    m_examSession.setPracticeFeedback(feedback);
    // The music player's start-up step. Setting up the media system costs more than drawing the
    // window, so the music starts just after the first frame is on the screen, not before.
    if (settings.music) {
        setMusicMenu(true);
        m_musicWaitsForFirstPaint = true;
        QTimer::singleShot(0, this, &MainWindow::startMusicAfterLoad);
    } else {
        switchMusic(false);
    }
    return true;
}

void MainWindow::startMusicAfterLoad()
{
    // A shown window starts the music once it has been painted; one never shown starts it now.
    if ((isVisible() && !m_painted) || m_unloaded) {
        return;
    }
    startPendingMusic();
}

bool MainWindow::event(QEvent *event)
{
    // The first frame is drawn when the window system first exposes the window, which may come
    // well after it is shown (an X server maps it later): watch the native window for it.
    if (event->type() == QEvent::Show && !m_painted && windowHandle()) {
        windowHandle()->installEventFilter(this);
    }
    return QMainWindow::event(event);
}

void MainWindow::firstFrameShown()
{
    if (m_painted) {
        return;
    }
    m_painted = true;
    qCDebug(lcShell) << "first frame painted";
    if (m_musicWaitsForFirstPaint) {
        startMusicAfterLoad();
    }
}

void MainWindow::unload()
{
    if (m_unloaded) {
        return;
    }
    m_unloaded = true;
    // The music player's shut-down step.
    mdlMusic::stopMusic();
    m_reader->stop();
}

void MainWindow::reportChildOpen(Child child, bool open)
{
    (child == Child::Questions ? m_questionsOpen : m_trainingOpen) = open;
}

bool MainWindow::isChildOpen(Child child) const
{
    return child == Child::Questions ? m_questionsOpen : m_trainingOpen;
}

void MainWindow::activateChildWindow(QMdiSubWindow *frame)
{
    m_mdiArea->setActiveSubWindow(frame);
}

void MainWindow::openTrainingPage(int topic, int page)
{
    trainingWindow()->showTopic(qint16(topic + 100), page);
}

void MainWindow::hideBackgroundPicture()
{
    m_picture1->hide();
    paintClientAreaPicture();
}

void MainWindow::showBackgroundPictureUnless(bool otherChildLoaded)
{
    if (!otherChildLoaded) {
        m_picture1->show();
        m_picture1->raise();
    }
}

QMdiSubWindow *MainWindow::addChildWindow(QWidget *child)
{
    const QSize designSize = child->size();
    QMdiSubWindow *window = m_mdiArea->addSubWindow(child);
    // Restored, the frame holds the child at its design size.
    const int border = window->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window);
    const int titleBar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    window->resize(designSize.width() + 2 * border, designSize.height() + titleBar + border);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // A child without an icon of its own shows none, not the program's.
    if (child->testAttribute(Qt::WA_SetWindowIcon)) {
        window->setWindowIcon(child->windowIcon());
    } else {
        QPixmap blank(16, 16);
        blank.fill(Qt::transparent);
        window->setWindowIcon(QIcon(blank));
    }
    return window;
}

void MainWindow::applySizingRule(float outerWidth, float outerHeight)
{
    m_picture1Twips.height = outerHeight;
    m_image1Twips.width = outerWidth;
    m_image1Twips.height = outerHeight;
    placeBackgroundPicture();
}

void MainWindow::placeBackgroundPicture()
{
    // The picture box follows the client width by its docking; its height is the rule's.
    const qreal dpi = logicalDpiX();
    m_picture1Twips.width = twips::fromPixels(m_mdiArea->width(), dpi);
    m_picture1->setGeometry(0, 0, m_mdiArea->width(), twips::toPixels(m_picture1Twips.height, dpi));
    twips::place(m_image1, m_image1Twips);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
        windowHandle()->removeEventFilter(this);
        // The exposure paints and flushes the frame before this timer runs.
        QTimer::singleShot(0, this, &MainWindow::firstFrameShown);
    }
    if (watched == m_mdiArea && event->type() == QEvent::Resize) {
        placeBackgroundPicture();
        // Behind the background picture the client area cannot be seen: paint it only when needed.
        if (!m_picture1->isVisibleTo(this)) {
            paintClientAreaPicture();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::paintClientAreaPicture()
{
    // Behind the child windows, where they do not cover the client area: the picture centred
    // on black.
    const QPixmap picture = m_image1->pixmap();
    const QSize size = m_mdiArea->viewport()->size();
    if (size.isEmpty() || picture.isNull()) {
        return;
    }
    QPixmap canvas(size);
    canvas.fill(Qt::black);
    const QPixmap scaled = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&canvas);
    painter.drawPixmap((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2, scaled);
    painter.end();
    m_mdiArea->setBackground(QBrush(canvas));
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    const qreal dpi = logicalDpiX();
    const QRect frame = frameGeometry();
    applySizingRule(twips::fromPixels(frame.width(), dpi), twips::fromPixels(frame.height(), dpi));
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Results kept in memory only are lost with the program: one last try, then the learner
    // chooses.
    QString error;
    if (store::unsavedResultCount() > 0 && !store::flushPendingResults(&error) &&
        store::unsavedResultCount() > 0 &&
        !MessageBox::confirm(this, MessageBox::programTitle(),
                             store::unsavedResultsOnExitMessage(store::unsavedResultCount()),
                             QStringLiteral("بستن برنامه"), QStringLiteral("ماندن در برنامه"))) {
        event->ignore();
        return;
    }
    // Open child windows run their unload steps before the main window's own.
    m_mdiArea->closeAllSubWindows();
    if (!m_mdiArea->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    unload();
    event->accept();
}
