#pragma once

#include <QString>
#include <QVector>

#include <array>

// The state of the questions and the exam that the session keeps for the whole run: the choice
// order of the set on show, the marks, the answer key and the clock count.
// Arrays are indexed from 1, as the question numbers they hold; element 0 is unused.
struct ExamState
{
    // Largest set the answer store is sized for up front; it grows for a larger one.
    static constexpr int AnswerStoreSize = 400;
    static constexpr int ExamQuestions = 30;
    // An answer-key entry for a question whose stored right choice is not 1 to 4: no mark can
    // ever equal it, so the question never counts as right.
    static constexpr quint8 NoRightAnswer = 0xFF;

    std::array<quint8, 5> choiceOrder{0, 1, 2, 3, 4};
    QVector<quint8> pasokhha = QVector<quint8>(AnswerStoreSize + 1, 0);
    std::array<quint8, ExamQuestions + 1> pasokheSahih{};
    qint32 zamanAzmoon = 0;
    QString zamanText;

    // Clears every mark and makes room for a set of the given size.
    void clearAnswers(int setSize);
};
