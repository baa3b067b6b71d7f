/*
 * Exported from the separate output module and looked up by name. It checks that the default
 * output accepts mono 16-bit samples at the given rate, then plays them from an in-memory buffer
 * through a sink owned by the caller's object.
 */
#include "speechoutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QLoggingCategory>
#include <QMediaDevices>

Q_LOGGING_CATEGORY(lcSpeechOutput, "zelvar.speech.output")

extern "C" Q_DECL_EXPORT QObject *zelvarPlaySpeech(const QByteArray &samples, int sampleRate, QObject *owner)
{
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    if (output.isNull()) {
        return nullptr;
    }
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!output.isFormatSupported(format)) {
        qCWarning(lcSpeechOutput) << "the sound output does not play" << sampleRate << "Hz mono";
        return nullptr;
    }
    auto *sink = new QAudioSink(output, format, owner);
    // The buffer goes with the sink that reads it.
    auto *buffer = new QBuffer(sink);
    buffer->setData(samples);
    buffer->open(QIODevice::ReadOnly);
    QObject::connect(sink, &QAudioSink::stateChanged, sink, [sink](QAudio::State state) {
        // Idle means the buffer has run dry. Stopped follows a stop or an error. In either case
        // the sink and its buffer are deleted.
        if (state == QAudio::IdleState || state == QAudio::StoppedState) {
            sink->deleteLater();
        }
    });
    sink->start(buffer);
    return sink;
}
