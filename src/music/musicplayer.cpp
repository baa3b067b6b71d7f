#include "musicplayer.h"

#include "platform/mediacommands.h"
#include "platform/shortpath.h"
#include "platform/systemdirectory.h"

#include <QFileInfo>

namespace mdlMusic {

namespace {
CommandSender &commandSender()
{
    static CommandSender sender;
    return sender;
}

// Results are not used: the module goes on whatever a command answers.
int send(const QString &command)
{
    if (commandSender()) {
        return commandSender()(command);
    }
    return platform::sendMediaCommand(command);
}

// A directory search for exactly this path that only ordinary files match: folders and hidden
// files do not.
bool musicFileExists(const QString &path)
{
    const QFileInfo file(path);
    return file.isFile() && !file.isHidden();
}
} // namespace

QString musicFilePath()
{
    return platform::programDirectory() + QStringLiteral("/Music.mp3");
}

void playMusic()
{
    const QString path = musicFilePath();
    if (!musicFileExists(path)) {
        return;
    }
    const QString shortPath = platform::shortPathName(path);
    const QString open =
        (QStringLiteral("open ") + shortPath + QStringLiteral(" type MPEGVideo Alias MP3Play"))
            .left(CommandBufferLength);
    if (send(open) != 0) {
        stopMusic();
        return;
    }
    send(QStringLiteral("play MP3Play"));
}

void pauseMusic()
{
    send(QStringLiteral("pause MP3Play"));
}

void resumeMusic()
{
    send(QStringLiteral("resume MP3Play"));
}

void stopMusic()
{
    send(QStringLiteral("stop MP3Play"));
    send(QStringLiteral("close MP3Play"));
}

void setCommandSender(CommandSender sender)
{
    commandSender() = std::move(sender);
}

} // namespace mdlMusic
