#pragma once

#include <QString>

// The main window's and start-up's own texts.
namespace shelltexts {

inline QString musicSettingNotStored()
{
    return QStringLiteral("تنظیم موسیقی ذخیره نشد؛ شاید پرونده‌ی داده‌ها "
                          "فقط‌خواندنی "
                          "باشد.") +
           u'\n' +
           QStringLiteral(
               "این تغییر تنها تا بستن برنامه برقرار می‌ماند.");
}
inline QString clockSettingNotStored()
{
    return QStringLiteral("تنظیم نمایش تایمر در پایگاه داده ذخیره نشد؛ فقط تا پایان همین اجرا برقرار "
                          "می‌ماند.");
}
inline QString contentNotUpdated(const QString &database)
{
    return QStringLiteral("محتوای تازه برنامه نصب نشد؛ برنامه با محتوای پیشین و همه نتایج و تنظیمات شما اجرا "
                          "می‌شود.\nپرونده: %1")
        .arg(database);
}
// A help page that no program on the desktop could open.
inline QString pageNotOpened(const QString &path)
{
    return QStringLiteral("برنامه‌ای برای باز کردن این صفحه پیدا نشد. می‌توانید آن را با یک مرورگر وب "
                          "باز "
                          "کنید؛ پرونده صفحه اینجاست:\n%1")
        .arg(path);
}

} // namespace shelltexts
