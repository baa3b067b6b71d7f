#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

#include <functional>

class QWidget;

// The chart of the mock exams' errors with the pass line. It lives in a module of its own
// (zelvar_errorschart), loaded when the progress window is first opened: the chart library and the
// graphics libraries it links are neither loaded nor set up before the program's first frame.
namespace progress {

// Everything the chart shows, in the window's texts, fonts and colours.
struct ErrorsChart
{
    QString title;
    QString errorsSeries;
    QString passLineSeries;
    QString examAxis;
    QString errorsAxis;
    QList<int> errors; // one per exam, the oldest first
    int passErrors = 0;
    std::function<QString(int)> number; // a number as the axes write it
    QFont titleFont;
    QFont legendFont;
    QFont labelsFont;
    QFont axisTitleFont;
    QColor errorsColour;
    QColor passLineColour;
};

// The module's one entry point: the chart's view, a child of parent.
using CreateErrorsChart = QWidget *(*)(const ErrorsChart &chart, QWidget *parent);
inline constexpr auto CreateErrorsChartSymbol = "zelvarCreateErrorsChart";
// The module's file name, in <program>/../lib/zelvar/modules.
inline constexpr auto ErrorsChartModuleName = "libzelvar_errorschart.so";

} // namespace progress
