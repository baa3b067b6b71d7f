#pragma once

#include "synthesis.h"

#include <QObject>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <memory>

namespace speech {

class SynthesisWorker;

// Reads texts aloud in Persian. The text is synthesised on a worker thread of the reader's own,
// so the windows never wait for it; a new text cancels the one being synthesised or played. The
// speech is played on the default sound output; without one the reader stays silent and says
// nothing.
class Reader : public QObject
{
    Q_OBJECT

public:
    explicit Reader(QObject *parent = nullptr);
    ~Reader() override;

    // Reads the text, in place of whatever is being read. An empty text only stops.
    void read(const QString &text);
    void stop();

    // Tests hear nothing: the speech is synthesised and reported, never played.
    void setPlaybackEnabled(bool enabled) { m_playbackEnabled = enabled; }

Q_SIGNALS:
    // The speech of the latest text is ready (and starts playing when a sound output exists).
    void synthesized(const speech::Speech &speech);

private:
    void onSynthesized(quint64 generation, const speech::Speech &speech);
    void play(const Speech &speech);

    QThread m_thread;
    SynthesisWorker *m_worker = nullptr;
    std::shared_ptr<std::atomic_bool> m_cancel;
    quint64 m_generation = 0;
    bool m_playbackEnabled = true;
    QPointer<QObject> m_sink; // the player of the speech on the sound output, while it plays
};

// Lives on the reader's thread and synthesises one text at a time.
class SynthesisWorker : public QObject
{
    Q_OBJECT

public:
    void synthesize(quint64 generation, const QString &text, std::shared_ptr<std::atomic_bool> cancel);

Q_SIGNALS:
    void synthesized(quint64 generation, const speech::Speech &speech);
};

} // namespace speech

Q_DECLARE_METATYPE(speech::Speech)
