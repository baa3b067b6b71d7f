#pragma once

#include "examstate.h"

#include <QSet>
#include <QString>
#include <QTime>

#include <array>
#include <functional>
#include <random>

namespace store {
class Cursor;
}

namespace azmoon {

// The pseudo-random generator of the question sets, reseeded from the time of day at the start
// of every set; tests seed it with a fixed value instead.
class RandomSource
{
public:
    void reseedFromTimeOfDay();
    void seed(quint32 value);
    // Uniform in [0, 1).
    float next();
    // While fixed, reseedFromTimeOfDay() keeps the test's seed.
    void setFixed(bool fixed) { m_fixed = fixed; }
    // Tests set the time of day the generator is reseeded from; empty for the real clock.
    void setTimeOfDay(std::function<QTime()> timeOfDay) { m_timeOfDay = std::move(timeOfDay); }

private:
    std::mt19937 m_engine{0};
    bool m_fixed = false;
    std::function<QTime()> m_timeOfDay;
};

// One display order of the four choices for a whole set: order[i] is the display position of the
// choice stored in column Gi. A draw without replacement.
std::array<quint8, 5> shuffleChoices(RandomSource &random);

// The first id of each of the 30 bands, and one past the last id of band 30.
inline constexpr std::array<qint16, 32> AzmoonBounds{0,   1,   60,  75,  90,  105, 120, 135, 150, 165, 180,
                                                     200, 220, 240, 260, 280, 307, 330, 353, 376, 399, 423,
                                                     446, 467, 490, 513, 536, 559, 583, 611, 642, 667};

struct ExamDraw
{
    std::array<int, ExamState::ExamQuestions + 1> ids{}; // ids[k]: the question of band k
    QString condition;                                   // "ID=7 Or ID=64 Or ..."
    int emptyBand = 0;                                   // the first band without any question, or 0
};

// Draws one id from each band, uniform over the ids that exist in it (over the whole band when
// none is missing).
ExamDraw drawExam(RandomSource &random, const QSet<int> &existingIds);

// The answer key: for each exam question in id order, the display position of its right choice
// (NoRightAnswer when the stored right choice is not 1 to 4).
std::array<quint8, ExamState::ExamQuestions + 1> answerKey(store::Cursor &cursor,
                                                           const std::array<quint8, 5> &order);

struct Grade
{
    int right = 0;
    int wrong = 0;
    int unanswered = 0;
    int errors = 0;
    QString errorList;  // "5 و 17"
    QString sentence;   // the verdict line shown under the questions
    QString verdict;    // "قبول" or "مردود"
    bool passed = true; // at most three errors
};

Grade grade(const ExamState &state);

// "05" for 5: the last two characters of "0" and the number.
QString twoDigits(int value);

struct Tick
{
    QString timerCaption; // remaining minutes : seconds
    QString zamanText;    // elapsed seconds : minutes
    bool timeIsUp = false;
};
inline constexpr int ExamSeconds = 900;
Tick tick(int elapsedSeconds);

// Keeps, in order, only 0-9 and A-Z of the trimmed, upper-cased text: "12)" gives "12".
QString filterAlnum(const QString &text);

} // namespace azmoon
