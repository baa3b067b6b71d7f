/*
 * Switches the main window's training window to one topic. It picks lesson or sign-catalogue mode
 * from the code, maximises and activates the window's sub-window, and points its data control at
 * that topic's pages in page order. If the pages can't be read it logs the error and reports it to
 * the learner. It shows the title-hiding check box only for sign catalogues.
 */
#include "showamoozesh.h"

#include "shell/mainwindow.h"
#include "shell/messagebox.h"
#include "store/datacontrol.h"
#include "store/paths.h"
#include "trainingwindow.h"

#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>

void showAmoozesh(MainWindow &main, qint16 topicCode)
{
    // Codes above 106 are sign catalogues: 107 gives true, 106 gives false.
    const bool tablohaMode = topicCode > 106;
    TrainingWindow *window = main.trainingWindow();
    window->setTablohaMode(tablohaMode);
    window->setWindowTitle(tablohaMode ? QStringLiteral("پنجره تابلوها") : QStringLiteral("پنجره آموزش"));

    window->subWindow()->showMaximized();
    main.mdiArea()->setActiveSubWindow(window->subWindow());
    window->takeFocus();

    store::DataControl *data = window->dataControl();
    data->setConnectionString(store::connectionString());
    // The table id is the code less 100, so code 103 reads id 3, with rows in page order.
    data->setRecordSource(QStringLiteral("select * from tblAmoozesh where [id]=") +
                          QString::number(topicCode - 100) + QStringLiteral(" order by [page]"));
    if (!data->refresh()) {
        qCWarning(lcTraining) << "topic" << topicCode << "not read:" << data->errorText();
        MessageBox::show(window, MessageBox::Icon::Critical, MessageBox::programTitle(),
                         QStringLiteral("صفحه‌های این بخش خوانده نشد: ") +
                             QStringLiteral("پایگاه داده برنامه باز نشد یا آسیب دیده است."));
    }

    // This runs after a failed read too, so the check box still follows the mode.
    window->chkNamayesheOnvaneTablo()->setVisible(tablohaMode);
}
