#pragma once

#include "contentsource.h"

namespace content {

// The limits a fair question bank is held to.
inline constexpr double MaxLongestShare = 0.30;  // right answer the longest choice, or tied
inline constexpr double MinShortestShare = 0.15; // right answer strictly the shortest choice
inline constexpr int NoneOrAllRightOneIn = 4;    // a none/all choice right in one of every four
// Character 3-gram Jaccard overlap of question text plus right answer at which two questions of
// different exam bands count as the same question. A topic is written as series of variations on
// one pattern (priority orders, speed limits per road type) whose wording overlaps while the facts
// differ, so within a topic only a much closer overlap counts.
inline constexpr double NearDuplicateAcrossTopics = 0.46;
inline constexpr double NearDuplicateWithinTopic = 0.75;

struct TopicFigures
{
    QString topic;
    QString file;
    int questions = 0;
    int explained = 0;
    int longestOrTied = 0;
    int strictlyShortest = 0;

    double longestShare() const { return questions ? double(longestOrTied) / questions : 0; }
    double shortestShare() const { return questions ? double(strictlyShortest) / questions : 0; }
};

struct NearDuplicate
{
    int firstId = 0;
    int secondId = 0;
    double overlap = 0;
};

// What the bank checks found. Every broken limit is one entry of problems.
struct BankReport
{
    QVector<TopicFigures> topics; // in id order
    int noneOrAllQuestions = 0;
    int noneOrAllRight = 0;
    QVector<NearDuplicate> nearDuplicates;
    QVector<Diagnostic> problems;

    // The figures for the build log, one line each.
    QStringList figures() const;
};

// The checks of a fair bank: every question explained, no length cue per topic, none/all choices
// right often enough, no near-duplicate that one exam could draw twice.
BankReport checkBank(const QVector<Question> &questions);

// A choice's length as a reader sees it: code points, without zero-width non-joiners.
int visibleLength(const QString &text);
// A choice that answers "none of them" or "all of them".
bool isNoneOrAllChoice(const QString &text);
// The exam band (1 to 30) an id is drawn from; 0 outside every band.
int examBand(int id);
// Jaccard overlap of the character 3-grams of two texts, after folding spacing, punctuation and
// digit forms.
double trigramOverlap(const QString &first, const QString &second);

} // namespace content
