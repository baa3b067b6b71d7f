#pragma once

#include <QHash>
#include <QString>

namespace store {

// The learner's own settings, beside the two of tblTanzimat: a key/value table of this program's
// own (tblTanzimateKarbar), created when a setting is first stored and kept across content
// updates like the stored results. A setting never stored reads as its default.
class LearnerSettings
{
public:
    // Whether each move reads the new question or page aloud.
    static constexpr auto ReadAloudKey = "KhandanBaSeda";
    static constexpr bool ReadAloudDefault = false;

    // Whether a mark in practice shows at once whether it is right.
    static constexpr auto PracticeFeedbackKey = "BazkhordTamrin";
    static constexpr bool PracticeFeedbackDefault = true;

    // Reads every stored setting. A database without the table yet holds only defaults. False,
    // with the reason, when the database cannot be read; the settings are then the defaults.
    bool read(QString *error);

    bool readAloud() const { return flag(QLatin1String(ReadAloudKey), ReadAloudDefault); }
    static bool storeReadAloud(bool on, QString *error);
    bool practiceFeedback() const
    {
        return flag(QLatin1String(PracticeFeedbackKey), PracticeFeedbackDefault);
    }
    static bool storePracticeFeedback(bool on, QString *error);

    // The typed values behind the named settings: a flag is stored as 1 or 0, and read as True
    // for any non-zero number.
    bool flag(const QString &key, bool fallback) const;
    QString text(const QString &key, const QString &fallback) const;
    static bool storeFlag(const QString &key, bool on, QString *error);
    static bool storeText(const QString &key, const QString &value, QString *error);

private:
    QHash<QString, QString> m_values; // by key in lower case: keys compare without letter case
};

} // namespace store
