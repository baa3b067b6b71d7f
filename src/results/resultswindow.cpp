/*
 * Shows the stored mock-exam results in a modal dialog. A data control opens the results table as
 * a model whose rows are read as the grid scrolls. ResultsModel sits between that model and the
 * table view: it maps six fixed grid columns onto source columns found by header name, and it
 * relays the source's insert and reset signals so that fetched rows appear. The window is laid out
 * in twips converted to pixels, and it shortens the grid when the screen is too short. showResults
 * builds the window, loads it, and then either runs it or shows a warning that names the database
 * file.
 */
#include "resultswindow.h"

#include "store/datacontrol.h"
#include "store/paths.h"
#include "store/questions.h"
#include "ui/fonts.h"
#include "ui/messagebox.h"
#include "ui/palette.h"
#include "ui/twips.h"

#include <QHeaderView>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcResults, "zelvar.results")

namespace {
// A grid column: the source header it is matched against, without regard to case, and the caption
// shown above it.
struct GridColumn
{
    const char *field;
    const char *caption;
};

const GridColumn Columns[6] = {
    {"ID", "شماره آزمون"},          {"ZamaneEtmam", "زمان اتمام آزمون"}, {"Dorost", "جوابهاي درست"},
    {"Nadorost", "جوابهاي نادرست"}, {"BiJavab", "پاسخ داده نشده"},       {"Natije", "نتيجه آزمون"},
};
// The width of each of the six grid columns in twips, converted with the horizontal DPI in load.
constexpr float ColumnWidth = 1500;
} // namespace

ResultsModel::ResultsModel(QObject *parent) : QAbstractTableModel(parent) {}

void ResultsModel::setSource(QAbstractItemModel *source)
{
    // The reset wraps the whole switch, so the view never reads the new source through the old
    // column map.
    beginResetModel();
    if (m_source) {
        // Removes only the connections from the old source to this model, so followSource does not
        // stack duplicate relays.
        m_source->disconnect(this);
    }
    m_source = source;
    m_columns.clear();
    if (m_source) {
        for (const GridColumn &column : Columns) {
            // The search does not stop at a match, so the last matching header wins. A field with
            // no match stays -1 and shows as an empty cell.
            int found = -1;
            for (int i = 0; i < m_source->columnCount(); ++i) {
                const QString name = m_source->headerData(i, Qt::Horizontal).toString();
                if (name.compare(QLatin1String(column.field), Qt::CaseInsensitive) == 0) {
                    found = i;
                }
            }
            m_columns.append(found);
        }
        // Relays are connected only for a non-null source. With a null source the grid has no
        // rows.
        followSource();
    }
    endResetModel();
}

void ResultsModel::followSource()
{
    // Rows read as the grid scrolls come in as inserted rows.
    connect(m_source, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex &, int first, int last) { beginInsertRows({}, first, last); });
    connect(m_source, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
    connect(m_source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(m_source, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
}

int ResultsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_source ? 0 : m_source->rowCount();
}

int ResultsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 6;
}

bool ResultsModel::canFetchMore(const QModelIndex &parent) const
{
    // Fetching is passed on to the source's top level. The rows it adds arrive through the insert
    // relays connected in followSource.
    return !parent.isValid() && m_source && m_source->canFetchMore({});
}

void ResultsModel::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid() && m_source) {
        m_source->fetchMore({});
    }
}

QVariant ResultsModel::data(const QModelIndex &index, int role) const
{
    // With no source, m_columns is empty, so the size check also covers a model that was never
    // given a source.
    if (!index.isValid() || !m_source || m_columns.size() != 6) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        const int column = m_columns.at(index.column());
        return column < 0 ? QString() : m_source->index(index.row(), column).data().toString();
    }
    if (role == Qt::TextAlignmentRole) {
        return int(Qt::AlignCenter);
    }
    return {};
}

QVariant ResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 6) {
        return QString::fromUtf8(Columns[section].caption);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

ResultsWindow::ResultsWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNatayejeAzmoonha"));
    setWindowTitle(QStringLiteral("نتايج آزمون ها"));
    setWindowIcon(fonts::programIcon());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setLayoutDirection(Qt::RightToLeft);
    setFont(fonts::make("Tahoma", 9.75));
    createControls();
    fitScreen();
}

void ResultsWindow::fitScreen()
{
    // With larger fonts the window may be taller than the screen: the grid, which scrolls its
    // rows anyway, gives up the height that is missing, and the OK button moves up with it.
    const qreal dpi = logicalDpiY();
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    const int room = screen()->availableGeometry().height() - titleBar;
    // At 96 dpi, with 1440 twips to the inch: 9135 twips is 609 pixels. A 30-pixel title bar and
    // 560 available pixels leave a room of 530, so 79 pixels (1185 twips) are missing. The grid
    // loses 1185 twips of height and the button rises by the same amount. On a tall enough screen,
    // qMax makes missing 0.
    const float missing = twips::fromPixels(qMax(0, twips::toPixels(ClientHeight, dpi) - room), dpi);
    // The dialog has a fixed size, so the grid and the button are placed only here, once, when the
    // window is built.
    setFixedSize(twips::toPixels(ClientWidth, logicalDpiX()), twips::toPixels(ClientHeight - missing, dpi));
    TwipsRect grid = GridRect;
    grid.height -= missing;
    TwipsRect command = Command1Rect;
    command.top -= missing;
    twips::place(m_dataGrid, grid);
    twips::place(m_command1, command);
}

void ResultsWindow::createControls()
{
    // The control opens a whole table. Its connection and record source are set only in load, so
    // they follow the database as it is named at load time.
    m_adodcNatayej = new store::DataControl(this);
    m_adodcNatayej->setObjectName(QStringLiteral("AdodcNatayej"));
    m_adodcNatayej->setCommandType(store::DataControl::CommandType::Table);
    m_model = new ResultsModel(this);

    // The grid and its caption bar.
    m_dataGrid = new QWidget(this);
    m_dataGrid->setObjectName(QStringLiteral("DataGrid1"));
    auto *layout = new QVBoxLayout(m_dataGrid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_caption = new QLabel(QStringLiteral("نتايج آزمون هاي انجام شده"), m_dataGrid);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setStyleSheet(
        QStringLiteral("background-color: palette(button); border: 1px solid palette(mid);"));
    m_grid = new QTableView(m_dataGrid);
    m_grid->setObjectName(QStringLiteral("DataGrid1Table"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setStyleSheet(QStringLiteral("QTableView { background-color: %1; color: %2; }")
                              .arg(palette::css(palette::ResultsGrid), palette::css(palette::SystemText)));
    // Row height is given in twips, so it scales with the vertical DPI like the rest of the
    // layout.
    m_grid->verticalHeader()->setDefaultSectionSize(twips::toPixels(300, logicalDpiY()));
    m_grid->horizontalHeader()->setFont(fonts::make("Tahoma", 9.75));
    layout->addWidget(m_caption);
    layout->addWidget(m_grid);

    m_command1 = new QPushButton(QStringLiteral("OK"), this);
    m_command1->setObjectName(QStringLiteral("Command1"));
    m_command1->setDefault(true);
    m_command1->setAutoDefault(true);
    connect(m_command1, &QPushButton::clicked, this, &QDialog::accept);
    // Tab moves from the OK button to the grid. The button starts with focus and, as the default
    // button, takes Enter.
    setTabOrder(m_command1, m_grid);
    m_command1->setFocus();
}

bool ResultsWindow::load(QString *error)
{
    m_adodcNatayej->setConnectionString(store::connectionString());
    m_adodcNatayej->setRecordSource(store::examResultsSource());
    // The grid reads the rows as it scrolls: a long history opens as fast as a short one.
    QAbstractItemModel *rows = m_adodcNatayej->openGridModel(this);
    // A null model is still passed to setSource, so a failed load leaves the grid empty.
    const bool ok = rows != nullptr;
    m_model->setSource(rows);
    const int width = twips::toPixels(ColumnWidth, logicalDpiX());
    // All six columns get the same width, whether or not their source column was found.
    for (int column = 0; column < 6; ++column) {
        m_grid->setColumnWidth(column, width);
    }
    if (!ok) {
        *error = m_adodcNatayej->errorText();
    }
    return ok;
}

namespace results {

void showResults(QWidget *parent)
{
    // The dialog lives on the stack only for the call. A failed load returns before the dialog is
    // ever shown.
    ResultsWindow window(parent);
    QString error;
    if (!window.load(&error)) {
        qCWarning(lcResults) << "results not read:" << error;
        // The warning gives the path from store::getDatabasePath, so the learner can see which
        // file could not be read.
        MessageBox::show(
            parent, MessageBox::Icon::Warning, MessageBox::programTitle(),
            QStringLiteral(
                "نتایج آزمون‌ها از پایگاه داده خوانده نشد.\nپرونده: "
                "%1")
                .arg(store::getDatabasePath()));
        return;
    }
    MessageBox::execDialog(&window);
}

} // namespace results
