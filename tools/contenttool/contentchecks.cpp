/*
 * Runs quality checks over a question bank and collects the results in a BankReport. checkBank
 * sorts a copy of the questions by id, then runs four passes in a fixed order: missing
 * explanations, answer-length cues per topic, how often 'none'/'all' choices are right, and
 * near-duplicate wording across exam bands. Each pass appends to the report's shared problems
 * list, so problems appear in pass order and then in id order. BankReport::figures turns the
 * counts gathered by the passes into summary lines.
 */
#include "contentchecks.h"

#include "exam/azmoon.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <climits>

namespace content {

namespace {

// Formats a 0..1 share as a percentage with one decimal, e.g. 0.1234 becomes "12.3 %".
QString percent(double share)
{
    return QString::number(100.0 * share, 'f', 1) + QStringLiteral(" %");
}

// Spacing, punctuation and the form of digits do not make two questions different.
QString foldedText(const QString &text)
{
    // Each digit of any script is rewritten as its ASCII value, so two forms of the same number
    // compare equal. Letters are lowercased, and every other character becomes a space.
    QString folded;
    folded.reserve(text.size() + 2);
    for (const QChar c : text) {
        if (c.unicode() == 0x200C) {
            continue;
        }
        if (c.isDigit()) {
            folded.append(QChar(u'0' + c.digitValue()));
        } else if (c.isLetterOrNumber() || c.isMark()) {
            folded.append(c.toLower());
        } else {
            folded.append(QLatin1Char(' '));
        }
    }
    // simplified() collapses runs of spaces, and the padding space on each side lets trigrams mark
    // word edges, e.g. "Ab, 1" becomes " ab 1 ".
    return folded.simplified().prepend(QLatin1Char(' ')).append(QLatin1Char(' '));
}

QSet<QString> trigrams(const QString &text)
{
    const QString folded = foldedText(text);
    QSet<QString> grams;
    // Empty or all-punctuation text folds to two spaces, which yields no trigrams and so an empty
    // set; " ab 1 " yields four trigrams.
    for (int i = 0; i + 3 <= folded.size(); ++i) {
        grams.insert(folded.mid(i, 3));
    }
    return grams;
}

double jaccard(const QSet<QString> &first, const QSet<QString> &second)
{
    // Two empty sets count as no overlap, not as identical, and this also avoids dividing by zero.
    if (first.isEmpty() && second.isEmpty()) {
        return 0;
    }
    int common = 0;
    for (const QString &gram : first) {
        common += second.contains(gram) ? 1 : 0;
    }
    // Intersection over union, e.g. {a,b,c} and {b,c,d} share 2 of 4 distinct grams, giving 0.5.
    return double(common) / double(first.size() + second.size() - common);
}

QString rightAnswer(const Question &question)
{
    // answer is 1-based. Any value outside 1..4 gives an empty string, which later checks treat as
    // length 0 and as not 'none'/'all'.
    return question.answer >= 1 && question.answer <= 4 ? question.choices[question.answer - 1] : QString();
}

void checkExplanations(const QVector<Question> &questions, BankReport *report)
{
    for (const Question &question : questions) {
        if (question.explanation.trimmed().isEmpty()) {
            report->problems.append({question.file, question.line,
                                     QStringLiteral("question %1 has no explanation").arg(question.id)});
        }
    }
}

void countLengthCues(const QVector<Question> &questions, BankReport *report)
{
    // Keying by each topic's smallest id makes the QMap list topics in the order they first appear
    // in the bank, whatever order the input has.
    QMap<int, TopicFigures> byFirstId;
    QHash<QString, int> firstIdOfTopic;
    for (const Question &question : questions) {
        if (!firstIdOfTopic.contains(question.topic) || question.id < firstIdOfTopic.value(question.topic)) {
            firstIdOfTopic.insert(question.topic, question.id);
        }
    }
    for (const Question &question : questions) {
        TopicFigures &figures = byFirstId[firstIdOfTopic.value(question.topic)];
        figures.topic = question.topic;
        // Overwritten on every question, so a topic's reported file is the one of its last
        // question.
        figures.file = question.file;
        ++figures.questions;
        figures.explained += question.explanation.trimmed().isEmpty() ? 0 : 1;
        // Questions with no valid answer still count toward questions and explained, but not
        // toward either length tally.
        if (question.answer < 1 || question.answer > 4) {
            continue;
        }
        const int right = visibleLength(rightAnswer(question));
        int longestOther = 0;
        int shortestOther = INT_MAX;
        for (int c = 0; c < 4; ++c) {
            if (c != question.answer - 1) {
                const int length = visibleLength(question.choices[c]);
                longestOther = qMax(longestOther, length);
                shortestOther = qMin(shortestOther, length);
            }
        }
        // Ties count as longest. For example, with the right answer 10 characters long and the
        // others 8, 10 and 5, this counts while strictlyShortest does not.
        figures.longestOrTied += right >= longestOther ? 1 : 0;
        figures.strictlyShortest += right < shortestOther ? 1 : 0;
    }
    report->topics = byFirstId.values().toVector();
    for (const TopicFigures &figures : std::as_const(report->topics)) {
        if (figures.longestShare() > MaxLongestShare) {
            report->problems.append(
                {figures.file, 1,
                 QStringLiteral("length cue: the right answer is the longest choice (or tied) in %1 of %2 "
                                "questions (%3), at most %4 allowed")
                     .arg(figures.longestOrTied)
                     .arg(figures.questions)
                     .arg(percent(figures.longestShare()), percent(MaxLongestShare))});
        }
        if (figures.shortestShare() < MinShortestShare) {
            report->problems.append(
                {figures.file, 1,
                 QStringLiteral("length cue: the right answer is the shortest choice in only %1 of %2 "
                                "questions (%3), at least %4 needed")
                     .arg(figures.strictlyShortest)
                     .arg(figures.questions)
                     .arg(percent(figures.shortestShare()), percent(MinShortestShare))});
        }
    }
}

void countNoneOrAll(const QVector<Question> &questions, BankReport *report)
{
    const Question *first = nullptr;
    QStringList neverRight;
    for (const Question &question : questions) {
        bool has = false;
        for (const QString &choice : question.choices) {
            has = has || isNoneOrAllChoice(choice);
        }
        if (!has) {
            continue;
        }
        // Because checkBank sorts by id, the problem is attached to the lowest-id question that
        // offers such a choice.
        first = first ? first : &question;
        ++report->noneOrAllQuestions;
        if (isNoneOrAllChoice(rightAnswer(question))) {
            ++report->noneOrAllRight;
        } else {
            neverRight.append(QString::number(question.id));
        }
    }
    // Multiplying avoids integer division. Under a one-in-4 rule, 2 right out of 9 fails (8 < 9),
    // while 3 right out of 9 passes.
    if (first && report->noneOrAllRight * NoneOrAllRightOneIn < report->noneOrAllQuestions) {
        report->problems.append(
            {first->file, first->line,
             QStringLiteral(
                 "a 'none'/'all' choice is right in %1 of the %2 questions that offer one; at least "
                 "one in %3 needed (wrong in: %4)")
                 .arg(report->noneOrAllRight)
                 .arg(report->noneOrAllQuestions)
                 .arg(NoneOrAllRightOneIn)
                 .arg(neverRight.join(QStringLiteral(", ")))});
    }
}

void findNearDuplicates(const QVector<Question> &questions, BankReport *report)
{
    QVector<QSet<QString>> grams;
    grams.reserve(questions.size());
    for (const Question &question : questions) {
        // The right answer's text is folded in with the question text, so two questions with the
        // same stem but different answers overlap less.
        grams.append(trigrams(question.text + QLatin1Char(' ') + rightAnswer(question)));
    }
    for (int i = 0; i < questions.size(); ++i) {
        for (int j = i + 1; j < questions.size(); ++j) {
            const Question &a = questions.at(i);
            const Question &b = questions.at(j);
            // Two ids outside every band both map to 0 and are skipped here as well.
            if (examBand(a.id) == examBand(b.id)) {
                continue; // one exam never draws both
            }
            const bool sameTopic = a.topic == b.topic;
            // Questions in the same topic are judged against their own limit, separate from the
            // limit used across topics.
            const double limit = sameTopic ? NearDuplicateWithinTopic : NearDuplicateAcrossTopics;
            const double overlap = jaccard(grams.at(i), grams.at(j));
            if (overlap < limit) {
                continue;
            }
            const Question &first = a.id < b.id ? a : b;
            const Question &second = a.id < b.id ? b : a;
            report->nearDuplicates.append({first.id, second.id, overlap});
            // The problem is reported at the higher-id question, and the message names the other
            // question's file and line.
            report->problems.append(
                {second.file, second.line,
                 QStringLiteral(
                     "questions %1 and %2 are near-duplicates in different exam bands (%3 and %4): "
                     "3-gram overlap %5, limit %6 %7 (%8:%9)")
                     .arg(first.id)
                     .arg(second.id)
                     .arg(examBand(first.id))
                     .arg(examBand(second.id))
                     .arg(overlap, 0, 'f', 3)
                     .arg(limit, 0, 'f', 2)
                     .arg(sameTopic ? QStringLiteral("within a topic") : QStringLiteral("across topics"))
                     .arg(first.file)
                     .arg(first.line)});
        }
    }
}

} // namespace

int visibleLength(const QString &text)
{
    QString visible = text.trimmed();
    visible.remove(QChar(0x200C));
    // Counts code points rather than UTF-16 units, so a character outside the BMP counts once.
    // Surrounding whitespace and U+200C do not count.
    return int(visible.toUcs4().size());
}

bool isNoneOrAllChoice(const QString &text)
{
    QString squeezed = text;
    // All spaces and U+200C are removed and U+06C0 is mapped to U+0647, so spacing variants match
    // the same opening.
    squeezed.remove(QChar(0x200C)).remove(QLatin1Char(' ')).replace(QChar(0x06C0), QChar(0x0647));
    static const QStringList openings = {
        QStringLiteral("هیچکدام"),   QStringLiteral("هیچیک"),     QStringLiteral("همهموارد"),
        QStringLiteral("همهیموارد"), QStringLiteral("همهگزینه"),  QStringLiteral("همهیگزینه"),
        QStringLiteral("هرسهمورد"),  QStringLiteral("هرسهگزینه"), QStringLiteral("هرچهارمورد"),
        QStringLiteral("تمامموارد"),
    };
    for (const QString &opening : openings) {
        // Only prefixes are matched, so a choice that continues with more words after an opening
        // still counts.
        if (squeezed.startsWith(opening)) {
            return true;
        }
    }
    return false;
}

int examBand(int id)
{
    // Band k covers ids in [AzmoonBounds[k], AzmoonBounds[k+1]). Ids below AzmoonBounds[1] or at
    // or above the last bound fall into 0.
    for (int k = 1; k + 1 < int(azmoon::AzmoonBounds.size()); ++k) {
        if (id >= azmoon::AzmoonBounds[k] && id < azmoon::AzmoonBounds[k + 1]) {
            return k;
        }
    }
    return 0;
}

double trigramOverlap(const QString &first, const QString &second)
{
    return jaccard(trigrams(first), trigrams(second));
}

QStringList BankReport::figures() const
{
    QStringList lines;
    int questions = 0;
    int explained = 0;
    for (const TopicFigures &figures : topics) {
        questions += figures.questions;
        explained += figures.explained;
        lines << QStringLiteral("%1: %2/%3 explained; right answer longest or tied %4 (at most %5), "
                                "strictly shortest %6 (at least %7)")
                     .arg(figures.topic)
                     .arg(figures.explained)
                     .arg(figures.questions)
                     .arg(percent(figures.longestShare()), percent(MaxLongestShare),
                          percent(figures.shortestShare()), percent(MinShortestShare));
    }
    // The totals are known only after the per-topic loop, so this line is prepended to put it
    // first.
    lines.prepend(QStringLiteral("explanations: %1/%2").arg(explained).arg(questions));
    lines << QStringLiteral("'none'/'all' choices: right in %1 of %2 questions (at least one in %3)")
                 .arg(noneOrAllRight)
                 .arg(noneOrAllQuestions)
                 .arg(NoneOrAllRightOneIn);
    QStringList pairs;
    for (const NearDuplicate &pair : nearDuplicates) {
        pairs << QStringLiteral("%1≈%2").arg(pair.firstId).arg(pair.secondId);
    }
    // Prints just the count when there are no pairs, otherwise the count followed by the pairs in
    // parentheses, e.g. "2 (3≈17 5≈40)".
    lines << QStringLiteral("near-duplicates across exam bands: %1%2")
                 .arg(nearDuplicates.size())
                 .arg(pairs.isEmpty() ? QString()
                                      : QStringLiteral(" (") + pairs.join(QLatin1Char(' ')) + ')');
    return lines;
}

BankReport checkBank(const QVector<Question> &questions)
{
    // Sorting a copy gives deterministic problem order, topic keys and the first 'none'/'all'
    // question, and leaves the caller's vector untouched.
    QVector<Question> ordered = questions;
    std::sort(ordered.begin(), ordered.end(),
              [](const Question &a, const Question &b) { return a.id < b.id; });
    BankReport report;
    checkExplanations(ordered, &report);
    countLengthCues(ordered, &report);
    countNoneOrAll(ordered, &report);
    findNearDuplicates(ordered, &report);
    return report;
}

} // namespace content
