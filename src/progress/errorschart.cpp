// The module zelvar_errorschart: the chart of the mock exams' errors.
#include "errorschart.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPen>

namespace {
using progress::ErrorsChart;

// An axis from first to last labelled with whole numbers, at most about ten of them.
QCategoryAxis *numberAxis(const ErrorsChart &content, QObject *parent, int first, int last)
{
    auto *axis = new QCategoryAxis(parent);
    axis->setRange(first, last);
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setStartValue(first);
    // Rounds the span divided by ten upward. For example, 0 to 6 gives step 1 and labels 0 to 6,
    // while 1 to 25 gives step 3 and labels 1, 4, … 25.
    const int step = qMax(1, (last - first + 9) / 10);
    for (int value = first; value <= last; value += step) {
        axis->append(content.number(value), value);
    }
    axis->setLabelsFont(content.labelsFont);
    axis->setTitleFont(content.axisTitleFont);
    return axis;
}
} // namespace

// Plots each exam's error count against its number from 1, with a dashed horizontal pass line. The
// view is given the parent and shows the chart.
extern "C" Q_DECL_EXPORT QWidget *zelvarCreateErrorsChart(const ErrorsChart &content, QWidget *parent)
{
    auto *chart = new QChart;
    chart->setTitle(content.title);
    chart->setTitleFont(content.titleFont);
    chart->legend()->setAlignment(Qt::AlignTop);
    chart->setMargins(QMargins(6, 2, 6, 2));
    chart->legend()->setFont(content.legendFont);
    chart->setBackgroundRoundness(4);

    auto *errors = new QLineSeries(chart);
    errors->setName(content.errorsSeries);
    errors->setPointsVisible(true);
    errors->setPen(QPen(content.errorsColour, 2));
    int highest = 0;
    for (int i = 0; i < content.errors.size(); ++i) {
        errors->append(i + 1, content.errors.at(i));
        highest = qMax(highest, content.errors.at(i));
    }
    // At least 2, so the pass line and the x axis span a real range even with zero or one exam.
    const int count = qMax(2, int(content.errors.size()));
    auto *passLine = new QLineSeries(chart);
    passLine->setName(content.passLineSeries);
    passLine->setPen(QPen(content.passLineColour, 1.5, Qt::DashLine));
    passLine->append(1, content.passErrors);
    passLine->append(count, content.passErrors);
    // The pass line is added first, so the error series is drawn over it.
    chart->addSeries(passLine);
    chart->addSeries(errors);

    // Category axes, so that the numbers along them are written as the window writes them.
    const int top = qMax(6, highest + 1);
    QCategoryAxis *xAxis = numberAxis(content, chart, 1, count);
    xAxis->setTitleText(content.examAxis);
    // The top is at least 6 and one above the highest count: highest 3 gives 6, and highest 9
    // gives 10 with labels 0 to 10.
    QCategoryAxis *yAxis = numberAxis(content, chart, 0, top);
    yAxis->setTitleText(content.errorsAxis);
    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);
    for (QLineSeries *series : {errors, passLine}) {
        series->attachAxis(xAxis);
        series->attachAxis(yAxis);
    }
    auto *view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}
