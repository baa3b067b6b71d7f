#include "mainwindow.h"

#include "fonts.h"
#include "help/guidedialog.h"
#include "help/opendocument.h"
#include "menutable.h"
#include "messagebox.h"
#include "music/musicplayer.h"
#include "platform/systemdirectory.h"
#include "questions/questionsets.h"
#include "questions/questionwindow.h"
#include "results/resultswindow.h"
#include "store/paths.h"
#include "store/recordset.h"
#include "store/results.h"
#include "training/showamoozesh.h"
#include "training/trainingwindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QTimer>

#include <array>

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(mainWindowCaption());
    setWindowIcon(fonts::programIcon());
    setLayoutDirection(Qt::RightToLeft);
    createClientArea();
    createMenus();
    createTrainingCommands();
    createQuestionCommands();
    createExamCommands();
    createMusicCommands();
    createHelpCommands();
    // The design size is the client area's; the menu bar comes on top of it.
    resize(twips::toPixels(15240, logicalDpiX()),
           twips::toPixels(9150, logicalDpiY()) + menuBar()->sizeHint().height());
}

MainWindow::~MainWindow()
{
    // The child windows' unload steps use this window: they run while it is still whole.
    qDeleteAll(m_mdiArea->subWindowList());
    unload();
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
    for (const MenuTitle &title : menuTable()) {
        if (title.items.isEmpty() && title.name != QLatin1String("mnuWindows")) {
            QAction *command = menuBar()->addAction(title.caption);
            command->setObjectName(title.name);
            m_actions.insert(title.name, command);
            continue;
        }
        QMenu *menu = menuBar()->addMenu(title.caption);
        menu->setObjectName(title.name);
        menu->menuAction()->setObjectName(title.name);
        m_menus.insert(title.name, menu);
        for (const MenuItem &item : title.items) {
            QAction *action = menu->addAction(item.caption);
            action->setObjectName(item.name);
            action->setShortcut(QKeySequence(item.shortcut));
            action->setShortcutContext(Qt::WindowShortcut);
            action->setCheckable(item.checked);
            action->setChecked(item.checked);
            m_actions.insert(item.name, action);
        }
    }
    connect(m_menus.value(QStringLiteral("mnuWindows")), &QMenu::aboutToShow, this,
            &MainWindow::updateWindowMenu);
    connect(m_actions.value(QStringLiteral("mnuExit")), &QAction::triggered, this, &QWidget::close);
}

void MainWindow::createTrainingCommands()
{
    // The six lessons open as topics 101 to 106, the seven sign catalogues as 107 to 113.
    static constexpr std::array<const char *, 13> topics = {
        "Madarek", "Khatkeshi", "Rangha",  "Sheklha",        "Dast",     "Cheragh",   "Entezami",
        "Ekhtari", "Akhbari",   "Mahalli", "RahnamayeMasir", "Mokammel", "Barchasbha"};
    for (int i = 0; i < int(topics.size()); ++i) {
        const auto code = qint16(101 + i);
        connect(m_actions.value(QLatin1String(topics[i])), &QAction::triggered, this,
                [this, code] { showAmoozesh(*this, code); });
    }
}

void MainWindow::createQuestionCommands()
{
    for (const questionsets::Topic &topic : questionsets::topics()) {
        const QString title = QString::fromUtf8(topic.title);
        const QString where = QString::fromUtf8(topic.where);
        connect(m_actions.value(QLatin1String(topic.action)), &QAction::triggered, this,
                [this, title, where] { questionsets::showSoalat(*this, title, where); });
    }
}

void MainWindow::createExamCommands()
{
    connect(m_actions.value(QStringLiteral("mnuDoAzmoon")), &QAction::triggered, this,
            [this] { questionsets::doAzmoon(*this); });
    connect(m_actions.value(QStringLiteral("mnuNatayej")), &QAction::triggered, this,
            [this] { results::showResults(this); });
    connect(m_actions.value(QStringLiteral("mnuTimer")), &QAction::triggered, this,
            [this] { questionsets::toggleTimer(*this); });
}

QuestionWindow *MainWindow::loadedQuestionWindow() const
{
    return m_questionWindow;
}

QuestionWindow *MainWindow::questionWindow()
{
    if (!m_questionWindow) {
        m_questionWindow = new QuestionWindow(*this, m_examState);
        addChildWindow(m_questionWindow);
    }
    return m_questionWindow;
}

TrainingWindow *MainWindow::trainingWindow()
{
    // Its constructor is the load step, which also puts it into the client area.
    if (!m_trainingWindow) {
        m_trainingWindow = new TrainingWindow(*this);
    }
    return m_trainingWindow;
}

void MainWindow::createMusicCommands()
{
    connect(m_actions.value(QStringLiteral("mnuMusic")), &QAction::triggered, this, &MainWindow::toggleMusic);
    connect(m_actions.value(QStringLiteral("mnuPause")), &QAction::triggered, this, &MainWindow::pauseMusic);
    connect(m_actions.value(QStringLiteral("mnuResume")), &QAction::triggered, this,
            &MainWindow::resumeMusic);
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
    m_actions.value(QStringLiteral("mnuPause"))->setEnabled(playing);
    m_actions.value(QStringLiteral("mnuResume"))->setEnabled(false);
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
    const bool on = m_actions.value(QStringLiteral("mnuMusic"))->isChecked();
    const QString value = on ? QStringLiteral("True") : QStringLiteral("False");
    const QString statement = QStringLiteral("update tblTanzimat set [Music]=") + value;
    const store::StatementRecordset update(statement, store::connectionString());
    switchMusic(on);
    if (!update.ok() && !m_musicSettingNotStoredShown) {
        m_musicSettingNotStoredShown = true;
        const QString reason = QStringLiteral(
            "تنظیم موسیقی ذخیره نشد؛ شاید پرونده‌ی داده‌ها "
            "فقط‌خواندنی باشد.");
        const QString effect = QStringLiteral(
            "این تغییر تنها تا بستن برنامه برقرار می‌ماند.");
        MessageBox::show(this, MessageBox::Icon::Warning, MessageBox::programTitle(),
                         reason + u'\n' + effect);
    }
}

void MainWindow::pauseMusic()
{
    startPendingMusic();
    mdlMusic::pauseMusic();
    m_actions.value(QStringLiteral("mnuPause"))->setEnabled(false);
    m_actions.value(QStringLiteral("mnuResume"))->setEnabled(true);
}

void MainWindow::resumeMusic()
{
    startPendingMusic();
    mdlMusic::resumeMusic();
    m_actions.value(QStringLiteral("mnuPause"))->setEnabled(true);
    m_actions.value(QStringLiteral("mnuResume"))->setEnabled(false);
}

void MainWindow::createHelpCommands()
{
    connect(m_actions.value(QStringLiteral("RahnamayeEstefade")), &QAction::triggered, this,
            &MainWindow::showUsageGuide);
    connect(m_actions.value(QStringLiteral("XP")), &QAction::triggered, this, &MainWindow::openXpPage);
    connect(m_actions.value(QStringLiteral("Seven")), &QAction::triggered, this, &MainWindow::openSevenPage);
}

void MainWindow::showUsageGuide()
{
    // Loaded afresh at every choice and unloaded when it closes.
    frmRahnamayeEstefadeh guide(this);
    MessageBox::execDialog(&guide);
}

void MainWindow::openXpPage()
{
    openDocument(QStringLiteral("XP Farsi.htm"), platform::programDirectory());
}

void MainWindow::openSevenPage()
{
    openDocument(QStringLiteral("Seven Farsi Or Persian.htm"), platform::programDirectory());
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
    // Each setting by a statement of its own, into its check mark.
    auto readSetting = [error](const QString &statement, QAction *checkMark) {
        const store::StatementRecordset setting(statement, store::connectionString());
        if (!setting.ok() || !setting.hasRow()) {
            *error = setting.ok() ? QStringLiteral("tblTanzimat holds no row") : setting.errorText();
            return false;
        }
        checkMark->setChecked(store::toBoolean(setting.firstField()));
        return true;
    };
    if (!readSetting(QStringLiteral("select NamayesheSaat from tblTanzimat"),
                     m_actions.value(QStringLiteral("mnuTimer"))) ||
        !readSetting(QStringLiteral("select Music from tblTanzimat"),
                     m_actions.value(QStringLiteral("mnuMusic")))) {
        return false;
    }
    // The music player's start-up step. Opening the music waits for the media system, so the
    // music starts just after the window has been shown, not before.
    if (m_actions.value(QStringLiteral("mnuMusic"))->isChecked()) {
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
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::UpdateRequest && !m_painted) {
        m_painted = true;
        if (m_musicWaitsForFirstPaint) {
            QTimer::singleShot(0, this, &MainWindow::startMusicAfterLoad);
        }
    }
    return handled;
}

void MainWindow::unload()
{
    if (m_unloaded) {
        return;
    }
    m_unloaded = true;
    // The music player's shut-down step.
    mdlMusic::stopMusic();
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
