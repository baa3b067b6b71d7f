/*
 * Builds the modal progress dialog from a copied record::Progress. The top row holds a heading,
 * the middle row puts a grid of topic bars with their figures beside a table of exams with the
 * newest first, and the bottom rows hold the errors chart and a close button. The chart comes from
 * a module that is looked up once per process, and a centred note takes its place if the lookup
 * fails. Activating a row calls chooseExam, which keeps the exam's result ID in m_chosenExam and
 * accepts the dialog. showProgress reads the record, runs the window and returns that ID, or 0.
 */
#include "progresswindow.h"

#include "errorschart.h"
#include "platform/modules.h"
#include "progresstexts.h"
#include "ui/fonts.h"
#include "ui/messagebox.h"
#include "ui/palette.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// Warnings from a failed chart-module lookup and from an unread progress record go to this
// category.
Q_LOGGING_CATEGORY(lcProgress, "zelvar.progress")

namespace {
constexpr QColor SeenColour{0xF0, 0xC0, 0x40};
constexpr QColor UnseenColour{0xFF, 0xFF, 0xFF};
// Every cell of a row carries the exam's result ID and its reviewable flag, but chooseExam reads
// them only from column 0.
constexpr int ResultIdRole = Qt::UserRole;
constexpr int RecordedRole = Qt::UserRole + 1; // the exam has a record to review

// Used for tooltips, figures, table cells and the chart's axis labels, so every number in the
// window is written in the same digits.
QString number(qint64 value)
{
    return record::persianDigits(QString::number(value));
}

// The chart's module, loaded when the window is first opened; null when it cannot be.
progress::CreateErrorsChart errorsChartModule()
{
    // This function-local static is initialised once, so the lookup and its warning happen only on
    // the first call. A null result is kept, and later windows show the note without trying again.
    static const progress::CreateErrorsChart create = [] {
        QString error;
        // The symbol is cast straight to the entry-point type, so the module's function must have
        // exactly the CreateErrorsChart signature.
        const auto entry = reinterpret_cast<progress::CreateErrorsChart>(platform::moduleEntry(
            QLatin1String(progress::ErrorsChartModuleName), progress::CreateErrorsChartSymbol, &error));
        if (!entry) {
            qCWarning(lcProgress) << "no chart of the exams' errors:" << error;
        }
        return entry;
    }();
    return create;
}
} // namespace

TopicBar::TopicBar(const record::TopicProgress &progress, QWidget *parent)
    : QWidget(parent), m_progress(progress)
{
    // The tooltip repeats the figures shown in the label beside the bar.
    setToolTip(progresstexts::topicFigures(number(progress.seen), number(progress.rightAtLastTry),
                                           number(progress.total)));
    // The bar stretches across its column, and its height stays at the sizeHint's 18.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize TopicBar::sizeHint() const
{
    return {220, 18};
}

void TopicBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Insetting by half a pixel puts the 1-pixel antialiased border on pixel centres instead of
    // smearing it over two rows.
    const QRectF whole = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(palette::MarkBorder, 1));
    painter.setBrush(UnseenColour);
    painter.drawRoundedRect(whole, 3, 3);
    // A topic with no questions keeps only the empty rounded frame, and returning here also avoids
    // dividing by zero.
    if (m_progress.total <= 0) {
        return;
    }
    // Filled from the right, as the learner reads.
    const qreal right = whole.width() * qMin(m_progress.rightAtLastTry, m_progress.total) / m_progress.total;
    const qreal seen = whole.width() * qMin(m_progress.seen, m_progress.total) / m_progress.total;
    painter.setPen(Qt::NoPen);
    // The seen band is painted first and the right band over it from the same right edge, so
    // yellow shows only where seen exceeds right. Both bands are inset one pixel top and bottom to
    // spare the border.
    painter.setBrush(SeenColour);
    painter.drawRect(QRectF(whole.right() - seen, whole.top() + 1, seen, whole.height() - 2));
    painter.setBrush(palette::RightAnswer);
    painter.drawRect(QRectF(whole.right() - right, whole.top() + 1, right, whole.height() - 2));
}

ProgressWindow::ProgressWindow(const record::Progress &progress, QWidget *parent)
    : QDialog(parent), m_progress(progress)
{
    setObjectName(QStringLiteral("frmPishraft"));
    setWindowTitle(progresstexts::windowCaption());
    setWindowIcon(fonts::programIcon());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Right to left makes grid column 0 the right-hand side. The chart alone is switched back to
    // left to right.
    setLayoutDirection(Qt::RightToLeft);
    setFont(fonts::make("Tahoma", 9));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, palette::WindowBackground);
    setPalette(colours);

    // Row 0 holds the heading across both columns, row 1 puts the topics beside the exam list, row
    // 2 holds the chart across both columns, and row 3 holds the close button.
    auto *layout = new QGridLayout(this);
    layout->addWidget(makeHeading(progresstexts::windowCaption()), 0, 0, 1, 2);
    layout->addWidget(createTopics(), 1, 0);
    layout->addWidget(createExamList(), 1, 1);
    layout->addWidget(createChart(), 2, 0, 1, 2);
    m_close = new QPushButton(progresstexts::closeButton(), this);
    m_close->setObjectName(QStringLiteral("cmdBastan"));
    // Enter in the list chooses an exam: no button takes it.
    m_close->setAutoDefault(false);
    // Closing rejects the dialog, so chosenExam stays 0.
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(m_close, 3, 0, 1, 2, Qt::AlignHCenter);
    // Only the chart row takes spare height when the window grows.
    layout->setRowStretch(2, 1);
    resize(1000, 750);
}

QLabel *ProgressWindow::makeHeading(const QString &text)
{
    auto *label = new QLabel(text, this);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(fonts::make("B Nazanin", 16, true));
    label->setStyleSheet(
        QStringLiteral("background-color: %1; color: %2; border: 1px solid black; padding: 2px;")
            .arg(palette::css(palette::CaptionBackground), palette::css(palette::CaptionText)));
    return label;
}

QWidget *ProgressWindow::createTopics()
{
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("Mozooha"));
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(1);
    auto *heading = new QLabel(progresstexts::topicsHeading(), box);
    heading->setFont(fonts::make("Tahoma", 10, true));
    grid->addWidget(heading, 0, 0, 1, 3);
    int row = 1;
    // Rows follow the order of m_progress.topics, starting under the heading. With no topics, the
    // legend lands at row 1.
    for (const record::TopicProgress &topic : std::as_const(m_progress.topics)) {
        auto *caption = new QLabel(topic.topic.caption, box);
        caption->setFont(fonts::make("B Nazanin", 11, true));
        caption->setStyleSheet(QStringLiteral("color: %1;").arg(palette::css(palette::ChoiceText)));
        auto *bar = new TopicBar(topic, box);
        bar->setObjectName(QStringLiteral("bar_%1").arg(topic.topic.topic));
        // Kept so topicBars() can hand the bars out after construction.
        m_topicBars.append(bar);
        auto *figures = new QLabel(progresstexts::topicFigures(
                                       number(topic.seen), number(topic.rightAtLastTry), number(topic.total)),
                                   box);
        grid->addWidget(caption, row, 0);
        grid->addWidget(bar, row, 1);
        grid->addWidget(figures, row, 2);
        ++row;
    }
    auto *legend = new QLabel(progresstexts::topicsLegend(), box);
    legend->setStyleSheet(QStringLiteral("color: #404040;"));
    grid->addWidget(legend, row, 0, 1, 3);
    // Spare width goes to the bar column, leaving captions and figures at their natural width.
    grid->setColumnStretch(1, 1);
    return box;
}

QWidget *ProgressWindow::createChart()
{
    progress::ErrorsChart content;
    content.title = progresstexts::chartTitle();
    content.errorsSeries = progresstexts::errorsSeries();
    content.passLineSeries = progresstexts::passLineSeries();
    content.examAxis = progresstexts::examAxis();
    content.errorsAxis = progresstexts::errorsAxis();
    // The chart takes the exams in stored order, while the list further down shows them reversed.
    for (const record::ExamPoint &exam : std::as_const(m_progress.exams)) {
        content.errors.append(exam.errors);
    }
    content.passErrors = record::PassErrors;
    // The lambda captures nothing and passes the int to number, widening it to qint64.
    content.number = [](int value) {
        return number(value);
    };
    content.titleFont = fonts::make("Tahoma", 10, true);
    content.legendFont = fonts::make("Tahoma", 9);
    content.labelsFont = fonts::make("Tahoma", 8);
    content.axisTitleFont = fonts::make("Tahoma", 9);
    content.errorsColour = palette::ChoiceText;
    content.passLineColour = palette::VerdictText;
    // Either branch ends in m_chartView, so chartView() and the settings below apply both to a
    // real chart and to the note.
    if (const progress::CreateErrorsChart createChart = errorsChartModule()) {
        m_chartView = createChart(content, this);
    } else {
        auto *missing = new QLabel(progresstexts::chartNotShown(), this);
        missing->setAlignment(Qt::AlignCenter);
        m_chartView = missing;
    }
    m_chartView->setObjectName(QStringLiteral("NemoodarAzmoonha"));
    m_chartView->setMinimumHeight(300);
    // The chart's axes read left to right, whatever the window's direction.
    m_chartView->setLayoutDirection(Qt::LeftToRight);
    return m_chartView;
}

QWidget *ProgressWindow::createExamList()
{
    auto *box = new QWidget(this);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *heading = new QLabel(progresstexts::examsHeading(), box);
    heading->setFont(fonts::make("Tahoma", 10, true));
    layout->addWidget(heading);
    // The table is sized up front to one row per exam and four columns, matching the four captions
    // of examColumn.
    m_examList = new QTableWidget(int(m_progress.exams.size()), 4, box);
    m_examList->setObjectName(QStringLiteral("ListAzmoonha"));
    for (int column = 0; column < 4; ++column) {
        m_examList->setHorizontalHeaderItem(column, new QTableWidgetItem(progresstexts::examColumn(column)));
    }
    // The latest exam on top.
    for (int i = 0; i < m_progress.exams.size(); ++i) {
        // Row i shows the exam at size - 1 - i. With 5 exams, row 0 shows exams[4] and row 4 shows
        // exams[0].
        const record::ExamPoint &exam = m_progress.exams.at(m_progress.exams.size() - 1 - i);
        const QString date =
            exam.graded.isValid() ? record::persianDateTime(exam.graded) : progresstexts::noDate();
        const QString cells[4] = {number(exam.resultId), date, number(exam.errors),
                                  exam.passed ? progresstexts::passed() : progresstexts::failed()};
        for (int column = 0; column < 4; ++column) {
            auto *item = new QTableWidgetItem(cells[column]);
            item->setTextAlignment(Qt::AlignCenter);
            item->setData(ResultIdRole, exam.resultId);
            item->setData(RecordedRole, exam.graded.isValid());
            m_examList->setItem(i, column, item);
        }
    }
    // Cells are read-only and selection covers one whole row, so activation always refers to a
    // single exam.
    m_examList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_examList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_examList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_examList->verticalHeader()->hide();
    m_examList->horizontalHeader()->setMinimumSectionSize(52);
    // Every column fits its contents, with at least 52 pixels each, except the date column, which
    // absorbs the remaining width.
    m_examList->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_examList->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_examList->setStyleSheet(
        QStringLiteral("QTableWidget { background-color: %1; }").arg(palette::css(palette::ResultsGrid)));
    m_examList->setMinimumWidth(380);
    // Selecting the newest row lets Enter choose it at once. An empty table has no cell to select.
    if (m_examList->rowCount() > 0) {
        m_examList->setCurrentCell(0, 0);
    }
    // Enter, and a double-click, activate a row.
    connect(m_examList, &QTableWidget::activated, this,
            [this](const QModelIndex &index) { chooseExam(index.row()); });
    layout->addWidget(m_examList);
    auto *hint =
        new QLabel(m_progress.exams.isEmpty() ? progresstexts::noExams() : progresstexts::examsHint(), box);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    return box;
}

void ProgressWindow::chooseExam(int row)
{
    // Null when the row is out of range, which ends the call quietly.
    const QTableWidgetItem *item = m_examList->item(row, 0);
    // Once an exam has been chosen, later activations, such as a second Enter before the dialog
    // has closed, change nothing.
    if (!item || m_chosenExam != 0) {
        return;
    }
    // An exam without a record is only explained to the learner, and the dialog stays open for
    // another choice.
    if (!item->data(RecordedRole).toBool()) {
        MessageBox::show(this, MessageBox::Icon::Information, MessageBox::programTitle(),
                         progresstexts::examWithoutRecord());
        return;
    }
    // Stored as a non-zero ID and then accepted, which is how the caller tells a choice from a
    // plain close.
    m_chosenExam = item->data(ResultIdRole).toLongLong();
    accept();
}

namespace progress {

qint64 showProgress(QWidget *parent)
{
    // On a read failure the problem is logged, the learner is warned, and 0 is returned without
    // any window being built.
    record::Progress progress;
    QString error;
    if (!record::readProgress(&progress, &error)) {
        qCWarning(lcProgress) << "progress not read:" << error;
        MessageBox::show(parent, MessageBox::Icon::Warning, MessageBox::programTitle(),
                         progresstexts::notRead());
        return 0;
    }
    // The window lives on the stack until this function returns, so chosenExam is read after the
    // dialog has finished.
    ProgressWindow window(progress, parent);
    MessageBox::execDialog(&window);
    return window.chosenExam();
}

} // namespace progress
