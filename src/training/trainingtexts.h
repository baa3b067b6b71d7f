#pragma once

#include <QString>

// The training window's own texts.
namespace trainingtexts {

inline QString lessonCaption()
{
    return QStringLiteral("پنجره آموزش");
}
inline QString signsCaption()
{
    return QStringLiteral("پنجره تابلوها");
}
inline QString hideSignTitles()
{
    return QStringLiteral("عدم نمايش عنوان تابلوها - جهت مشاهده عنوان تابلوها كليد اف1 را فشار دهيد");
}
inline QString pageCounter(int position, int count)
{
    return QStringLiteral("صفحه ") + QString::number(position) + QStringLiteral(" از ") +
           QString::number(count);
}
// Shown in the title label when the topic has no page to show (no rows, or none could be read).
inline QString noPages()
{
    return QStringLiteral("این بخش صفحه‌ای برای نمایش ندارد");
}
inline QString pagesNotRead()
{
    return QStringLiteral("صفحه‌های این بخش خوانده نشد: ") +
           QStringLiteral("پایگاه داده برنامه باز نشد یا آسیب دیده است.");
}

// What screen readers call the page text, and a sign's picture while its name is hidden.
inline QString pageTextName()
{
    return QStringLiteral("متن صفحه");
}
inline QString hiddenSignPictureName()
{
    return QStringLiteral("تصویر تابلو");
}

} // namespace trainingtexts
