/*
 * Runs the program as a child process and follows it through its standard error. The constructor
 * fixes the environment and the read channel before start; log appends whatever has arrived to one
 * growing text, which waitForFirstFrame polls for the first-frame message. The destructor kills a
 * run still going.
 */
#include "programrun.h"

#include <QDeadlineTimer>

ProgramRun::ProgramRun(const QString &executable, const QString &dataHome, const QString &runtimeDir)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    // A platform already chosen in the caller's environment is kept; only an unset one falls back
    // to offscreen.
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM"))) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                       QStringLiteral("qt.multimedia*=false;zelvar.shell.debug=true"));
    environment.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
    m_process.setProcessEnvironment(environment);
    m_process.setProgram(executable);
    m_process.setReadChannel(QProcess::StandardError);
}

ProgramRun::~ProgramRun()
{
    kill();
}

void ProgramRun::start(const QStringList &arguments)
{
    m_process.setArguments(arguments);
    m_process.start();
}

bool ProgramRun::waitForFirstFrame(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!log().contains(QLatin1String("first frame painted"))) {
        // Stops when the process ends or nothing arrives before the deadline, then checks the log
        // once more for output read just before.
        if (!isRunning() || !m_process.waitForReadyRead(int(deadline.remainingTime()))) {
            return log().contains(QLatin1String("first frame painted"));
        }
    }
    return true;
}

bool ProgramRun::waitForExit(int timeoutMs)
{
    return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(timeoutMs);
}

void ProgramRun::kill()
{
    if (isRunning()) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

QString ProgramRun::log()
{
    m_log += QString::fromUtf8(m_process.readAllStandardError());
    return m_log;
}
