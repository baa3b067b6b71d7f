/*
 * Turns the stored answer and exam histories into what the learner's record shows: the questions
 * to drill again, progress per topic over a fixed list of practice topics, and one point per past
 * exam. The pure functions take the histories as given and never touch storage. readProgress and
 * readMistakeDrill load the histories from the store and pass them to those functions. Two helpers
 * format text for display: one turns Western digits into Persian ones, and the other turns a
 * moment into a solar Hijri date and time.
 */
#include "learnerrecord.h"

#include <QCalendar>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace record {

// Walks the history in order and keeps, for each question, whether it is in the drill. A wrong
// mark puts it in, and two right marks in a row take it out. For example, Wrong, Right, Shown,
// Right leaves the question in, because the shown answer resets the count. The result is sorted by
// each question's latest mistake, oldest first.
QVector<int> mistakeDrill(const QVector<store::AnswerRow> &history)
{
    struct State
    {
        bool inDrill = false;
        int rightInARow = 0;
        int latestMistake = 0; // index in the history
    };
    QHash<int, State> states;
    for (int i = 0; i < history.size(); ++i) {
        const store::AnswerRow &answer = history.at(i);
        State &state = states[answer.questionId];
        switch (answer.outcome) {
        case store::AnswerOutcome::Wrong:
            state.inDrill = true;
            state.rightInARow = 0;
            state.latestMistake = i;
            break;
        case store::AnswerOutcome::Right:
            // The count rises only while the question is in the drill, so right marks made before
            // any mistake earn nothing toward leaving the drill later.
            if (state.inDrill && ++state.rightInARow == 2) {
                state.inDrill = false;
            }
            break;
        case store::AnswerOutcome::Shown:
            state.rightInARow = 0;
            break;
        }
    }
    QVector<QPair<int, int>> drill; // latest mistake, question
    for (auto it = states.cbegin(); it != states.cend(); ++it) {
        if (it->inDrill) {
            drill.append({it->latestMistake, it.key()});
        }
    }
    // The pairs sort by mistake index first, and those indices are all distinct, so the order
    // never depends on the hash's iteration order.
    std::sort(drill.begin(), drill.end());
    QVector<int> ids;
    for (const auto &[mistake, id] : drill) {
        ids.append(id);
    }
    return ids;
}

const QVector<Topic> &practiceTopics()
{
    static const QVector<Topic> topics{
        {QStringLiteral("Hooshyari"), QStringLiteral("هوشياري")},
        {QStringLiteral("Hedayat"), QStringLiteral("هدايت و كنترل وسيله نقليه")},
        {QStringLiteral("Barkhord"), QStringLiteral("برخورد و واكنش")},
        {QStringLiteral("Khatarat"), QStringLiteral("آگاهي از خطرات")},
        {QStringLiteral("Aberin"), QStringLiteral("عابرين پياده")},
        {QStringLiteral("Rah"), QStringLiteral("مقررات راه و آزادراه")},
        {QStringLiteral("Tablo"), QStringLiteral("علائم راهنمايي و رانندگي")},
        {QStringLiteral("Tasadofat"), QStringLiteral("تصادفات")},
        {QStringLiteral("Bar"), QStringLiteral("بار و نحوه بارگيري")},
        {QStringLiteral("HagheTaghaddom"), QStringLiteral("حق تقدم")},
    };
    return topics;
}

QVector<TopicProgress> topicProgress(const QVector<store::AnswerRow> &history,
                                     const QHash<int, QString> &topicOfQuestion, const QVector<Topic> &topics)
{
    QHash<QString, int> index; // topics compare without regard to letter case, as the bank's column
    QVector<TopicProgress> progress;
    for (const Topic &topic : topics) {
        index.insert(topic.topic.toLower(), int(progress.size()));
        progress.append({topic, 0, 0, 0});
    }
    // The totals count each question whose topic matches a listed topic. Questions in other topics
    // are left out of every count.
    for (auto it = topicOfQuestion.cbegin(); it != topicOfQuestion.cend(); ++it) {
        const int at = index.value(it->toLower(), -1);
        if (at >= 0) {
            ++progress[at].total;
        }
    }
    QHash<int, bool> latestMarkRight;
    QSet<int> seen;
    for (const store::AnswerRow &answer : history) {
        seen.insert(answer.questionId);
        if (answer.outcome != store::AnswerOutcome::Shown) {
            latestMarkRight.insert(answer.questionId, answer.outcome == store::AnswerOutcome::Right);
        }
    }
    for (const int id : std::as_const(seen)) {
        const int at = index.value(topicOfQuestion.value(id).toLower(), -1);
        if (at < 0) {
            continue;
        }
        ++progress[at].seen;
        // Only right and wrong marks decide the last try. A question that was only shown still
        // counts as seen, but value() gives false for it, so it never counts as right.
        if (latestMarkRight.value(id)) {
            ++progress[at].rightAtLastTry;
        }
    }
    return progress;
}

QVector<ExamPoint> examPoints(const QVector<store::ExamHistoryEntry> &history)
{
    QVector<ExamPoint> points;
    for (const store::ExamHistoryEntry &entry : history) {
        const int errors = entry.wrong + entry.unanswered;
        // An exam counts as passed when its wrong and unanswered questions together stay within
        // PassErrors.
        points.append({entry.resultId, errors, errors <= PassErrors, entry.graded});
    }
    return points;
}

bool readProgress(Progress *progress, QString *error)
{
    QVector<store::AnswerRow> history;
    QHash<int, QString> topics;
    QVector<store::ExamHistoryEntry> exams;
    // The reads stop at the first one that fails, and in that case progress is left untouched.
    if (!store::readAnswerHistory(&history, error) || !store::readQuestionTopics(&topics, error) ||
        !store::readExamHistory(&exams, error)) {
        return false;
    }
    progress->topics = topicProgress(history, topics, practiceTopics());
    progress->exams = examPoints(exams);
    return true;
}

bool readMistakeDrill(QVector<int> *ids, QString *error)
{
    QVector<store::AnswerRow> history;
    // On failure, ids keeps whatever it held before.
    if (!store::readAnswerHistory(&history, error)) {
        return false;
    }
    *ids = mistakeDrill(history);
    return true;
}

QString persianDigits(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        if (c >= u'0' && c <= u'9') {
            // Each digit keeps its offset from zero, so "15" becomes ۱۵.
            c = QChar(u'۰' + (c.unicode() - u'0'));
        }
    }
    return result;
}

QString persianDateTime(const QDateTime &moment)
{
    // An invalid moment gives an empty string.
    if (!moment.isValid()) {
        return {};
    }
    const QDateTime local = moment.toLocalTime();
    const QCalendar solarHijri(QCalendar::System::Jalali);
    const QCalendar::YearMonthDay day = solarHijri.partsFromDate(local.date());
    // Month and day are padded to two digits, so month 3 reads 03. The whole string, time
    // included, then gets Persian digits.
    return persianDigits(QStringLiteral("%1/%2/%3 %4")
                             .arg(day.year)
                             .arg(day.month, 2, 10, QLatin1Char('0'))
                             .arg(day.day, 2, 10, QLatin1Char('0'))
                             .arg(local.time().toString(QStringLiteral("HH:mm"))));
}

} // namespace record
