#pragma once

#include <QString>

namespace store {

// The program's two settings, kept in the one row of tblTanzimat: whether the music plays and
// whether the exam clock is shown. Every read and write of them goes through here, and every
// failure comes back the same way: false with the engine's reason, for the caller to tell.
class Settings
{
public:
    bool music = false;
    bool clockShown = false;

    // Reads both settings of the settings row. False, with the reason, when the table cannot be
    // read or holds no row; the values are then left as they were.
    bool read(QString *error);

    // Stores one setting at once, leaving the other as it is.
    static bool storeMusic(bool on, QString *error);
    static bool storeClockShown(bool on, QString *error);
};

} // namespace store
