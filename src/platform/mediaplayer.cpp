// The module zelvar_media: the media commands' devices over the media system's player.
#include "mediabackend.h"

#include <QAudioOutput>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

Q_LOGGING_CATEGORY(lcMediaPlayer, "zelvar.media")

namespace platform {

namespace {

// A player with its own sound output. Setting up the media system and loading a file take tens to
// hundreds of milliseconds, all of them here on the media thread.
class PlayerDevice : public QObject, public MediaBackend
{
public:
    // The output is a child of the player and the player a child of this device, so deleting the
    // device frees both. The signals are connected before setSource, and followStatus runs once at
    // the end, so a status reached during setSource is not missed.
    PlayerDevice(const QString &path, std::shared_ptr<DeviceHealth> health) : m_health(std::move(health))
    {
        m_player = new QMediaPlayer(this);
        m_player->setAudioOutput(new QAudioOutput(m_player));
        connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &PlayerDevice::followStatus);
        connect(m_player, &QMediaPlayer::errorOccurred, this, &PlayerDevice::fail);
        m_player->setSource(QUrl::fromLocalFile(path));
        followStatus();
    }

    // m_wanted records the request even before loading; followStatus starts playback at position 0
    // once the file has loaded.
    void play() override
    {
        m_health->ended = false;
        m_wanted = Wanted::Playing;
        if (m_loaded) {
            m_player->setPosition(0);
            m_player->play();
        }
    }

    // A pause while stopped leaves m_wanted at Stopped, so a later resume does nothing.
    void pause() override
    {
        if (m_wanted == Wanted::Playing) {
            m_wanted = Wanted::Paused;
        }
        if (m_loaded) {
            m_player->pause();
        }
    }

    // If the file is still loading, m_wanted becomes Playing, and followStatus then starts
    // playback from position 0.
    void resume() override
    {
        if (m_wanted == Wanted::Paused) {
            m_wanted = Wanted::Playing;
            if (m_loaded && m_player->playbackState() == QMediaPlayer::PausedState) {
                m_player->play();
            }
        }
    }

    void stop() override
    {
        m_wanted = Wanted::Stopped;
        if (m_loaded) {
            m_player->stop();
        }
    }

    qint64 position() override { return m_player->position(); }

    // Waits in a nested event loop until the media has loaded, the device has failed or timeoutMs
    // has passed, then returns whatever duration the player reports. After a timeout that may
    // still be zero.
    qint64 length(int timeoutMs) override
    {
        if (!m_loaded && !m_health->failed) {
            QEventLoop loop;
            connect(m_player, &QMediaPlayer::mediaStatusChanged, &loop, [this, &loop] {
                if (m_loaded || m_health->failed) {
                    loop.quit();
                }
            });
            connect(m_player, &QMediaPlayer::errorOccurred, &loop, &QEventLoop::quit);
            QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return m_player->duration();
    }

private:
    // What the commands last asked for, kept apart from whether the file has loaded yet.
    enum class Wanted
    {
        Stopped,
        Playing,
        Paused
    };

    void followStatus()
    {
        switch (m_player->mediaStatus()) {
        case QMediaPlayer::InvalidMedia:
            fail();
            break;
        case QMediaPlayer::EndOfMedia:
            m_health->ended = true;
            break;
        case QMediaPlayer::LoadedMedia:
        case QMediaPlayer::BufferedMedia:
            // Only the first loaded or buffered status counts; later buffering changes must not
            // restart playback.
            if (!m_loaded) {
                m_loaded = true;
                // A play that came while the file loaded starts now.
                if (m_wanted == Wanted::Playing) {
                    m_player->setPosition(0);
                    m_player->play();
                }
            }
            break;
        default:
            break;
        }
    }

    void fail()
    {
        // Both InvalidMedia and errorOccurred can report one failure; exchange lets only the first
        // of them log a warning.
        if (!m_health->failed.exchange(true)) {
            qCWarning(lcMediaPlayer) << "cannot play" << m_player->source() << m_player->errorString()
                                     << m_player->mediaStatus();
        }
    }

    QMediaPlayer *m_player = nullptr;
    std::shared_ptr<DeviceHealth> m_health;
    Wanted m_wanted = Wanted::Stopped;
    bool m_loaded = false;
};

} // namespace

} // namespace platform

// Resolved by name from the loaded module. The device has no parent, so the caller must delete it.
extern "C" Q_DECL_EXPORT platform::MediaBackend *
zelvarCreateMediaBackend(const QString &path, std::shared_ptr<platform::DeviceHealth> health)
{
    return new platform::PlayerDevice(path, std::move(health));
}
