#include "mediacommands.h"

#include "mediabackend.h"
#include "modules.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QPointer>
#include <QThread>

#include <functional>
#include <memory>

Q_LOGGING_CATEGORY(lcMedia, "zelvar.media")

namespace platform {

namespace {

// The media module, loaded once, on the media thread, by the first open; null when it cannot be.
CreateMediaBackend mediaModule()
{
    static const CreateMediaBackend create = [] {
        QString error;
        const auto entry = reinterpret_cast<CreateMediaBackend>(
            moduleEntry(QLatin1String(MediaModuleName), CreateMediaBackendSymbol, &error));
        if (!entry) {
            qCWarning(lcMedia) << "no media module:" << error;
        }
        return entry;
    }();
    return create;
}

// An open device's place on the media thread: its first command loads the media module and sets
// up the player; every later command reaches the player in the order it was given.
class DeviceHost : public QObject
{
public:
    explicit DeviceHost(std::shared_ptr<DeviceHealth> health) : m_health(std::move(health)) {}

    void load(const QString &path)
    {
        if (const CreateMediaBackend create = mediaModule()) {
            m_backend.reset(create(path, m_health));
        }
        if (!m_backend) {
            m_health->failed = true;
        }
    }

    // Null when the module could not be loaded.
    MediaBackend *backend() const { return m_backend.get(); }

private:
    std::shared_ptr<DeviceHealth> m_health;
    std::unique_ptr<MediaBackend> m_backend;
};

enum class Wanted
{
    Stopped,
    Playing,
    Paused
};

// An open alias as the application's thread sees it: the mode the commands asked for, and the
// device on the media thread that carries them out in the same order.
struct OpenDevice
{
    DeviceHost *device = nullptr;
    std::shared_ptr<DeviceHealth> health;
    Wanted wanted = Wanted::Stopped;
};

// The open devices by alias (lower case) and the thread they run on. It lives as a child of the
// application object, so every device is closed and the thread ended when the application ends.
class MediaRegistry : public QObject
{
public:
    explicit MediaRegistry(QCoreApplication *application) : QObject(application)
    {
        // The devices go while the application still runs: the media system uses it as it
        // closes them.
        connect(application, &QCoreApplication::aboutToQuit, this, &MediaRegistry::closeAll);
    }

    ~MediaRegistry() override { closeAll(); }

    void closeAll()
    {
        for (const OpenDevice &open : std::as_const(devices)) {
            open.device->deleteLater();
        }
        devices.clear();
        // The thread deletes them as it ends.
        if (m_thread) {
            m_thread->quit();
            m_thread->wait();
            delete m_thread;
            m_thread = nullptr;
        }
    }

    DeviceHost *create(const QString &path, const std::shared_ptr<DeviceHealth> &health)
    {
        if (!m_thread) {
            m_thread = new QThread(this);
            m_thread->setObjectName(QStringLiteral("media"));
            m_thread->start();
        }
        // Only the empty device is made here; its player is set up by its first command, there.
        auto *device = new DeviceHost(health);
        device->moveToThread(m_thread);
        onMediaThread(device, [device, path] { device->load(path); });
        return device;
    }

    template <typename Function>
    static void onMediaThread(DeviceHost *device, Function function,
                              Qt::ConnectionType type = Qt::QueuedConnection)
    {
        QMetaObject::invokeMethod(device, std::move(function), type);
    }

    QHash<QString, OpenDevice> devices;

private:
    QThread *m_thread = nullptr;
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

// The length in bytes of the MPEG audio frame whose header starts at data, or 0 when these four
// bytes are no frame header.
int mpegFrameLength(const uchar *data)
{
    static constexpr int Bitrates[2][3][15] = {
        // MPEG 1: layers I, II, III
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        // MPEG 2 and 2.5
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static constexpr int SampleRates[3] = {44100, 48000, 32000};
    if (data[0] != 0xFF || (data[1] & 0xE0) != 0xE0) {
        return 0;
    }
    const int version = (data[1] >> 3) & 3;   // 0: 2.5, 2: 2, 3: 1
    const int layerBits = (data[1] >> 1) & 3; // 1: III, 2: II, 3: I
    const int bitrateIndex = data[2] >> 4;
    const int rateIndex = (data[2] >> 2) & 3;
    if (version == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) {
        return 0;
    }
    const int layer = 3 - layerBits; // 0: I, 1: II, 2: III
    const int bitrate = Bitrates[version == 3 ? 0 : 1][layer][bitrateIndex] * 1000;
    const int sampleRate = SampleRates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    const int padding = (data[2] >> 1) & 1;
    if (layer == 0) {
        return (12 * bitrate / sampleRate + padding) * 4;
    }
    const int factor = layer == 2 && version != 3 ? 72 : 144;
    return factor * bitrate / sampleRate + padding;
}

// Whether the file begins like a sound file the media system plays: an ID3 tag, two MPEG audio
// frames in a row, or the signature of a WAVE, Ogg, FLAC or MP4 file. Reads a few kilobytes, so the
// open can refuse a file that holds no sound at once, without waiting for the media system.
bool looksLikeSound(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray head = file.read(8192);
    const auto *bytes = reinterpret_cast<const uchar *>(head.constData());
    const qsizetype size = head.size();
    if (head.startsWith("ID3") || head.startsWith("OggS") || head.startsWith("fLaC") ||
        (head.startsWith("RIFF") && head.mid(8, 4) == "WAVE") || head.mid(4, 4) == "ftyp") {
        return true;
    }
    for (qsizetype at = 0; at + 4 <= size; ++at) {
        const int length = mpegFrameLength(bytes + at);
        if (length > 4 && at + length + 4 <= size && mpegFrameLength(bytes + at + length) > 0) {
            return true;
        }
    }
    return false;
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
    if (!looksLikeSound(file.absoluteFilePath())) {
        qCWarning(lcMedia) << "cannot decode" << path;
        return code(MediaError::CannotDecode);
    }
    OpenDevice open;
    open.health = std::make_shared<DeviceHealth>();
    open.device = devices->create(file.absoluteFilePath(), open.health);
    devices->devices.insert(alias, open);
    return code(MediaError::None);
}

// Position and length are asked of the media thread and waited for: only tests and diagnostics
// ask them, never the music.
qint64 askMediaThread(DeviceHost *device, const std::function<qint64(MediaBackend &)> &question)
{
    qint64 answer = 0;
    MediaRegistry::onMediaThread(
        device,
        [device, &question, &answer] {
            if (MediaBackend *backend = device->backend()) {
                answer = question(*backend);
            }
        },
        Qt::BlockingQueuedConnection);
    return answer;
}

int statusOf(const OpenDevice &open, const QStringList &words, QString *returnText)
{
    if (words.size() != 3) {
        return code(MediaError::BadParameters);
    }
    const QString item = words.at(2).toLower();
    QString text;
    if (item == QLatin1String("mode")) {
        // A device that failed, or whose play ran to the end, has stopped.
        const bool stopped = open.health->failed || open.wanted == Wanted::Stopped ||
                             (open.wanted == Wanted::Playing && open.health->ended);
        text = stopped                         ? QStringLiteral("stopped")
               : open.wanted == Wanted::Paused ? QStringLiteral("paused")
                                               : QStringLiteral("playing");
    } else if (item == QLatin1String("position")) {
        text = QString::number(
            askMediaThread(open.device, [](MediaBackend &backend) { return backend.position(); }));
    } else if (item == QLatin1String("length")) {
        text = QString::number(askMediaThread(
            open.device, [](MediaBackend &backend) { return backend.length(MediaLoadTimeoutMs); }));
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
    const QString alias = words.at(1).toLower();
    const auto found = devices->devices.find(alias);
    if (found == devices->devices.end()) {
        return code(MediaError::AliasNotOpen);
    }
    OpenDevice &open = found.value();
    if (keyword == QLatin1String("status")) {
        return statusOf(open, words, returnText);
    }
    if (words.size() != 2) {
        return code(MediaError::BadParameters);
    }
    DeviceHost *device = open.device;
    // The command reaches the player on the media thread, after every command given before it.
    const auto forward = [device](void (MediaBackend::*command)()) {
        MediaRegistry::onMediaThread(device, [device, command] {
            if (MediaBackend *backend = device->backend()) {
                (backend->*command)();
            }
        });
    };
    if (keyword == QLatin1String("play")) {
        open.wanted = Wanted::Playing;
        open.health->ended = false;
        forward(&MediaBackend::play);
    } else if (keyword == QLatin1String("pause")) {
        if (open.wanted == Wanted::Playing) {
            open.wanted = Wanted::Paused;
        }
        forward(&MediaBackend::pause);
    } else if (keyword == QLatin1String("resume")) {
        if (open.wanted == Wanted::Paused) {
            open.wanted = Wanted::Playing;
        }
        forward(&MediaBackend::resume);
    } else if (keyword == QLatin1String("stop")) {
        open.wanted = Wanted::Stopped;
        forward(&MediaBackend::stop);
    } else {
        devices->devices.erase(found);
        device->deleteLater();
        return code(MediaError::None);
    }
    if (open.health->failed) {
        return code(MediaError::DeviceUnavailable);
    }
    return code(MediaError::None);
}

} // namespace platform
