/*
 * Reads a learner's progress record: the pass rate and readiness from the newest mocks, and the
 * weakest topics by share of wrong marks. It also looks up a topic's menu title and writes rows as
 * CSV for the instructor's export.
 */
#include "progress.h"

#include "record/learnerrecord.h"

#include <QHash>

#include <algorithm>

namespace school {

int LearnerProgress::passRatePercent() const
{
    if (recentPasses.isEmpty()) {
        return -1;
    }
    const auto passed = std::count(recentPasses.cbegin(), recentPasses.cend(), true);
    // Rounds half up in whole numbers: 2 passes of 3 gives (200 + 1) / 3 = 67, and 1 of 2 gives
    // 50.
    return int((passed * 100 + recentPasses.size() / 2) / recentPasses.size());
}

bool LearnerProgress::ready() const
{
    // recentPasses is newest first, so only its first ReadyAfter entries count: true, true, true,
    // false is ready, but false, true, true, true is not.
    return recentPasses.size() >= ReadyAfter &&
           std::all_of(recentPasses.cbegin(), recentPasses.cbegin() + ReadyAfter,
                       [](bool passed) { return passed; });
}

QVector<TopicTally> LearnerProgress::weakestTopics(int count) const
{
    QVector<TopicTally> candidates;
    for (const TopicTally &tally : topics) {
        if (tally.total >= MinimumMarks && tally.wrong > 0) {
            candidates.append(tally);
        }
    }
    // Worst share first; between equal shares the topic with more marks tells more.
    std::sort(candidates.begin(), candidates.end(), [](const TopicTally &a, const TopicTally &b) {
        // Shares compare by cross-multiplying in 64 bits, without division: 2 of 4 against 3 of 6
        // gives 12 against 12, equal, so the topic with 6 marks comes first.
        const qint64 left = qint64(a.wrong) * b.total;
        const qint64 right = qint64(b.wrong) * a.total;
        if (left != right) {
            return left > right;
        }
        return a.total != b.total ? a.total > b.total : a.topic < b.topic;
    });
    // mid() returns fewer topics when fewer qualify, and none for an empty list.
    return candidates.mid(0, count);
}

QString topicTitle(const QString &topic)
{
    // As the practice menu names the topics.
    for (const record::Topic &known : record::practiceTopics()) {
        if (known.topic.compare(topic, Qt::CaseInsensitive) == 0) {
            return known.caption;
        }
    }
    return topic;
}

QByteArray toCsv(const QVector<QStringList> &rows)
{
    QString text;
    for (const QStringList &row : rows) {
        QStringList fields;
        for (QString field : row) {
            // The apostrophe goes in before quotes are doubled, so it ends up inside the quoted
            // field.
            if (!field.isEmpty() && QStringLiteral("=+-@").contains(field.at(0))) {
                field.prepend(QLatin1Char('\''));
            }
            field.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            fields.append(QLatin1Char('"') + field + QLatin1Char('"'));
        }
        text += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    // The UTF-8 byte-order mark comes before the text, and each line ends in CR LF.
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace school
