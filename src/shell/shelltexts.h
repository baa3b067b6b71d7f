#pragma once

#include <QString>

// The main window's and start-up's own texts.
namespace shelltexts {

inline QString musicSettingNotStored()
{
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
inline QString readAloudSettingNotStored()
{
    return QStringLiteral("تنظیم خواندن با صدا در پایگاه داده ذخیره نشد؛ فقط تا پایان همین اجرا برقرار "
                          "می‌ماند.");
}
// A help page that no program on the desktop could open.
inline QString pageNotOpened(const QString &path)
{
    return QStringLiteral(
               "برنامه‌ای برای باز کردن این صفحه پیدا نشد. می‌توانید آن را با یک مرورگر وب "
               "باز "
               "کنید؛ پرونده صفحه اینجاست:\n%1")
        .arg(path);
}

} // namespace shelltexts
