#pragma once

#include <QString>

// The program's own texts that more than one window shows.
namespace texts {

// The program's title, on its message boxes.
inline QString programTitle()
{
    return QStringLiteral("نرم افزار آموزش آزمون زلوار");
}

// The navigation buttons every browsing window has, in the order of their keys.
inline QString firstButton()
{
    return QStringLiteral("|<-- اولين (Home)");
}
inline QString previousButton()
{
    return QStringLiteral("<-- قبلي (Page Up)");
}
inline QString backButton()
{
    return QStringLiteral("بازگشت (Esc)");
}
inline QString nextButton()
{
    return QStringLiteral("بعدي --> (Page Down)");
}
inline QString lastButton()
{
    return QStringLiteral("آخرين -->| (End)");
}

} // namespace texts
