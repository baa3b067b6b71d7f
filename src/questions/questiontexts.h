#pragma once

#include "ui/texts.h"

#include <QString>

// The question window's own texts.
namespace questiontexts {

inline QString windowCaption()
{
    return QStringLiteral("پنجره سؤالات");
}
inline QString practiceCaption()
{
    return QStringLiteral("سؤالات");
}
inline QString practiceHeading(const QString &topicTitle)
{
    return QStringLiteral("سؤالات مربوط به ") + topicTitle;
}
inline QString examCaption()
{
    return QStringLiteral("آزمون");
}
inline QString gradeButton()
{
    return QStringLiteral("تصحيح آزمون (F2)");
}
inline QString answerButton()
{
    return QStringLiteral("مشاهده جواب (F1)");
}
inline QString questionCounter(int position, int count)
{
    return QStringLiteral("سؤال ") + QString::number(position) + QStringLiteral(" از ") +
           QString::number(count);
}
inline QString noQuestionsInTopic()
{
    return QStringLiteral("برای این موضوع سؤالی وجود ندارد.");
}
inline QString questionsNotRead()
{
    return QStringLiteral("سؤال‌ها از پایگاه داده خوانده نشد.");
}
inline QString practiceSetNotRead()
{
    return QStringLiteral(
        "سؤال‌های این موضوع از پایگاه داده خوانده نشد.");
}
inline QString examNotRead()
{
    return QStringLiteral("سؤال‌های آزمون از پایگاه داده خوانده نشد؛ آزمون آغاز "
                          "نشد.");
}
inline QString emptyBand(int band, int firstId, int lastId)
{
    return QStringLiteral("در بانک سؤال‌ها برای گروه %1 از سؤال‌های آزمون (شماره‌های %2 تا %3) "
                          "سؤالی "
                          "نیست؛ آزمون آغاز نشد.")
        .arg(band)
        .arg(firstId)
        .arg(lastId);
}
inline QString resultNotStored()
{
    return QStringLiteral("نتیجه این آزمون اکنون در پایگاه داده ذخیره نشد (پایگاه داده فقط‌خواندنی، قفل یا "
                          "پر "
                          "است). نتیجه نگه داشته شده و به محض اینکه پایگاه داده آن را بپذیرد، ذخیره "
                          "می‌شود.");
}
// Whole sentences, one line each, as the formatter cannot measure Persian text.
// clang-format off
inline QString storedExamNotRead()
{
    return QStringLiteral("سؤال‌های این آزمون از پایگاه داده خوانده نشد.");
}
inline QString storedExamQuestionsRemoved()
{
    return QStringLiteral("برخی از سؤال‌های این آزمون در به‌روزرسانی محتوا حذف شده‌اند؛ مرور آن ممکن نیست.");
}
// clang-format on
inline QString rightMarkTick()
{
    return QStringLiteral("✓");
}
inline QString timeIsUp()
{
    return QStringLiteral("زمان 15 دقيقه اي آزمون به پايان رسد");
}

} // namespace questiontexts
