#pragma once

#include <QString>
#include <QVector>

struct MenuItem
{
    QString name;
    QString caption;
    QString shortcut; // portable text, empty for none
    bool checked;     // carries a check mark in the design
};

struct MenuTitle
{
    QString name;
    QString caption;
    QVector<MenuItem> items; // empty: a command title without a submenu
};

// The main window's caption and its menu bar, right to left: titles in order from the right
// edge, items from the top.
const QString &mainWindowCaption();
const QVector<MenuTitle> &menuTable();
