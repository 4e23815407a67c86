#include "engine/device.h"

#include "engine/recorder.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {

void Device::vibrate(double seconds) {
    recorder().vibrate(seconds);
}

void Device::setClockOverride(int hours, int minutes, double gameTimeNow) {
    std::lock_guard lock(mutex_);
    overrideStart_ = gameTimeNow;
    overrideSeconds_ = hours * 3600 + minutes * 60;
}

void Device::clearClockOverride() {
    std::lock_guard lock(mutex_);
    overrideStart_.reset();
}

void Device::setGameTime(double seconds) {
    std::lock_guard lock(mutex_);
    gameTime_ = seconds;
}

std::optional<std::tm> Device::localTime() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (now == static_cast<std::time_t>(-1) || !localtime_r(&now, &local)) return std::nullopt;

    std::lock_guard lock(mutex_);
    if (!overrideStart_) return local;
    // Build today's date at the pinned time plus the game time since, and let timegm carry the
    // seconds into minutes, hours and days; UTC arithmetic so no daylight-saving jump can interfere.
    double since = std::max(0.0, gameTime_ - *overrideStart_);
    std::tm pinned{};
    pinned.tm_year = local.tm_year;
    pinned.tm_mon = local.tm_mon;
    pinned.tm_mday = local.tm_mday;
    pinned.tm_sec = overrideSeconds_ + static_cast<int>(std::min(std::floor(since), 1e9));
    std::time_t t = timegm(&pinned);
    std::tm out{};
    if (t == static_cast<std::time_t>(-1) || !gmtime_r(&t, &out)) return std::nullopt;
    out.tm_isdst = 0;
    return out;
}

namespace {
Device processDevice;
std::atomic<Device*> currentDevice{&processDevice};
} // namespace

Device& device() {
    return *currentDevice.load(std::memory_order_acquire);
}

void setDevice(Device* d) {
    currentDevice.store(d ? d : &processDevice, std::memory_order_release);
}

} // namespace engine
