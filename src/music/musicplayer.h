#pragma once

#include <QString>

#include <functional>

// The module mdlMusic: one background music file, "Music.mp3" in the program folder, played
// through the multimedia command strings under the alias "MP3Play". It shows nothing and reports
// nothing: every failure is absorbed here.
namespace mdlMusic {

// Opens the music file and plays it once from its beginning; without the file it does nothing,
// and when the open fails it stops and closes whatever is open under the alias.
void playMusic();
void pauseMusic();
void resumeMusic();
// Stops and closes the device, freeing the alias.
void stopMusic();

// The music file: the program folder followed by "/Music.mp3".
QString musicFilePath();

// Every command goes through the sender; tests install their own to watch or fail the commands.
// An empty sender restores platform::sendMediaCommand.
using CommandSender = std::function<int(const QString &command)>;
void setCommandSender(CommandSender sender);

inline constexpr auto Alias = "MP3Play";
// The open command is composed in a buffer of this many characters; a longer one is cut.
inline constexpr int CommandBufferLength = 255;

} // namespace mdlMusic
