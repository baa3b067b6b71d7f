/*
 * Builds the instructor's table of every learner's progress, read from the school server. load
 * reads the rows through a named connection, and showProgress fills a standard item model in which
 * each cell holds its display text and a separate sort key. A ProgressFilter proxy between the
 * model and the table filters on the search text and on readiness, and it sorts by those keys. The
 * connection name and topic map are kept so that refresh can repeat the read. The CSV export
 * writes the rows as they are currently filtered and sorted, using their display texts.
 */
#include "instructorwindow.h"

#include "schooltexts.h"
#include "store/schoolserver.h"
#include "ui/fonts.h"
#include "ui/messagebox.h"

#include <QCalendar>
#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSaveFile>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The sort key of each cell, so columns shown in Persian digits or as dates sort by their numbers
// and times rather than by their text.
constexpr int SortRole = Qt::UserRole + 1;
// Readiness as a bool, kept apart from the ready column's text, which is empty for a learner who
// is not ready.
constexpr int ReadyRole = Qt::UserRole + 2;

// Filters on the text of name, code and seat, and on readiness.
class ProgressFilter : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setReadyOnly(bool readyOnly)
    {
        m_readyOnly = readyOnly;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        const QAbstractItemModel *model = sourceModel();
        // The readiness filter is checked first. When the search text is empty, every row left
        // after that check passes.
        if (m_readyOnly && !model->index(row, InstructorWindow::Ready, parent).data(ReadyRole).toBool()) {
            return false;
        }
        const QRegularExpression pattern = filterRegularExpression();
        if (pattern.pattern().isEmpty()) {
            return true;
        }
        // Only the name, code and seat columns are searched. Each is matched both on its shown
        // text and on its sort key, so a code can be found by its stored form as well as by the
        // Persian digits shown.
        for (int column : {InstructorWindow::Name, InstructorWindow::Code, InstructorWindow::Seat}) {
            const QModelIndex index = model->index(row, column, parent);
            if (index.data().toString().contains(pattern) ||
                index.data(SortRole).toString().contains(pattern)) {
                return true;
            }
        }
        return false;
    }

private:
    bool m_readyOnly = false;
};

QStandardItem *item(const QString &text, const QVariant &sortKey)
{
    auto *cell = new QStandardItem(text);
    cell->setData(sortKey, SortRole);
    cell->setEditable(false);
    return cell;
}

QString jalali(const QDateTime &time)
{
    // Converted to local time first, then formatted by the Persian locale in the Jalali calendar.
    return QLocale(QLocale::Persian, QLocale::Iran)
        .toString(time.toLocalTime(), QStringLiteral("yyyy/MM/dd HH:mm"),
                  QCalendar(QCalendar::System::Jalali));
}

QString weakTopicsText(const school::LearnerProgress &row)
{
    QStringList parts;
    for (const school::TopicTally &tally : row.weakestTopics()) {
        parts.append(QStringLiteral("%1 (%2٪)")
                         .arg(school::topicTitle(tally.topic),
                              school::persianNumber((tally.wrong * 100 + tally.total / 2) / tally.total)));
    }
    return parts.join(QStringLiteral("، "));
}
} // namespace

InstructorWindow::InstructorWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMorabi"));
    setWindowTitle(schooltexts::instructorTitle());
    setWindowIcon(fonts::programIcon());
    setLayoutDirection(Qt::RightToLeft);
    createControls();
}

void InstructorWindow::createControls()
{
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    m_filter = new QLineEdit(this);
    m_filter->setPlaceholderText(schooltexts::filterPlaceholder());
    m_filter->setClearButtonEnabled(true);
    m_readyOnly = new QCheckBox(schooltexts::onlyReady(), this);
    m_refresh = new QPushButton(schooltexts::refresh(), this);
    m_export = new QPushButton(schooltexts::exportCsv(), this);
    bar->addWidget(m_filter, 1);
    bar->addWidget(m_readyOnly);
    bar->addWidget(m_refresh);
    bar->addWidget(m_export);
    layout->addLayout(bar);

    m_model = new QStandardItemModel(0, ColumnCount, this);
    m_model->setHorizontalHeaderLabels(schooltexts::instructorColumns());
    auto *filter = new ProgressFilter(this);
    filter->setSourceModel(m_model);
    filter->setSortRole(SortRole);
    filter->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_proxy = filter;
    m_table = new QTableView(this);
    m_table->setModel(m_proxy);
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(Name, Qt::AscendingOrder);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setStretchLastSection(true);
    // Column widths from the first rows only: measuring every Persian text of a large school
    // would cost more than the whole read from the server.
    m_table->horizontalHeader()->setResizeContentsPrecision(40);
    m_table->verticalHeader()->hide();
    layout->addWidget(m_table);

    connect(m_filter, &QLineEdit::textChanged, this, &InstructorWindow::filterChanged);
    connect(m_readyOnly, &QCheckBox::toggled, this, &InstructorWindow::filterChanged);
    connect(m_refresh, &QPushButton::clicked, this, &InstructorWindow::refresh);
    connect(m_export, &QPushButton::clicked, this, &InstructorWindow::chooseCsvFile);
    resize(1100, 640);
}

void InstructorWindow::filterChanged()
{
    auto *filter = static_cast<ProgressFilter *>(m_proxy);
    // The typed text is escaped, so it matches literally and not as a pattern. Text made only of
    // spaces trims to empty and clears the search.
    filter->setFilterRegularExpression(QRegularExpression(
        QRegularExpression::escape(m_filter->text().trimmed()), QRegularExpression::CaseInsensitiveOption));
    filter->setReadyOnly(m_readyOnly->isChecked());
}

bool InstructorWindow::load(const QString &connectionName, const QHash<int, QString> &topicOf, QString *error)
{
    m_connectionName = connectionName;
    m_topicOf = topicOf;
    QVector<school::LearnerProgress> rows;
    // The named connection is fetched without being opened here. When the read fails, the table
    // keeps its earlier rows, because showProgress is not reached.
    if (!store::server::readProgress(QSqlDatabase::database(connectionName, false), topicOf, &rows, error)) {
        return false;
    }
    showProgress(rows);
    return true;
}

void InstructorWindow::showProgress(const QVector<school::LearnerProgress> &rows)
{
    // Filled apart from the view: a sorting view would sort again after every cell.
    m_proxy->setSourceModel(nullptr);
    m_model->removeRows(0, m_model->rowCount());
    // Every row is created at once, and then each cell is set in place by its row index.
    m_model->setRowCount(int(rows.size()));
    int at = 0;
    for (const school::LearnerProgress &row : rows) {
        const bool sat = row.lastExamAt.isValid();
        const int rate = row.passRatePercent();
        const QList<QStandardItem *> cells = {
            item(row.learner.name, row.learner.name),
            item(school::persianDigits(row.learner.code), row.learner.code),
            item(row.seatName, row.seatName),
            item(school::persianNumber(row.examCount), row.examCount),
            item(sat ? jalali(row.lastExamAt) : QString(), sat ? row.lastExamAt.toMSecsSinceEpoch() : 0),
            item(sat ? QStringLiteral("%1 از ۳۰، %2")
                           .arg(school::persianNumber(row.lastRight), row.lastVerdict)
                     : QString(),
                 sat ? row.lastRight : -1),
            item(rate < 0 ? QString() : school::persianNumber(rate) + QStringLiteral("٪"), rate),
            item(weakTopicsText(row), weakTopicsText(row)),
            item(row.ready() ? schooltexts::ready() : QString(), row.ready() ? 1 : 0),
        };
        // The readiness filter reads this role, not the cell's text.
        cells.at(Ready)->setData(row.ready(), ReadyRole);
        for (int column = 0; column < ColumnCount; ++column) {
            m_model->setItem(at, column, cells.at(column));
        }
        ++at;
    }
    m_proxy->setSourceModel(m_model);
    // Column sizes are measured only after the proxy is attached again, and only over the first
    // rows, as set in createControls.
    m_table->resizeColumnsToContents();
}

void InstructorWindow::refresh()
{
    QString error;
    if (!load(m_connectionName, m_topicOf, &error)) {
        MessageBox::show(this, MessageBox::Icon::Warning, MessageBox::programTitle(),
                         schooltexts::progressNotRead() + u'\n' + error);
    }
}

bool InstructorWindow::exportCsv(const QString &path, QString *error) const
{
    // The first line holds the same column captions that the table shows.
    QVector<QStringList> lines{schooltexts::instructorColumns()};
    // Rows are read through the proxy, so the file holds only the rows shown, in the order shown,
    // with their displayed texts.
    for (int row = 0; row < m_proxy->rowCount(); ++row) {
        QStringList fields;
        for (int column = 0; column < ColumnCount; ++column) {
            fields.append(m_proxy->index(row, column).data().toString());
        }
        lines.append(fields);
    }
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // export leaves any existing file unchanged.
    if (!file.open(QIODevice::WriteOnly) || file.write(school::toCsv(lines)) < 0 || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

void InstructorWindow::chooseCsvFile()
{
    QFileDialog dialog(this, schooltexts::exportCsv());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("CSV (*.csv)"));
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    // A cancelled dialog, or one with no file selected, ends without any message.
    if (MessageBox::execDialog(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    const QString path = dialog.selectedFiles().constFirst();
    QString error;
    if (!exportCsv(path, &error)) {
        MessageBox::show(this, MessageBox::Icon::Warning, MessageBox::programTitle(),
                         schooltexts::csvNotSaved(path) + u'\n' + error);
    }
}
