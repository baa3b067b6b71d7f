#include "synthesis.h"

#include <espeak-ng/speak_lib.h>

#include <QStringList>

namespace speech {

namespace {
struct Collector
{
    QByteArray *samples;
    const std::atomic_bool *cancel;
    bool cancelled = false;
};

int collect(short *wave, int count, espeak_EVENT *events)
{
    auto *collector = static_cast<Collector *>(events->user_data);
    if (collector->cancel->load()) {
        collector->cancelled = true;
        return 1; // stops the synthesis
    }
    if (wave && count > 0) {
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
            espeak_SetSynthCallback(&collect);
        }
    }
    *error = failure;
    return rate;
}
} // namespace

QString spokenForm(const QString &text)
{
    // Each line is a sentence of its own (a title, a choice): the voice pauses after it.
    static const QString sentenceEnds = QStringLiteral(".!?:\u061F\u061B\u060C\u06D4");
    QStringList sentences;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        QString sentence = line.simplified();
        if (sentence.isEmpty()) {
            continue;
        }
        if (!sentenceEnds.contains(sentence.back())) {
            sentence += QLatin1Char('.');
        }
        sentences.append(sentence);
    }
    QString spelled = sentences.join(QLatin1Char(' '));
    spelled.replace(QChar(0x064A), QChar(0x06CC)); // Arabic yeh
    spelled.replace(QChar(0x0649), QChar(0x06CC)); // alef maksura
    spelled.replace(QChar(0x0643), QChar(0x06A9)); // Arabic kaf
    return spelled;
}

Speech synthesize(const QString &text, const std::atomic_bool &cancel)
{
    Speech speech;
    speech.sampleRate = initialisedRate(&speech.error);
    if (speech.sampleRate == 0) {
        return speech;
    }
    const QByteArray utf8 = spokenForm(text).toUtf8();
    Collector collector{&speech.samples, &cancel};
    const espeak_ERROR result = espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0,
                                             espeakCHARS_UTF8, nullptr, &collector);
    speech.cancelled = collector.cancelled;
    if (result != EE_OK && !speech.cancelled) {
        speech.error = QStringLiteral("speech synthesis failed (%1)").arg(int(result));
    }
    return speech;
}

} // namespace speech
