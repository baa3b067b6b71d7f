#pragma once

#include <QtGlobal>

class MainWindow;

// Opens the training window on one topic: codes 101 to 106 are the lessons, 107 and above the
// sign catalogues (the topic's id in tblAmoozesh is the code less 100). The window is created
// and loaded on first use and reused while it stays open.
void showAmoozesh(MainWindow &main, qint16 topicCode);
