#include "mediacommands.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QMediaPlayer>
#include <QPointer>
#include <QTimer>
#include <QUrl>

Q_LOGGING_CATEGORY(lcMedia, "zelvar.media")

namespace platform {

namespace {

// One open device: a player with its own sound output.
class MediaDevice : public QObject
{
public:
    explicit MediaDevice(QObject *parent) : QObject(parent), m_player(this), m_output(this)
    {
        m_player.setAudioOutput(&m_output);
    }

    QMediaPlayer &player() { return m_player; }

    // Sets the source and waits, within the bound, until the media system has either loaded it
    // or given up on it. True only for media that loaded without an error.
    bool load(const QString &path)
    {
        m_player.setSource(QUrl::fromLocalFile(path));
        if (!settled()) {
            QEventLoop loop;
            connect(&m_player, &QMediaPlayer::mediaStatusChanged, &loop, [this, &loop] {
                if (settled()) {
                    loop.quit();
                }
            });
            connect(&m_player, &QMediaPlayer::errorOccurred, &loop, &QEventLoop::quit);
            QTimer::singleShot(MediaLoadTimeoutMs, &loop, &QEventLoop::quit);
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
        return healthy() && m_player.mediaStatus() != QMediaPlayer::LoadingMedia &&
               m_player.mediaStatus() != QMediaPlayer::NoMedia;
    }

    // After an error the playback state may still read Playing; the status and the error tell.
    bool healthy() const
    {
        return m_player.error() == QMediaPlayer::NoError &&
               m_player.mediaStatus() != QMediaPlayer::InvalidMedia;
    }

private:
    bool settled() const
    {
        const QMediaPlayer::MediaStatus status = m_player.mediaStatus();
        return m_player.error() != QMediaPlayer::NoError || status == QMediaPlayer::LoadedMedia ||
               status == QMediaPlayer::InvalidMedia || status == QMediaPlayer::BufferedMedia;
    }

    QMediaPlayer m_player;
    QAudioOutput m_output;
};

// The open devices by alias (lower case). It lives as a child of the application object, so every
// device is closed when the application ends.
class MediaRegistry : public QObject
{
public:
    using QObject::QObject;
    QHash<QString, MediaDevice *> devices;
};

MediaRegistry *registry()
{
    static QPointer<MediaRegistry> instance;
    if (!instance && QCoreApplication::instance()) {
        instance = new MediaRegistry(QCoreApplication::instance());
    }
    return instance;
}

int code(MediaError error)
{
    return static_cast<int>(error);
}

int openDevice(MediaRegistry *devices, const QString &arguments)
{
    static const QString typeWord = QStringLiteral(" type ");
    const qsizetype typeAt = arguments.lastIndexOf(typeWord, -1, Qt::CaseInsensitive);
    if (typeAt < 0) {
        return code(MediaError::BadParameters);
    }
    QString path = arguments.left(typeAt).trimmed();
    if (path.size() >= 2 && path.startsWith(QLatin1Char('"')) && path.endsWith(QLatin1Char('"'))) {
        path = path.mid(1, path.size() - 2);
    }
    const QStringList words =
        arguments.mid(typeAt + typeWord.size()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (path.isEmpty() || words.size() != 3 ||
        words.at(1).compare(QLatin1String("alias"), Qt::CaseInsensitive) != 0) {
        return code(MediaError::BadParameters);
    }
    if (words.at(0).compare(QLatin1String("mpegvideo"), Qt::CaseInsensitive) != 0) {
        return code(MediaError::UnsupportedType);
    }
    const QString alias = words.at(2).toLower();
    if (devices->devices.contains(alias)) {
        return code(MediaError::AliasInUse);
    }
    const QFileInfo file(path);
    if (!file.isFile()) {
        return code(MediaError::FileNotFound);
    }
    auto *device = new MediaDevice(devices);
    if (!device->load(file.absoluteFilePath())) {
        qCWarning(lcMedia) << "cannot decode" << path << device->player().errorString()
                           << device->player().mediaStatus();
        delete device;
        return code(MediaError::CannotDecode);
    }
    devices->devices.insert(alias, device);
    return code(MediaError::None);
}

int statusOf(MediaDevice *device, const QStringList &words, QString *returnText)
{
    if (words.size() != 3) {
        return code(MediaError::BadParameters);
    }
    const QString item = words.at(2).toLower();
    QString text;
    if (item == QLatin1String("mode")) {
        switch (device->player().playbackState()) {
        case QMediaPlayer::PlayingState:
            text = device->healthy() ? QStringLiteral("playing") : QStringLiteral("stopped");
            break;
        case QMediaPlayer::PausedState:
            text = QStringLiteral("paused");
            break;
        case QMediaPlayer::StoppedState:
            text = QStringLiteral("stopped");
            break;
        }
    } else if (item == QLatin1String("position")) {
        text = QString::number(device->player().position());
    } else if (item == QLatin1String("length")) {
        text = QString::number(device->player().duration());
    } else {
        return code(MediaError::BadParameters);
    }
    if (returnText) {
        *returnText = text;
    }
    return code(MediaError::None);
}

} // namespace

int sendMediaCommand(const QString &command, QString *returnText)
{
    if (returnText) {
        returnText->clear();
    }
    const QString text = command.trimmed();
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    const QString keyword = (blank < 0 ? text : text.left(blank)).toLower();
    static const QStringList known = {
        QStringLiteral("open"), QStringLiteral("play"),  QStringLiteral("pause"), QStringLiteral("resume"),
        QStringLiteral("stop"), QStringLiteral("close"), QStringLiteral("status")};
    if (!known.contains(keyword)) {
        return code(MediaError::UnknownCommand);
    }
    MediaRegistry *devices = registry();
    if (!devices) {
        return code(MediaError::DeviceUnavailable);
    }
    if (keyword == QLatin1String("open")) {
        return blank < 0 ? code(MediaError::BadParameters) : openDevice(devices, text.mid(blank + 1));
    }

    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() < 2) {
        return code(MediaError::BadParameters);
    }
    MediaDevice *device = devices->devices.value(words.at(1).toLower());
    if (!device) {
        return code(MediaError::AliasNotOpen);
    }
    if (keyword == QLatin1String("status")) {
        return statusOf(device, words, returnText);
    }
    if (words.size() != 2) {
        return code(MediaError::BadParameters);
    }
    QMediaPlayer &player = device->player();
    if (keyword == QLatin1String("play")) {
        player.setPosition(0);
        player.play();
    } else if (keyword == QLatin1String("pause")) {
        player.pause();
    } else if (keyword == QLatin1String("resume")) {
        if (player.playbackState() == QMediaPlayer::PausedState) {
            player.play();
        }
    } else if (keyword == QLatin1String("stop")) {
        player.stop();
    } else {
        devices->devices.remove(words.at(1).toLower());
        delete device;
        return code(MediaError::None);
    }
    if (!device->healthy()) {
        qCWarning(lcMedia) << keyword << "failed:" << player.errorString();
        return code(MediaError::DeviceUnavailable);
    }
    return code(MediaError::None);
}

} // namespace platform
