/*
 * Reads and writes the two flags of tblTanzimat, one statement per flag, built from the column
 * name and the settings table's name. Each store updates every row of the table without a filter.
 * Read fills locals first and assigns the members only once both reads succeed.
 */
#include "settings.h"

#include "paths.h"
#include "recordset.h"
#include "tables.h"

namespace store {

namespace {
// Each setting by a statement of its own, as the program has always read them.
bool readOne(const char *column, bool *value, QString *error)
{
    const StatementRecordset setting(QStringLiteral("select %1 from %2")
                                         .arg(QLatin1String(column), QLatin1String(tables::settings().name)),
                                     connectionString());
    // A statement that ran but found no row gets a fixed message, since the engine reports no
    // error then.
    if (!setting.ok() || !setting.hasRow()) {
        *error = setting.ok() ? QStringLiteral("tblTanzimat holds no row") : setting.errorText();
        return false;
    }
    *value = toBoolean(setting.firstField());
    return true;
}

bool storeOne(const char *column, bool on, QString *error)
{
    // The stored words are the database's own Yes/No constants.
    const StatementRecordset update(QStringLiteral("update %1 set [%2]=%3")
                                        .arg(QLatin1String(tables::settings().name), QLatin1String(column),
                                             on ? QStringLiteral("True") : QStringLiteral("False")),
                                    connectionString());
    if (!update.ok()) {
        *error = update.errorText();
        return false;
    }
    return true;
}
} // namespace

bool Settings::read(QString *error)
{
    bool clock = false;
    bool playing = false;
    // Short-circuit: when the clock read fails, Music is never read, so error holds the first
    // failure.
    if (!readOne("NamayesheSaat", &clock, error) || !readOne("Music", &playing, error)) {
        return false;
    }
    // Assigned only here, so a failed read leaves both members as they were.
    clockShown = clock;
    music = playing;
    return true;
}

bool Settings::storeMusic(bool on, QString *error)
{
    return storeOne("Music", on, error);
}

bool Settings::storeClockShown(bool on, QString *error)
{
    return storeOne("NamayesheSaat", on, error);
}

} // namespace store
