#pragma once

#include "exam/azmoon.h"

#include <QFrame>
#include <QVector>

class QGridLayout;
class QLabel;
class QPushButton;

// The verdict of a graded exam at a glance: passed or failed, the right, wrong and unanswered
// counts, and one link for each question counted as an error, which opens that question.
class VerdictPanel : public QFrame
{
    Q_OBJECT

public:
    explicit VerdictPanel(QWidget *parent = nullptr);

    void showGrade(const azmoon::Grade &grade, const QVector<int> &errorQuestions);

    QLabel *verdictWord() const { return m_verdictWord; }
    QLabel *counts() const { return m_counts; }
    // The questions the links open, in the order shown, and the link of one of them.
    const QVector<int> &linkedQuestions() const { return m_linkedQuestions; }
    QPushButton *questionLink(int question) const;
    QPushButton *closeButton() const { return m_close; }

Q_SIGNALS:
    void questionRequested(int question);
    void closeRequested();

private:
    void createControls();
    void clearLinks();

    QLabel *m_verdictWord = nullptr;
    QLabel *m_counts = nullptr;
    QLabel *m_linksCaption = nullptr;
    QWidget *m_links = nullptr;
    QGridLayout *m_linksGrid = nullptr;
    QPushButton *m_close = nullptr;
    QVector<int> m_linkedQuestions;
    QVector<QPushButton *> m_linkButtons;
};
