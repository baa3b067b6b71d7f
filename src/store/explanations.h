#pragma once

#include "paths.h"

#include <QString>

#include <optional>

namespace store {

// Why a question's right answer is right, and the training page it comes from.
struct Explanation
{
    QString text;  // may be empty when only a page is named
    int topic = 0; // training topic (tblAmoozesh.id), 0 when no page is named
    int page = 0;  // page within that topic

    bool hasPage() const { return topic > 0 && page > 0; }
};

// The explanation the content gives for a question. Nothing when the question has none, when the
// learner's content predates explanations (no explanations table), or when the database cannot be
// read: a missing explanation is never an error the learner has to see.
std::optional<Explanation> readExplanation(int questionId,
                                           const QString &connectionString = store::connectionString());

} // namespace store
