#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// One run of a built or unpacked program in a process of its own, on the offscreen platform, with
// the learner folder and the socket folder the test gives it. What the program logs is collected,
// with the report of its first painted frame switched on.
class ProgramRun
{
public:
    ProgramRun(const QString &executable, const QString &dataHome, const QString &runtimeDir);
    ~ProgramRun();

    void start(const QStringList &arguments = {});
    // Waits until the main window has been painted once; false when the program ended or the
    // time ran out first.
    bool waitForFirstFrame(int timeoutMs = 60000);
    bool waitForExit(int timeoutMs = 30000);
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    // Ends the program as a crash would, leaving its lock and socket behind.
    void kill();

    QString log();
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
    QString m_log;
};
