/*
 * Builds the dialog that asks who sits at the seat, from a list of learners, and decides which
 * learner that is when the dialog is accepted. The list and the two new-learner fields clear each
 * other, so only one way of choosing is live at a time. accept() prefers a typed name over a list
 * choice. It checks the typed code and looks for it among the known learners, then leaves the
 * result in m_chosen and m_isNew. setLearners() may replace the list while the dialog is open, and
 * it keeps the chosen learner by id.
 */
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
    // Stays hidden until setConnecting(true) shows it.
    m_status = new QLabel(schooltexts::connectingToServer(), this);
    m_status->setObjectName(QStringLiteral("lblEttesal"));
    m_status->hide();
    layout->addWidget(m_status);
    m_list = new QListWidget(this);
    fillList();
    layout->addWidget(m_list);

    auto *fresh = new QGroupBox(schooltexts::newLearner(), this);
    auto *form = new QFormLayout(fresh);
    m_name = new QLineEdit(fresh);
    m_code = new QLineEdit(fresh);
    // Twelve leaves room for separators: "123-456-7890" is twelve characters and normalises to ten
    // digits.
    m_code->setMaxLength(12);
    form->addRow(schooltexts::learnerName(), m_name);
    form->addRow(schooltexts::learnerCode(), m_code);
    layout->addWidget(fresh);
    // Typing a new learner clears the choice from the list, and the other way round.
    connect(m_name, &QLineEdit::textEdited, m_list, &QListWidget::clearSelection);
    connect(m_code, &QLineEdit::textEdited, m_list, &QListWidget::clearSelection);
    // textEdited comes only from the user's typing, so clearing the fields here does not fire the
    // two connections above and clear the list again.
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

void LearnerDialog::fillList()
{
    m_list->clear();
    for (const school::Learner &learner : m_learners) {
        m_list->addItem(schooltexts::learnerItem(learner));
    }
}

void LearnerDialog::setConnecting(bool connecting)
{
    m_connecting = connecting;
    m_status->setVisible(connecting);
}

void LearnerDialog::setLearners(const QVector<school::Learner> &learners)
{
    // The chosen learner is kept by id, not by row, because the new list may hold the learners in
    // another order; if that id is gone, nothing ends up selected.
    const int row = m_list->selectedItems().isEmpty() ? -1 : m_list->currentRow();
    const QUuid chosen = row >= 0 ? m_learners.at(row).id : QUuid();
    m_learners = learners;
    // Keeps the selection handler above from running while the list is rebuilt and reselected.
    const QSignalBlocker quiet(m_list);
    fillList();
    for (int index = 0; index < m_learners.size(); ++index) {
        if (!chosen.isNull() && m_learners.at(index).id == chosen) {
            m_list->setCurrentRow(index);
        }
    }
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
    // Codes compare after normalising on both sides, so a code typed in Persian digits or with
    // dashes finds a learner stored in Latin digits.
    for (const school::Learner &known : m_learners) {
        if (school::Learner::normalisedCode(known.code) == code) {
            // The same person may be listed already; anyone else needs another code.
            if (known.name.simplified() == name) {
                // Names compare only after simplified(), so another spelling or letter case counts
                // as another person and gets the code-taken warning.
                m_chosen = known;
                m_isNew = false;
                return true;
            }
            MessageBox::show(this, MessageBox::Icon::Warning, MessageBox::programTitle(),
                             schooltexts::codeTaken(known));
            return false;
        }
    }
    // A new learner gets a UUID made here, the simplified name and the normalised code.
    m_chosen = {QUuid::createUuid(), name, code};
    m_isNew = true;
    return true;
}

void LearnerDialog::accept()
{
    const int row = m_list->currentRow();
    // currentRow can outlast clearSelection, so the row counts only while something is selected.
    const bool listed = row >= 0 && !m_list->selectedItems().isEmpty();
    // A typed name wins over the list; a code typed with no name and no selection ends in the
    // no-learner message.
    if (!m_name->text().trimmed().isEmpty()) {
        if (!takeNewLearner()) {
            // Returning without QDialog::accept keeps the dialog open after the warning.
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
