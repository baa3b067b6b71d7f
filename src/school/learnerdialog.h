#pragma once

#include "records.h"

#include <QDialog>
#include <QVector>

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

    void accept() override;

private:
    void createControls();
    bool takeNewLearner();

    QVector<school::Learner> m_learners;
    QListWidget *m_list = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_code = nullptr;
    QPushButton *m_enter = nullptr;
    school::Learner m_chosen;
    bool m_isNew = false;
};
