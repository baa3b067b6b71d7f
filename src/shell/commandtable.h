#pragma once

#include <QString>
#include <QVector>

#include <functional>

class MainWindow;

// What a command does to the main window; empty for a title that only opens its menu.
using CommandHandler = std::function<void(MainWindow &)>;

// One item of the menu bar: a command of a menu, or a title that is a command itself. An item
// without a name is a separator line.
struct Command
{
    QString name;
    QString caption;
    QString shortcut;       // portable text, empty for none
    bool checked = false;   // carries a check mark in the design
    CommandHandler handler; // runs when the learner chooses the item
};

struct MenuTitle
{
    Command title;          // the title's own handler runs only when it has no items
    QVector<Command> items; // empty: a command title without a submenu, unless it lists windows
    bool listsWindows = false;
};

// The main window's caption and its menu bar, right to left: titles in order from the right
// edge, items from the top. The one table of every command's name, caption, shortcut and handler.
const QString &mainWindowCaption();
const QVector<MenuTitle> &commandTable();
