/*
 * Returns the fixed Persian messages that the main window and start-up show when a setting, a
 * record or a help page cannot be stored, read or opened. Each function builds a new QString on
 * every call. Only pageNotOpened takes an argument: the page's file path.
 */
#pragma once

#include <QString>

// The main window's and start-up's own texts.
namespace shelltexts {

inline QString musicSettingNotStored()
{
    // The two sentences are joined with a line break, so the message shows the cause and its
    // consequence on separate lines.
    return QStringLiteral(
               "تنظیم موسیقی ذخیره نشد؛ شاید پرونده‌ی داده‌ها فقط‌خواندنی باشد.") +
           u'\n' +
           QStringLiteral(
               "این تغییر تنها تا بستن برنامه برقرار می‌ماند.");
}
inline QString clockSettingNotStored()
{
    return QStringLiteral("تنظیم نمایش تایمر در پایگاه داده ذخیره نشد؛ فقط تا پایان همین اجرا برقرار "
                          "می‌ماند.");
}
// Whole sentences, one line each, as the formatter cannot measure Persian text.
// clang-format off
inline QString mistakesTitle()
{
    return QStringLiteral("اشتباهات من");
}
inline QString noMistakes()
{
    // The text also tells the learner when a question appears in this list: it is answered
    // wrongly, and it stays until it is answered correctly twice in a row.
    return QStringLiteral("اشتباهی برای مرور ندارید: هر سؤالی که نادرست پاسخ دهید، تا دو بار پشت سر هم درست پاسخش ندهید، اینجا می‌آید.");
}
inline QString mistakesNotRead()
{
    return QStringLiteral("اشتباهات شما از پایگاه داده خوانده نشد.");
}
inline QString examRecordNotRead()
{
    return QStringLiteral("پرسش‌ها و پاسخ‌های این آزمون از پایگاه داده خوانده نشد.");
}
inline QString recordNotStored()
{
    // The message reassures the learner that practice and exams go on and that exam results are
    // not lost.
    return QStringLiteral("پاسخ‌های شما در پایگاه داده ذخیره نشد (پایگاه داده فقط‌خواندنی، قفل یا پر است)؛ تمرین و آزمون مانند پیش ادامه دارد و نتیجه آزمون‌ها از دست نمی‌رود.");
}
inline QString practiceFeedbackNotStored()
{
    return QStringLiteral("تنظیم نمایش درستی پاسخ در پایگاه داده ذخیره نشد؛ فقط تا پایان همین اجرا برقرار می‌ماند.");
}
// clang-format on
inline QString readAloudSettingNotStored()
{
    return QStringLiteral("تنظیم خواندن با صدا در پایگاه داده ذخیره نشد؛ فقط تا پایان همین اجرا برقرار "
                          "می‌ماند.");
}
// A help page that no program on the desktop could open.
inline QString pageNotOpened(const QString &path)
{
    // %1 is replaced by the path exactly as given, on a line of its own, so the learner can copy
    // it into a browser.
    return QStringLiteral(
               "برنامه‌ای برای باز کردن این صفحه پیدا نشد. می‌توانید آن را با یک مرورگر وب "
               "باز "
               "کنید؛ پرونده صفحه اینجاست:\n%1")
        .arg(path);
}

} // namespace shelltexts
