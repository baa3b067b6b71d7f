#pragma once

#include "records.h"

#include <QDialog>
#include <QVector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// Asks at a seat's start who sits at it: a learner of the list (the server's and this seat's),
// or a new learner with a name and a national-id-like code.
class LearnerDialog : public QDialog
{
    Q_OBJECT

public:
    explicit LearnerDialog(const QVector<school::Learner> &learners, QWidget *parent = nullptr);

    // The learner chosen or entered, once accepted; isNew() when the learner was entered.
    school::Learner learner() const { return m_chosen; }
    bool isNew() const { return m_isNew; }

    QListWidget *list() const { return m_list; }
    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *codeEdit() const { return m_code; }
    QPushButton *enterButton() const { return m_enter; }

    // While the server's learners are on their way: a quiet line says so, the list can be used.
    void setConnecting(bool connecting);
    bool isConnecting() const { return m_connecting; }
    // The list anew (the server's learners came), the learner chosen kept chosen.
    void setLearners(const QVector<school::Learner> &learners);

    void accept() override;

private:
    void createControls();
    bool takeNewLearner();

    void fillList();

    QVector<school::Learner> m_learners;
    QLabel *m_status = nullptr;
    bool m_connecting = false;
    QListWidget *m_list = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_code = nullptr;
    QPushButton *m_enter = nullptr;
    school::Learner m_chosen;
    bool m_isNew = false;
};
