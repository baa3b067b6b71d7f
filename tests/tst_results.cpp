/*
 * Checks the results window: a read-only, right-to-left grid of the rows in tblNatayejeAzmoonha.
 * It is opened three ways: directly through load, through the main window's mnuNatayej action, and
 * through results::showResults. Modal dialogs and messages go through MessageBox handlers that the
 * tests replace in order to look inside them, and cleanup clears both handlers so that none
 * carries into the next test. Each test builds its own Fixture database.
 */
#include "fixture.h"

#include "results/resultswindow.h"
#include "shell/mainwindow.h"
#include "ui/fonts.h"
#include "ui/messagebox.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

class TestResults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { fonts::install(); }
    void cleanup();
    void emptyTableShowsHeadingsOnly();
    void everyStoredExamIsARowAndReopeningShowsNewOnes();
    void enterAndEscapeClose_data();
    void enterAndEscapeClose();
    void unreadableDatabaseIsReportedInsteadOfAGrid();
    void longHistoryIsReadAsTheGridScrolls();
};

void TestResults::cleanup()
{
    // Empty handlers undo whatever the previous test installed.
    MessageBox::setDialogHandler({});
    MessageBox::setMessageHandler({});
}

// Inserts one result row; the table assigns the ID, so the first insert into a fresh database gets
// 1.
static void addResult(Fixture &fixture, const QString &time, int right, int wrong, int unanswered,
                      const QString &verdict)
{
    fixture.exec(
        {QStringLiteral("insert into tblNatayejeAzmoonha (zamaneetmam,dorost,nadorost,bijavab,natije) "
                        "values ('%1',%2,%3,%4,'%5')")
             .arg(time)
             .arg(right)
             .arg(wrong)
             .arg(unanswered)
             .arg(verdict)});
}

void TestResults::emptyTableShowsHeadingsOnly()
{
    Fixture fixture;
    fixture.createDatabase();
    ResultsWindow window;
    QString error;
    QVERIFY2(window.load(&error), qPrintable(error));
    QCOMPARE(window.windowTitle(), QStringLiteral("نتايج آزمون ها"));
    QTableView *grid = window.grid();
    // A fresh database has no results, but the headings must still show.
    QCOMPARE(grid->model()->rowCount(), 0);
    const QStringList captions = {"شماره آزمون",    "زمان اتمام آزمون", "جوابهاي درست",
                                  "جوابهاي نادرست", "پاسخ داده نشده",   "نتيجه آزمون"};
    QCOMPARE(grid->model()->columnCount(), 6);
    for (int column = 0; column < 6; ++column) {
        QCOMPARE(grid->model()->headerData(column, Qt::Horizontal).toString(), captions.at(column));
        QCOMPARE(grid->columnWidth(column), 100);
    }
    QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    // On an empty model index(0, 0) is invalid; its flags must still not allow editing.
    QVERIFY(!(grid->model()->flags(grid->model()->index(0, 0)) & Qt::ItemIsEditable));
    QCOMPARE(window.findChild<QLabel *>()->text(), QStringLiteral("نتايج آزمون هاي انجام شده"));
    QCOMPARE(window.size(), QSize(680, 609));
    QCOMPARE(window.layoutDirection(), Qt::RightToLeft);
    // Being the default button, command1 is the one Enter presses.
    QVERIFY(window.command1()->isDefault());
}

void TestResults::everyStoredExamIsARowAndReopeningShowsNewOnes()
{
    Fixture fixture;
    fixture.createDatabase();
    addResult(fixture, QStringLiteral("35 : 12"), 27, 2, 1, QStringLiteral("قبول"));
    {
        ResultsWindow window;
        QString error;
        QVERIFY(window.load(&error));
        QAbstractItemModel *model = window.grid()->model();
        QCOMPARE(model->rowCount(), 1);
        QStringList row;
        for (int column = 0; column < 6; ++column) {
            row << model->index(0, column).data().toString();
        }
        // The first column is the row ID.
        QCOMPARE(row, QStringList({"1", "35 : 12", "27", "2", "1", "قبول"}));
    }
    addResult(fixture, QStringLiteral("00 : 15"), 3, 10, 17, QStringLiteral("مردود"));
    int shownRows = -1;
    QString lastId;
    // Replaces the modal run: it reads the new window's row count and last ID, then accepts it
    // without showing it.
    MessageBox::setDialogHandler([&](QDialog *dialog) {
        auto *window = qobject_cast<ResultsWindow *>(dialog);
        shownRows = window->grid()->model()->rowCount();
        lastId = window->grid()->model()->index(shownRows - 1, 0).data().toString();
        return int(QDialog::Accepted);
    });
    MainWindow main;
    // The menu action builds a new window, which must list both results.
    main.menuAction(QStringLiteral("mnuNatayej"))->trigger();
    QCOMPARE(shownRows, 2);
    QCOMPARE(lastId, QStringLiteral("2"));
    QCOMPARE(main.menuAction(QStringLiteral("mnuNatayej"))->shortcut(), QKeySequence(QStringLiteral("F4")));
}

void TestResults::enterAndEscapeClose_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("enter") << int(Qt::Key_Return);
    QTest::newRow("escape") << int(Qt::Key_Escape);
}

void TestResults::enterAndEscapeClose()
{
    QFETCH(int, key);
    Fixture fixture;
    fixture.createDatabase();
    bool closed = false;
    // Here the dialog is really shown, and the key goes to the focused widget. closed records
    // whether the dialog hid, and -1 means it never appeared.
    MessageBox::setDialogHandler([&](QDialog *dialog) {
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog)) {
            return -1;
        }
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key(key));
        closed = !dialog->isVisible();
        return dialog->result();
    });
    results::showResults(nullptr);
    QVERIFY(closed);
}

void TestResults::unreadableDatabaseIsReportedInsteadOfAGrid()
{
    Fixture fixture;
    fixture.createDatabase();
    // With the results table gone, loading fails.
    fixture.exec({QStringLiteral("drop table tblNatayejeAzmoonha")});
    QStringList messages;
    bool dialogShown = false;
    MessageBox::setMessageHandler(
        [&](MessageBox::Icon, const QString &, const QString &text) { messages << text; });
    MessageBox::setDialogHandler([&](QDialog *) {
        dialogShown = true;
        return 0;
    });
    results::showResults(nullptr);
    // One message, naming the database file, replaces the grid dialog, which is never opened.
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages.first().contains(fixture.databasePath()));
    QVERIFY(!dialogShown);
}

void TestResults::longHistoryIsReadAsTheGridScrolls()
{
    Fixture fixture;
    fixture.createDatabase();
    // A recursive CTE inserts 2000 identical rows with IDs 1 to 2000.
    fixture.exec(
        {QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 2000) "
                        "insert into tblNatayejeAzmoonha (zamaneetmam, dorost, nadorost, bijavab, natije) "
                        "select '10 : 00', 27, 2, 1, 'قبول' from n")});
    ResultsWindow window;
    QString error;
    QVERIFY2(window.load(&error), qPrintable(error));
    QTableView *grid = window.grid();
    QAbstractItemModel *model = grid->model();
    // Opening reads the first rows only; scrolling down brings every other one, in order.
    QVERIFY(model->rowCount() < 2000);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Each turn scrolls to the bottom and lets the view fetch more rows. The turns stop at 100, or
    // once all 2000 rows are in.
    for (int turn = 0; turn < 100 && model->rowCount() < 2000; ++turn) {
        grid->scrollToBottom();
        QCoreApplication::processEvents();
    }
    QCOMPARE(model->rowCount(), 2000);
    // The last row's ID is 2000, so the fetched rows are in order.
    QCOMPARE(model->index(1999, 0).data().toString(), QStringLiteral("2000"));
    QCOMPARE(model->index(1999, 5).data().toString(), QStringLiteral("قبول"));
}

// Supplies main and a QApplication for the widget tests; the moc include serves the Q_OBJECT class
// declared here.
QTEST_MAIN(TestResults)
#include "tst_results.moc"
