#pragma once

#include "synthesis.h"

#include <QByteArray>

#include <atomic>

// The Persian voice's synthesiser. It lives in a module of its own (zelvar_synthesis), loaded the
// first time a text is read, on the reader's own thread: the synthesiser and the sound libraries
// it links are neither loaded nor set up before the program's first frame.
namespace speech {

// Synthesises UTF-8 text, already in its spoken form, into speech: the samples and their rate,
// or the error; it gives up soon after cancel turns true. One thread at a time.
using SynthesizeSpeech = void (*)(const QByteArray &utf8, const std::atomic_bool &cancel, Speech *speech);
inline constexpr auto SynthesizeSpeechSymbol = "zelvarSynthesizeSpeech";
// The module's file name, in <program>/../lib/zelvar/modules.
inline constexpr auto SynthesisModuleName = "libzelvar_synthesis.so";

} // namespace speech
