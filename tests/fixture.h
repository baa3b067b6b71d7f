#pragma once

#include "exam/examsession.h"
#include "store/datacontrol.h"
#include "store/paths.h"

#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

class MainWindow;

// A private system folder for one test: XDG_DATA_HOME points into a temporary folder, and a small
// content database is built there from a few statements.
class Fixture
{
public:
    Fixture();
    ~Fixture();

    bool isValid() const { return m_dir.isValid(); }
    QString root() const { return m_dir.path(); }
    QString systemFolder() const;
    QString databasePath() const;

    // Creates system16 with the tables of the delivered content and one settings row.
    void createDatabase(const QVariant &music = 1, const QVariant &namayesheSaat = 1);
    // Runs statements (one each) on the fixture database; fails the test on an error.
    void exec(const QStringList &statements);
    QVariant queryValue(const QString &statement);

    // A question row with four choices "G1-<id>" ... and the given right choice and picture.
    void addQuestion(int id, const QString &topic, int gSahih, const QVariant &shekl = QVariant());
    void addQuestionRange(int first, int last, const QString &topic);
    void addPage(int topic, int page, const QString &title, const QString &text,
                 const QVariant &image = QVariant());

    // Writes a picture file into the system folder.
    void writePicture(const QString &name, const QColor &color, const QSize &size = QSize(40, 30));

private:
    QTemporaryDir m_dir;
    QByteArray m_oldDataHome;
};

// The program's main window on the fixture's database, loaded, with its draws and shuffles fixed
// to a seed so that they repeat; null, with the reason, when it does not load.
std::unique_ptr<MainWindow> loadSeededMainWindow(quint32 seed, QString *error);

// A question set shown by a data control alone, as the question window shows it.
class ControlSet : public exam::QuestionSet
{
public:
    bool bindSet(const QString &recordSource) override
    {
        control.setConnectionString(store::connectionString());
        control.setRecordSource(recordSource);
        return control.refresh();
    }
    int questionCount() const override { return control.recordCount(); }
    store::Cursor questionRows() const override { return control.clone(); }

    store::DataControl control;
};
