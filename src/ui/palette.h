#pragma once

#include <QColor>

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
inline constexpr QColor GuideTitle{0xC0, 0xFF, 0xC0};
inline constexpr QColor ResultsGrid{0xC0, 0xFF, 0xC0};
// The frame about a button row carries the system colour of an inactive title bar.
inline constexpr QColor InactiveTitleBar{0x7A, 0x96, 0xDF};

// "#RRGGBB", for style sheets.
inline QString css(const QColor &colour)
{
    return colour.name(QColor::HexRgb).toUpper();
}

} // namespace palette
