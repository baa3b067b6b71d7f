#pragma once

#include <QByteArray>

class QObject;

// Plays synthesised speech on the default sound output. It lives in a module of its own
// (zelvar_speechout), loaded the first time speech is ready, so the media system's libraries are
// neither loaded nor set up before the program's first frame (see platform/mediabackend.h).
namespace speech {

// Starts playing 16-bit mono samples at the rate; the player is a child of owner and deletes
// itself when done. Returns the player, or null when there is no sound output for them.
using PlaySpeech = QObject *(*)(const QByteArray &samples, int sampleRate, QObject *owner);
inline constexpr auto PlaySpeechSymbol = "zelvarPlaySpeech";
// The module's file name, in <program>/../lib/zelvar/modules.
inline constexpr auto SpeechModuleName = "libzelvar_speechout.so";

} // namespace speech
