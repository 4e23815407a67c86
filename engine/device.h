#pragma once
// The device: vibration and the local wall-clock time. The replay runner can pin the clock to a time
// of day that then advances with game time, so clock-showing screens replay the same way every run.
#include <ctime>
#include <mutex>
#include <optional>

namespace engine {

class Device {
  public:
    virtual ~Device() = default;

    virtual void vibrate(double seconds);
    // The local time now (today's date; with an override, its time of day); nullopt if the C library
    // cannot say.
    virtual std::optional<std::tm> localTime();

    // From game time `gameTimeNow` on, the clock reads hours:minutes:00 plus the game time since.
    void setClockOverride(int hours, int minutes, double gameTimeNow);
    void clearClockOverride();
    // The director (or host) tells the device the game time every frame.
    void setGameTime(double seconds);

  private:
    std::mutex mutex_;
    double gameTime_ = 0;
    std::optional<double> overrideStart_; // game time at which the override was set
    int overrideSeconds_ = 0;             // its time of day in seconds
};

Device& device();
void setDevice(Device* d); // not owned; null restores the process's own device

} // namespace engine
