#pragma once

#include "ui/twips.h"

#include <QDialog>

class QLabel;
class QPushButton;

// The usage guide: a small fixed window with a title, the text on using the program with the
// mouse and the keyboard and its shortcut keys, and an OK button that Enter and Esc press.
class frmRahnamayeEstefadeh : public QDialog
{
    Q_OBJECT

public:
    explicit frmRahnamayeEstefadeh(QWidget *parent = nullptr);

    // The caption of the window and of Label1.
    static QString caption();
    // The guide text of Label2: its lines joined by carriage return and line feed, ending with one.
    static QString guideText();
    static QStringList guideLines();

    QLabel *label1() const { return m_label1; }
    QLabel *label2() const { return m_label2; }
    QPushButton *command1() const { return m_command1; }

    static constexpr float ClientWidth = 7260;
    static constexpr float ClientHeight = 7380;
    static constexpr TwipsRect Label1Rect{1043, 150, 5175, 555};
    static constexpr TwipsRect Label2Rect{165, 1005, 6765, 5910};
    static constexpr TwipsRect Command1Rect{2738, 6840, 1785, 465};

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void createControls();
    void applyLayout();

    QPixmap m_background;
    QLabel *m_label1 = nullptr;
    QLabel *m_label2 = nullptr;
    QPushButton *m_command1 = nullptr;
};
