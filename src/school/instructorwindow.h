#pragma once

#include "progress.h"

#include <QHash>
#include <QSqlDatabase>
#include <QVector>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

// The instructor's view of every learner: last exam, pass rate of the last five mocks, weakest
// topics, and whether the last three mocks passed; filtered, sorted, saved as CSV.
class InstructorWindow : public QWidget
{
    Q_OBJECT

public:
    enum Column
    {
        Name,
        Code,
        Seat,
        Exams,
        LastExam,
        LastResult,
        PassRate,
        WeakTopics,
        Ready,
        ColumnCount
    };

    explicit InstructorWindow(QWidget *parent = nullptr);

    // Reads every learner's progress from the server on that connection; topicOf names each
    // question's topic. Kept for refreshing.
    bool load(const QString &connectionName, const QHash<int, QString> &topicOf, QString *error);
    void showProgress(const QVector<school::LearnerProgress> &rows);

    // The rows on show (filtered and sorted), with the headings, as CSV.
    bool exportCsv(const QString &path, QString *error) const;

    QTableView *table() const { return m_table; }
    QLineEdit *filterEdit() const { return m_filter; }
    QCheckBox *readyOnlyBox() const { return m_readyOnly; }
    QSortFilterProxyModel *rows() const { return m_proxy; }

private:
    void createControls();
    void refresh();
    void chooseCsvFile();
    void filterChanged();

    QLineEdit *m_filter = nullptr;
    QCheckBox *m_readyOnly = nullptr;
    QPushButton *m_refresh = nullptr;
    QPushButton *m_export = nullptr;
    QTableView *m_table = nullptr;
    QStandardItemModel *m_model = nullptr;
    QSortFilterProxyModel *m_proxy = nullptr;
    QString m_connectionName;
    QHash<int, QString> m_topicOf;
};
