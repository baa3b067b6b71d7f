/*
 * Holds the exam's rules. A generator seeded from the time of day shuffles the four choices and
 * draws one question per band. answerKey turns each stored right choice into its display position,
 * and grade counts the marks against that key into a verdict sentence. drawExam never reseeds, so
 * it continues the sequence that the last shuffleChoices started. tick formats the exam clock.
 */
#include "azmoon.h"

#include "store/datacontrol.h"

#include <QTime>

#include <cstring>

void ExamState::clearAnswers(int setSize)
{
    // Index k holds the mark of question k and slot 0 is unused; every slot starts at zero, which
    // grading counts as unanswered.
    pasokhha = QVector<quint8>(qMax(AnswerStoreSize, setSize) + 1, 0);
}

namespace azmoon {

void RandomSource::reseedFromTimeOfDay()
{
    if (m_fixed) {
        return;
    }
    // Seconds since midnight with their fraction, in single precision.
    const QTime now = m_timeOfDay ? m_timeOfDay() : QTime::currentTime();
    const float seconds = float(now.msecsSinceStartOfDay()) / 1000.0f;
    quint32 bits = 0;
    static_assert(sizeof(bits) == sizeof(seconds));
    // The float's bits become the seed, copied with memcpy so no aliasing rule is broken.
    std::memcpy(&bits, &seconds, sizeof(bits));
    m_engine.seed(bits);
}

void RandomSource::seed(quint32 value)
{
    m_engine.seed(value);
}

float RandomSource::next()
{
    std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
    float r = uniform(m_engine);
    // The distribution may round up to 1.0 in single precision; [0, 1) is what the draws need.
    return r < 1.0f ? r : 0.0f;
}

std::array<quint8, 5> shuffleChoices(RandomSource &random)
{
    random.reseedFromTimeOfDay();
    std::array<quint8, 5> pool{0, 1, 2, 3, 4};
    std::array<quint8, 5> order{};
    // Slot 0 is never drawn because k is at least 1, and next() staying below 1 keeps k at most n.
    // Draws of k = 2, 1, 1, 1 give order {0, 2, 1, 3, 4}, since each pick is removed by shifting
    // the rest of the pool left.
    for (int n = 4; n >= 1; --n) {
        const int k = int(float(n) * random.next()) + 1;
        order[5 - n] = pool[k];
        for (int j = k; j <= 3; ++j) {
            pool[j] = pool[j + 1];
        }
    }
    return order;
}

ExamDraw drawExam(RandomSource &random, const QSet<int> &existingIds)
{
    // The draw goes on from the generator the choice shuffle has just reseeded.
    ExamDraw draw;
    QStringList terms;
    for (int k = 1; k <= ExamState::ExamQuestions; ++k) {
        QVector<int> band;
        for (int id = AzmoonBounds[k]; id < AzmoonBounds[k + 1]; ++id) {
            if (existingIds.contains(id)) {
                band.append(id);
            }
        }
        // This is drawn even for an empty band, so every band uses one draw and the picks of the
        // other bands do not shift.
        const float r = random.next();
        if (band.isEmpty()) {
            if (draw.emptyBand == 0) {
                draw.emptyBand = k;
            }
            continue;
        }
        // Because r is below 1, the index stays below the band's size: a band of 15 ids with r =
        // 0.5 picks index 7.
        draw.ids[k] = band.at(int(float(band.size()) * r));
        terms.append(QStringLiteral("ID=%1").arg(draw.ids[k]));
    }
    draw.condition = terms.join(QStringLiteral(" Or "));
    return draw;
}

std::array<quint8, ExamState::ExamQuestions + 1> answerKey(store::Cursor &cursor,
                                                           const std::array<quint8, 5> &order)
{
    std::array<quint8, ExamState::ExamQuestions + 1> key{};
    cursor.moveFirst();
    for (int k = 1; k <= ExamState::ExamQuestions; ++k) {
        bool ok = false;
        const int stored = cursor.value(QStringLiteral("G_Sahih")).toInt(&ok);
        // Rows are read in the cursor's order, one per question; an unreadable or out-of-range
        // column gives NoRightAnswer.
        key[k] = ok && stored >= 1 && stored <= 4 ? order[stored] : ExamState::NoRightAnswer;
        if (!cursor.eof()) {
            cursor.moveNext();
        }
    }
    cursor.close();
    return key;
}

Grade grade(const ExamState &state)
{
    Grade result;
    result.verdict = QStringLiteral("قبول");
    QStringList errors;
    for (int k = 1; k <= ExamState::ExamQuestions; ++k) {
        const quint8 mark = state.pasokhha.value(k);
        // An unanswered 0 also counts as an error, and a NoRightAnswer key matches no mark.
        if (mark != state.pasokheSahih[k]) {
            ++result.errors;
            errors.append(QString::number(k));
        }
        if (mark == 0) {
            ++result.unanswered;
        } else if (mark == state.pasokheSahih[k]) {
            ++result.right;
        } else {
            ++result.wrong;
        }
    }
    result.errorList = errors.join(QStringLiteral(" و "));
    const QString notRight = QStringLiteral(" صحيح نميباشد");
    // Up to three errors pass; four or more fail.
    switch (result.errors) {
    case 0:
        result.sentence = QStringLiteral("تبريك! شما بدون خطا در آزمون قبول شديد");
        break;
    case 1:
        result.sentence = QStringLiteral("شما با 1 خطا در آزمون قبول شديد ") + QStringLiteral("پاسخ سؤال ") +
                          result.errorList + notRight;
        break;
    case 2:
        result.sentence = QStringLiteral("شما با 2 خطا در آزمون قبول شديد ") +
                          QStringLiteral("پاسخ سؤالات ") + result.errorList + notRight;
        break;
    case 3:
        result.sentence = QStringLiteral("شما با 3 خطا در آزمون قبول شديد ") +
                          QStringLiteral("پاسخ سؤالات ") + result.errorList + notRight;
        break;
    default:
        result.sentence = QStringLiteral("شما با ") + QString::number(result.errors) +
                          QStringLiteral(" خطا در آزمون مردود شديد ") + QStringLiteral("پاسخ سؤالات ") +
                          result.errorList + notRight;
        result.verdict = QStringLiteral("مردود");
        result.passed = false;
        break;
    }
    return result;
}

QString twoDigits(int value)
{
    return (QStringLiteral("0") + QString::number(value)).right(2);
}

Tick tick(int elapsedSeconds)
{
    const int n = elapsedSeconds;
    Tick result;
    // With 65 seconds elapsed, 835 remain and the caption reads 13 : 55, while zamanText puts the
    // seconds first as 05 : 01.
    result.timerCaption =
        twoDigits((ExamSeconds - n) / 60) + QStringLiteral(" : ") + twoDigits((ExamSeconds - n) % 60);
    result.zamanText = twoDigits(n % 60) + QStringLiteral(" : ") + twoDigits(n / 60);
    // This is true at 0 and at every multiple of 900 seconds.
    result.timeIsUp = n % ExamSeconds == 0;
    return result;
}

QString filterAlnum(const QString &text)
{
    QString result;
    // Only ASCII digits and Latin letters survive; Persian digits are dropped.
    for (const QChar c : text.trimmed().toUpper()) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
            (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))) {
            result.append(c);
        }
    }
    return result;
}

} // namespace azmoon
