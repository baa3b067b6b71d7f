#pragma once

#include <QString>

namespace ui {

// A window whose current content can be read aloud: the question with its choices, the lesson
// page, the sign's name. The text is what a learner would read on the screen, in reading order.
class ReadableContent
{
public:
    virtual ~ReadableContent() = default;
    virtual QString readableText() const = 0;
};

} // namespace ui
