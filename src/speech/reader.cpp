/*
 * Reads texts aloud by passing each one to a worker object on the reader's own thread and playing
 * the result back on the reader's thread. read() first calls stop(), which bumps the generation,
 * raises the previous text's cancel flag and drops the current player. It then queues the
 * synthesis with a fresh flag and the new generation number. The worker's result comes back
 * through a queued signal. onSynthesized plays only the latest generation's non-empty speech and
 * reports it. Both modules are loaded lazily into function-local statics, and both loads happen on
 * the worker thread.
 */
#include "reader.h"

#include "speechoutput.h"

#include "platform/modules.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSpeech, "zelvar.speech")

namespace speech {

namespace {
// The speech output module, loaded once, on the first call (the reader's own thread makes it, so
// the GUI thread never waits for the media system's libraries); null when it cannot be.
PlaySpeech speechOutput()
{
    // A function-local static is initialised once, even with concurrent callers. A failed load is
    // logged once, and the null result is kept, so later calls never try again.
    static const PlaySpeech play = [] {
        QString error;
        const auto entry = reinterpret_cast<PlaySpeech>(
            platform::moduleEntry(QLatin1String(SpeechModuleName), PlaySpeechSymbol, &error));
        if (!entry) {
            qCWarning(lcSpeech) << "no speech output:" << error;
        }
        return entry;
    }();
    return play;
}
} // namespace

void SynthesisWorker::synthesize(quint64 generation, const QString &text,
                                 std::shared_ptr<std::atomic_bool> cancel)
{
    // A text replaced while it waited in the queue is never started.
    if (cancel->load()) {
        return;
    }
    const Speech speech = speech::synthesize(text, *cancel);
    if (!speech.error.isEmpty()) {
        qCWarning(lcSpeech) << speech.error;
    }
    if (!speech.cancelled) {
        // Loads the output module here on the worker thread, before the result reaches the reader.
        // The later call in play() on the reader's thread then only reads the stored pointer.
        speechOutput();
        // The generation goes with the speech so that the reader can drop results for texts it has
        // since replaced.
        Q_EMIT synthesized(generation, speech);
    }
}

Reader::Reader(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<speech::Speech>();
    m_thread.setObjectName(QStringLiteral("speech"));
    // The worker has no parent because a QObject with a parent cannot be moved to another thread.
    // It is deleted by the deleteLater connected below, once the thread's loop has finished.
    m_worker = new SynthesisWorker;
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    // The worker lives on another thread, so this connection is queued and onSynthesized runs on
    // the reader's thread.
    connect(m_worker, &SynthesisWorker::synthesized, this, &Reader::onSynthesized);
    m_thread.start();
}

Reader::~Reader()
{
    // Cancelling first lets a synthesis in progress give up soon, so that wait() does not block
    // until the whole text has been synthesised.
    stop();
    m_thread.quit();
    m_thread.wait();
}

void Reader::stop()
{
    // Every result that still carries an older generation is ignored from now on in onSynthesized.
    ++m_generation;
    if (m_cancel) {
        m_cancel->store(true);
    }
    if (m_sink) {
        m_sink->deleteLater();
    }
}

void Reader::read(const QString &text)
{
    stop();
    if (text.trimmed().isEmpty()) {
        return;
    }
    m_cancel = std::make_shared<std::atomic_bool>(false);
    // The worker lives on m_thread, so the functor is queued there. The generation, the text and
    // the flag are captured by value.
    QMetaObject::invokeMethod(m_worker,
                              [worker = m_worker, generation = m_generation, text, cancel = m_cancel] {
                                  worker->synthesize(generation, text, cancel);
                              });
}

void Reader::onSynthesized(quint64 generation, const Speech &speech)
{
    // For example, read("a") followed by read("b") before "a" is done moves the generation to 1
    // and then to 2, so the result tagged 1 is dropped here.
    if (generation != m_generation || speech.sampleCount() == 0) {
        return;
    }
    if (m_playbackEnabled) {
        play(speech);
    }
    Q_EMIT synthesized(speech);
}

void Reader::play(const Speech &speech)
{
    if (const PlaySpeech play = speechOutput()) {
        // The sink is a child of the reader. m_sink is a QPointer, so it turns null once the sink
        // deletes itself.
        m_sink = play(speech.samples, speech.sampleRate, this);
    }
}

} // namespace speech
