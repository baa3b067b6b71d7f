// The module zelvar_synthesis: the Persian voice over the speech synthesiser.
#include "synthesisengine.h"

#include <espeak-ng/speak_lib.h>

namespace {
// Passed to espeak as the user data of one synthesis call. It points at the caller's sample buffer
// and cancel flag, and lives on the stack only while espeak_Synth runs.
struct Collector
{
    QByteArray *samples;
    const std::atomic_bool *cancel;
    bool cancelled = false;
};

int collect(short *wave, int count, espeak_EVENT *events)
{
    // user_data is the Collector given to espeak_Synth below.
    auto *collector = static_cast<Collector *>(events->user_data);
    if (collector->cancel->load()) {
        collector->cancelled = true;
        return 1; // stops the synthesis
    }
    if (wave && count > 0) {
        // Each sample takes two bytes, so a chunk of 100 samples appends 200 bytes.
        collector->samples->append(reinterpret_cast<const char *>(wave), qsizetype(count) * 2);
    }
    return 0;
}

// The synthesiser is set up once per process, on first use, with the Persian voice.
int initialisedRate(QString *error)
{
    static int rate = 0;
    static QString failure;
    static bool tried = false;
    // tried is set first, so a failed start is never retried. Every later call returns rate 0 with
    // the same failure text.
    if (!tried) {
        tried = true;
        rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (rate <= 0) {
            failure = QStringLiteral("the speech synthesiser did not start");
            rate = 0;
        } else if (espeak_SetVoiceByName("fa") != EE_OK) {
            failure = QStringLiteral("the Persian voice is missing");
            rate = 0;
        } else {
            // The callback is set once, and from then on it receives every chunk of every
            // synthesis.
            espeak_SetSynthCallback(&collect);
        }
    }
    *error = failure;
    return rate;
}
} // namespace

extern "C" Q_DECL_EXPORT void zelvarSynthesizeSpeech(const QByteArray &utf8, const std::atomic_bool &cancel,
                                                     speech::Speech *speech)
{
    speech->sampleRate = initialisedRate(&speech->error);
    if (speech->sampleRate == 0) {
        return;
    }
    Collector collector{&speech->samples, &cancel};
    // The size + 1 covers the terminating null that QByteArray keeps after its data. In
    // synchronous mode the call returns only after the last callback.
    const espeak_ERROR result = espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0,
                                             espeakCHARS_UTF8, nullptr, &collector);
    speech->cancelled = collector.cancelled;
    // A run stopped by the cancel flag is not reported as an error.
    if (result != EE_OK && !speech->cancelled) {
        speech->error = QStringLiteral("speech synthesis failed (%1)").arg(int(result));
    }
}
