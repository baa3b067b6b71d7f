/*
 * Inline functions that return each fixed text of the question window as a new QString. Those that
 * take numbers place them either with QString::arg or by concatenation. trainingTopicName maps a
 * 1-based training-topic number to its name, which pageLink uses for the explanation's link.
 */
#pragma once

#include "ui/texts.h"

#include <QString>

#include <iterator>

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
    // The result is the same heading that showSoalat builds inline.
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
// What a screen reader says of the choice shown as the right answer.
inline QString rightAnswerDescription()
{
    return QStringLiteral("پاسخ درست");
}
inline QString questionCounter(int position, int count)
{
    // QString::number writes Western digits. For example, (3, 30) puts 3 and then 30 into the
    // sentence.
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
    return QStringLiteral(
        "سؤال‌های آزمون از پایگاه داده خوانده نشد؛ آزمون آغاز "
        "نشد.");
}
inline QString emptyBand(int band, int firstId, int lastId)
{
    // Each chained arg fills the lowest marker still open, so band, first ID and last ID go to %1,
    // %2 and %3.
    return QStringLiteral("در بانک سؤال‌ها برای گروه %1 از سؤال‌های آزمون (شماره‌های %2 تا "
                          "%3) "
                          "سؤالی "
                          "نیست؛ آزمون آغاز نشد.")
        .arg(band)
        .arg(firstId)
        .arg(lastId);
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

// Closing a running exam in which the learner has marked something.
inline QString abandonExamQuestion()
{
    // The blank line separates the warning from the question asked.
    return QStringLiteral("این آزمون هنوز تصحیح نشده است. اگر آن را رها کنید، پاسخ‌هایی که "
                          "داده‌اید "
                          "از بین می‌رود و نتیجه‌ای ذخیره نمی‌شود.\n\nآزمون را رها "
                          "می‌کنید؟");
}
inline QString abandonExam()
{
    return QStringLiteral("رها کردن آزمون");
}
inline QString keepExam()
{
    return QStringLiteral("ادامه آزمون");
}

// The verdict panel of a graded exam.
inline QString verdictCounts(int right, int wrong, int unanswered)
{
    // For example, (25, 3, 2) puts 25 right answers, 3 wrong ones and 2 unanswered into %1 to %3.
    return QStringLiteral("پاسخ درست: %1     پاسخ نادرست: %2     بی‌پاسخ: %3")
        .arg(right)
        .arg(wrong)
        .arg(unanswered);
}
inline QString verdictLinksCaption()
{
    return QStringLiteral("سؤال‌هایی که درست پاسخ داده نشد؛ با زدن شماره هر سؤال، پاسخ خود و پاسخ "
                          "درست "
                          "را ببینید:");
}
inline QString verdictNoErrors()
{
    return QStringLiteral("به همه سؤال‌ها پاسخ درست داده‌اید.");
}
inline QString verdictClose()
{
    return QStringLiteral("بازگشت به سؤال‌ها");
}
inline QString showVerdictButton()
{
    return QStringLiteral("کارنامه آزمون");
}
inline QString questionLinkTip(int question)
{
    // The question number appears as written by arg, in Western digits.
    return QStringLiteral("نمایش سؤال %1 با پاسخ شما و پاسخ درست").arg(question);
}

// The explanation under the choices.
inline QString trainingTopicName(int topic)
{
    // The literals are UTF-16 and are read with fromUtf16, one name per training topic, indexed by
    // topic - 1.
    static const char16_t *const names[] = {
        u"مدارک لازم برای گرفتن گواهینامه",
        u"انواع خط‌کشی در راه‌ها",
        u"مفهوم رنگ‌ها در علائم عبور و مرور",
        u"مفهوم شکل‌ها در علائم عبور و مرور",
        u"مفهوم علائم دست پلیس",
        u"چراغ راهنمایی",
        u"تابلوهای بازدارنده یا انتظامی",
        u"تابلوهای هشداردهنده یا اخطاری",
        u"تابلوهای آگاهی‌دهنده یا اخباری",
        u"تابلوهای محلی",
        u"راهنمای مسیر",
        u"تابلوهای مکمل",
        u"برچسب‌ها",
    };
    // There are 13 names. Topic 1 gives the first name, while 0, 14 or any negative number gives
    // an empty QString.
    return topic >= 1 && topic <= int(std::size(names)) ? QString::fromUtf16(names[topic - 1]) : QString();
}
inline QString pageLink(int topic, int page)
{
    // An unknown topic leaves the quotation marks empty. pageLink(2, 5) names the second topic and
    // page 5.
    return QStringLiteral("دیدن درس «%1»، صفحه %2").arg(trainingTopicName(topic)).arg(page);
}

} // namespace questiontexts
