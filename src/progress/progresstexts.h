/*
 * Inline functions that each return one of the progress window's fixed Persian texts as a new
 * QString built from a literal on every call. Only topicFigures and examColumn take arguments: the
 * first fills in three numbers the caller has already formatted, and the second picks a column
 * caption by index.
 */
#pragma once

#include <QString>

// The progress window's own texts.
namespace progresstexts {

// Whole sentences, one line each, as the formatter cannot measure Persian text.
// clang-format off
inline QString windowCaption()
{
    return QStringLiteral("پیشرفت من");
}
inline QString topicsHeading()
{
    return QStringLiteral("پیشرفت در هر موضوع");
}
inline QString topicsLegend()
{
    // The two adjacent literals are joined by the compiler into a single string before
    // QStringLiteral sees it.
    return QStringLiteral("سبز: درست در آخرین پاسخ   زرد: دیده‌شده   سفید: هنوز دیده "
                          "نشده");
}
// "۱۲ دیده، ۸ درست از ۵۹"
inline QString topicFigures(const QString &seen, const QString &right, const QString &total)
{
    // The multi-argument arg fills seen, right and total into %1, %2 and %3 in one pass, so a
    // marker inside a figure is not filled again.
    return QStringLiteral("%1 دیده، %2 درست از %3").arg(seen, right, total);
}
inline QString chartTitle()
{
    return QStringLiteral("خطاهای آزمون‌ها");
}
inline QString errorsSeries()
{
    return QStringLiteral("خطاها");
}
inline QString passLineSeries()
{
    return QStringLiteral("مرز قبولی: ۳ خطا");
}
inline QString examAxis()
{
    return QStringLiteral("آزمون‌ها به ترتیب برگزاری");
}
inline QString errorsAxis()
{
    return QStringLiteral("خطا");
}
inline QString chartNotShown()
{
    return QStringLiteral("نمودار خطاهای آزمون‌ها نمایش داده نمی‌شود.");
}
inline QString examsHeading()
{
    return QStringLiteral("آزمون‌های من");
}
inline QString examsHint()
{
    return QStringLiteral("برای مرور یک آزمون، روی آن دو بار کلیک کنید یا Enter بزنید.");
}
inline QString examColumn(int column)
{
    // The column must be 0 to 3, one per caption. The exam list asks for exactly these four.
    static const char *const captions[] = {"شماره آزمون", "تاریخ", "خطا", "نتیجه"};
    return QString::fromUtf8(captions[column]);
}
inline QString noDate()
{
    // This dash fills the date column of an exam that has no valid graded time.
    return QStringLiteral("—");
}
inline QString passed()
{
    return QStringLiteral("قبول");
}
inline QString failed()
{
    return QStringLiteral("مردود");
}
inline QString noExams()
{
    return QStringLiteral("هنوز آزمونی نداده‌اید.");
}
inline QString closeButton()
{
    return QStringLiteral("بستن");
}
inline QString notRead()
{
    return QStringLiteral("پیشرفت شما از پایگاه داده خوانده نشد.");
}
inline QString examWithoutRecord()
{
    return QStringLiteral("پرسش‌ها و پاسخ‌های این آزمون نگه داشته نشده است (آزمونی از پیش از کارنامه آزمون‌ها)؛ مرور آن ممکن نیست.");
}
// clang-format on

} // namespace progresstexts
