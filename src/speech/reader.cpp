#include "reader.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QLoggingCategory>
#include <QMediaDevices>

Q_LOGGING_CATEGORY(lcSpeech, "zelvar.speech")

namespace speech {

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
        Q_EMIT synthesized(generation, speech);
    }
}

Reader::Reader(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<speech::Speech>();
    m_thread.setObjectName(QStringLiteral("speech"));
    m_worker = new SynthesisWorker;
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &SynthesisWorker::synthesized, this, &Reader::onSynthesized);
    m_thread.start();
}

Reader::~Reader()
{
    stop();
    m_thread.quit();
    m_thread.wait();
}

void Reader::stop()
{
    ++m_generation;
    if (m_cancel) {
        m_cancel->store(true);
    }
    if (m_sink) {
        m_sink->stop();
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
    QMetaObject::invokeMethod(m_worker,
                              [worker = m_worker, generation = m_generation, text, cancel = m_cancel] {
                                  worker->synthesize(generation, text, cancel);
                              });
}

void Reader::onSynthesized(quint64 generation, const Speech &speech)
{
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
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    if (output.isNull()) {
        return;
    }
    QAudioFormat format;
    format.setSampleRate(speech.sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!output.isFormatSupported(format)) {
        qCWarning(lcSpeech) << "the sound output does not play" << speech.sampleRate << "Hz mono";
        return;
    }
    m_sink = new QAudioSink(output, format, this);
    // The buffer goes with the sink that reads it.
    auto *buffer = new QBuffer(m_sink);
    buffer->setData(speech.samples);
    buffer->open(QIODevice::ReadOnly);
    QAudioSink *sink = m_sink;
    connect(sink, &QAudioSink::stateChanged, sink, [sink](QAudio::State state) {
        if (state == QAudio::IdleState || state == QAudio::StoppedState) {
            sink->deleteLater();
        }
    });
    sink->start(buffer);
}

} // namespace speech
