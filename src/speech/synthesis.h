#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>

namespace speech {

// Persian speech as 16-bit mono PCM samples at the synthesiser's own rate.
struct Speech
{
    QByteArray samples; // native-endian signed 16-bit
    int sampleRate = 0;
    bool cancelled = false;
    QString error; // empty when the synthesiser ran

    int sampleCount() const { return int(samples.size() / 2); }
};

// Synthesises the text with the Persian voice. Blocks for as long as synthesis takes, so it runs
// on a worker thread; it gives up soon after *cancel turns true. Only one thread may call it at a
// time: the synthesiser keeps global state.
Speech synthesize(const QString &text, const std::atomic_bool &cancel);

// The text as the Persian voice reads it best: every line a sentence that ends in a stop, and
// Arabic yeh and kaf in their Persian forms.
QString spokenForm(const QString &text);

} // namespace speech
