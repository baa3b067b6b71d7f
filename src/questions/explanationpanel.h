#pragma once

#include "store/explanations.h"

#include <QFrame>

class QLabel;
class QPushButton;

// Why the right answer is right, under the choices once the answer is shown, with a link to the
// training page the question comes from.
class ExplanationPanel : public QFrame
{
    Q_OBJECT

public:
    explicit ExplanationPanel(QWidget *parent = nullptr);

    void setExplanation(const store::Explanation &explanation);
    const store::Explanation &explanation() const { return m_explanation; }

    QLabel *text() const { return m_text; }
    QPushButton *pageLink() const { return m_pageLink; }

Q_SIGNALS:
    void pageRequested(int topic, int page);

private:
    void openPage();

    QLabel *m_text = nullptr;
    QPushButton *m_pageLink = nullptr;
    store::Explanation m_explanation;
};
