#pragma once

#include <QColor>
#include <QPalette>

// The program's own colours, shared by every window.
namespace palette {

inline constexpr QColor WindowBackground{0xA3, 0xC1, 0xE0}; // the child windows' light blue
inline constexpr QColor Button{0xFF, 0xE0, 0xC0};           // the navigation buttons
inline constexpr QColor ButtonBorder{0xB0, 0x90, 0x70};
inline constexpr QColor CaptionBackground{0x00, 0x80, 0x00}; // titles and page counters
inline constexpr QColor CaptionText{0xFF, 0xFF, 0xFF};
inline constexpr QColor QuestionNumber{0x35, 0x62, 0x46};
inline constexpr QColor ChoiceText{0x00, 0x00, 0x80};
inline constexpr QColor VerdictText{0xC0, 0x00, 0x00};
inline constexpr QColor MarkBorder{0x40, 0x40, 0x40};
inline constexpr QColor RightAnswer{0x00, 0x80, 0x00};
inline constexpr QColor ExplanationBackground{0xF4, 0xF8, 0xFC};
inline constexpr QColor GuideTitle{0xC0, 0xFF, 0xC0};
inline constexpr QColor ResultsGrid{0xC0, 0xFF, 0xC0};
// The frame about a button row carries the system colour of an inactive title bar.
inline constexpr QColor InactiveTitleBar{0x7A, 0x96, 0xDF};
// The text the design's system colours give on the program's own fixed backgrounds. A control
// whose background is fixed fixes its text colour too, so no desktop theme (a dark one with light
// text) can leave it unreadable.
inline constexpr QColor SystemText{0x00, 0x00, 0x00};

// "#RRGGBB", for style sheets.
inline QString css(const QColor &colour)
{
    return colour.name(QColor::HexRgb).toUpper();
}

// Fixes the background of a widget's background role and every text colour drawn on it (the
// control's own text, a button's caption, a check box's label); the other roles keep the theme's.
inline void fixColours(QPalette &palette, QPalette::ColorRole backgroundRole, const QColor &background,
                       const QColor &text)
{
    palette.setColor(backgroundRole, background);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::ButtonText, text);
    }
}

} // namespace palette
