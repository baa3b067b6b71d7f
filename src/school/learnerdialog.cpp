#include "learnerdialog.h"

#include "schooltexts.h"
#include "ui/fonts.h"
#include "ui/messagebox.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

LearnerDialog::LearnerDialog(const QVector<school::Learner> &learners, QWidget *parent)
    : QDialog(parent), m_learners(learners)
{
    setObjectName(QStringLiteral("frmHonarjoo"));
    setWindowTitle(schooltexts::learnerDialogTitle());
    setWindowIcon(fonts::programIcon());
    setLayoutDirection(Qt::RightToLeft);
    createControls();
}

void LearnerDialog::createControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(schooltexts::chooseLearner(), this));
    m_list = new QListWidget(this);
    for (const school::Learner &learner : m_learners) {
        m_list->addItem(schooltexts::learnerItem(learner));
    }
    layout->addWidget(m_list);

    auto *fresh = new QGroupBox(schooltexts::newLearner(), this);
    auto *form = new QFormLayout(fresh);
    m_name = new QLineEdit(fresh);
    m_code = new QLineEdit(fresh);
    m_code->setMaxLength(12);
    form->addRow(schooltexts::learnerName(), m_name);
    form->addRow(schooltexts::learnerCode(), m_code);
    layout->addWidget(fresh);
    // Typing a new learner clears the choice from the list, and the other way round.
    connect(m_name, &QLineEdit::textEdited, m_list, &QListWidget::clearSelection);
    connect(m_code, &QLineEdit::textEdited, m_list, &QListWidget::clearSelection);
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_list->selectedItems().isEmpty()) {
            m_name->clear();
            m_code->clear();
        }
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, &LearnerDialog::accept);

    auto *buttons = new QDialogButtonBox(this);
    m_enter = buttons->addButton(schooltexts::enter(), QDialogButtonBox::AcceptRole);
    buttons->addButton(schooltexts::cancel(), QDialogButtonBox::RejectRole);
    m_enter->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &LearnerDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &LearnerDialog::reject);
    layout->addWidget(buttons);
    resize(420, 460);
}

bool LearnerDialog::takeNewLearner()
{
    const QString name = m_name->text().simplified();
    const QString code = school::Learner::normalisedCode(m_code->text());
    if (!school::Learner::isValidCode(code)) {
        MessageBox::show(this, MessageBox::Icon::Warning, MessageBox::programTitle(),
                         schooltexts::codeNotValid());
        return false;
    }
    for (const school::Learner &known : m_learners) {
        if (school::Learner::normalisedCode(known.code) == code) {
            // The same person may be listed already; anyone else needs another code.
            if (known.name.simplified() == name) {
                m_chosen = known;
                m_isNew = false;
                return true;
            }
            MessageBox::show(this, MessageBox::Icon::Warning, MessageBox::programTitle(),
                             schooltexts::codeTaken(known));
            return false;
        }
    }
    m_chosen = {QUuid::createUuid(), name, code};
    m_isNew = true;
    return true;
}

void LearnerDialog::accept()
{
    const int row = m_list->currentRow();
    const bool listed = row >= 0 && !m_list->selectedItems().isEmpty();
    if (!m_name->text().trimmed().isEmpty()) {
        if (!takeNewLearner()) {
            return;
        }
    } else if (listed) {
        m_chosen = m_learners.at(row);
        m_isNew = false;
    } else {
        MessageBox::show(this, MessageBox::Icon::Information, MessageBox::programTitle(),
                         schooltexts::noLearnerChosen());
        return;
    }
    QDialog::accept();
}
