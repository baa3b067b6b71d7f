#pragma once

#include <QString>

#include <atomic>
#include <memory>

// The player behind the media commands. It lives in a module of its own (zelvar_media), which
// the command layer loads on its media thread when the first file is opened: the media system's
// libraries are then neither loaded nor set up before the program's first frame.
namespace platform {

// What the media thread tells the application's thread about a device, without waiting.
struct DeviceHealth
{
    std::atomic<bool> failed{false}; // the media system gave up on the file or a command
    std::atomic<bool> ended{false};  // the last play ran to the end of the file
};

// One open device; created, used and deleted on the media thread only. Commands that come while
// the file still loads are kept and carried out once it has loaded.
class MediaBackend
{
public:
    virtual ~MediaBackend() = default;
    virtual void play() = 0;   // from the beginning, once
    virtual void pause() = 0;  // a playing device
    virtual void resume() = 0; // a paused device
    virtual void stop() = 0;
    virtual qint64 position() = 0;
    // Waits, within the bound, until the file has loaded.
    virtual qint64 length(int timeoutMs) = 0;
};

// The module's one entry point: a device that starts loading the file at once.
using CreateMediaBackend = MediaBackend *(*)(const QString &path, std::shared_ptr<DeviceHealth> health);
inline constexpr auto CreateMediaBackendSymbol = "zelvarCreateMediaBackend";
// The module's file name, in <program>/../lib/zelvar/modules.
inline constexpr auto MediaModuleName = "libzelvar_media.so";

} // namespace platform
