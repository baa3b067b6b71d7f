#pragma once

#include <QString>

namespace platform {

// Error codes of sendMediaCommand; 0 is success.
enum class MediaError : int
{
    None = 0,
    UnknownCommand = 1, // the first word is no command of this layer, or the command is empty
    BadParameters = 2,  // a command without its alias, with words it does not take, or an open without a type
    FileNotFound = 3,   // the file to open is not an ordinary file that exists
    CannotDecode = 4,   // the file exists but holds no sound the media system can play
    AliasInUse = 5,     // an open names an alias that is already open
    AliasNotOpen = 6,   // a command names an alias that no open created
    UnsupportedType = 7,  // an open names a device type other than MPEGVideo
    DeviceUnavailable = 8 // no application object, or the media system failed on a command
};

// A small multimedia command-string interface over the media system. Understood commands, with
// keywords in any case and aliases compared without regard to case:
//
//   open <path> type MPEGVideo Alias <alias>   opens one sound file under the alias; the path is
//                                             everything between "open " and the last " type ", so
//                                             it may hold blanks; optional double quotes around it
//                                             are removed. The open reads the start of the
//                                             file and fails at once when it holds no sound; the
//                                             media system then loads it on a thread of its own.
//   play <alias>      plays from the beginning, once
//   pause <alias>     pauses
//   resume <alias>    continues a paused playback
//   stop <alias>      stops; the device stays open
//   close <alias>     stops and frees the alias
//   status <alias> mode|position|length   writes "playing", "paused" or "stopped", or the position
//                                         or the length in milliseconds, into returnText
//
// At most one device is open under an alias. Returns 0 or a MediaError code. Runs on the thread of
// the application object and never waits for the media system: the devices live on a thread of
// their own, which carries out the commands in the order they were given (those that come while
// the file still loads, once it has loaded). Only the position and the length are waited for.
int sendMediaCommand(const QString &command, QString *returnText = nullptr);

// How long a question for the length waits for the media to load (milliseconds).
inline constexpr int MediaLoadTimeoutMs = 5000;

} // namespace platform
