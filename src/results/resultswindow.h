#pragma once

#include "ui/twips.h"

#include <QAbstractTableModel>
#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;

namespace store {
class DataControl;
}

// The stored exam results as the grid shows them: six read-only columns, found by name among the
// columns of the data control's rows, which are read as the grid scrolls.
class ResultsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit ResultsModel(QObject *parent = nullptr);

    // Shows the rows of source (null for none).
    void setSource(QAbstractItemModel *source);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    void followSource();

    QAbstractItemModel *m_source = nullptr;
    QVector<int> m_columns; // the source's column of each grid column, or -1
};

// The modal results window: every stored mock-exam result, one row per exam.
class ResultsWindow : public QDialog
{
    Q_OBJECT

public:
    explicit ResultsWindow(QWidget *parent = nullptr);

    // The load step: binds the grid to the whole results table. False, with the reason, when the
    // table cannot be read.
    bool load(QString *error);

    QTableView *grid() const { return m_grid; }
    QPushButton *command1() const { return m_command1; }
    store::DataControl *adodcNatayej() const { return m_adodcNatayej; }

    static constexpr float ClientWidth = 10200;
    static constexpr float ClientHeight = 9135;
    static constexpr TwipsRect GridRect{345, 150, 9525, 8400};
    static constexpr TwipsRect Command1Rect{4148, 8595, 1905, 465};

private:
    void createControls();
    void fitScreen();

    store::DataControl *m_adodcNatayej = nullptr;
    ResultsModel *m_model = nullptr;
    QWidget *m_dataGrid = nullptr;
    QLabel *m_caption = nullptr;
    QTableView *m_grid = nullptr;
    QPushButton *m_command1 = nullptr;
};

namespace results {
// The results command: shows the window modally, or tells the learner why it cannot.
void showResults(QWidget *parent);
} // namespace results
