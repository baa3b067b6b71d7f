#include "synthesis.h"

#include "synthesisengine.h"

#include "platform/modules.h"

#include <QStringList>

namespace speech {

namespace {
// The synthesiser module, loaded once, on the first call (the reader's own thread makes it, so the
// GUI thread never waits for it); null when it cannot be, with the reason.
SynthesizeSpeech synthesiser(QString *error)
{
    static QString failure;
    static const SynthesizeSpeech entry = [] {
        return reinterpret_cast<SynthesizeSpeech>(
            platform::moduleEntry(QLatin1String(SynthesisModuleName), SynthesizeSpeechSymbol, &failure));
    }();
    if (!entry) {
        *error = QStringLiteral("no speech synthesiser: ") + failure;
    }
    return entry;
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
    if (const SynthesizeSpeech synthesizeWithVoice = synthesiser(&speech.error)) {
        synthesizeWithVoice(spokenForm(text).toUtf8(), cancel, &speech);
    }
    return speech;
}

} // namespace speech
