#pragma once

#include "record/learnerrecord.h"

#include <QDialog>
#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;

// One topic's bar: the questions answered right at the last try, then those only seen, over the
// topic's whole bank, filled from the right.
class TopicBar : public QWidget
{
    Q_OBJECT

public:
    TopicBar(const record::TopicProgress &progress, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    const record::TopicProgress &progress() const { return m_progress; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    record::TopicProgress m_progress;
};

// The learner's progress: a bar per practice topic, the errors of every mock exam on a line
// chart with the pass line, and the list of exams with their dates, from which a stored exam is
// chosen for review (double-click or Enter). It reads nothing itself: it shows what it is given.
class ProgressWindow : public QDialog
{
    Q_OBJECT

public:
    explicit ProgressWindow(const record::Progress &progress, QWidget *parent = nullptr);

    // The result ID of the exam the learner chose to review, or 0.
    qint64 chosenExam() const { return m_chosenExam; }

    QTableWidget *examList() const { return m_examList; }
    // The chart of the exams' errors (a chart view), or the note that it cannot be shown.
    QWidget *chartView() const { return m_chartView; }
    QVector<TopicBar *> topicBars() const { return m_topicBars; }
    // Chooses the exam of a row of the list, as a double-click or Enter does.
    void chooseExam(int row);

private:
    QWidget *createTopics();
    QWidget *createChart();
    QWidget *createExamList();
    QLabel *makeHeading(const QString &text);

    record::Progress m_progress;
    QVector<TopicBar *> m_topicBars;
    QWidget *m_chartView = nullptr;
    QTableWidget *m_examList = nullptr;
    QPushButton *m_close = nullptr;
    qint64 m_chosenExam = 0;
};

namespace progress {
// The progress command: reads the learner's record and shows the window modally. Returns the
// result ID of the exam chosen for review, or 0 (also when the record could not be read: the
// learner has been told).
qint64 showProgress(QWidget *parent);
} // namespace progress
