#pragma once
// The stored settings: integer and boolean values by key. Every write is reported to recorder().
// A key holding a value of another type reads as the default and is kept until the game writes it.
#include <chrono>
#include <memory>
#include <string>
#include <sys/types.h>

struct stat;

namespace engine {

class Settings {
  public:
    virtual ~Settings() = default;

    virtual int getInt(const std::string& key, int def = 0) const = 0;
    virtual bool getBool(const std::string& key, bool def = false) const = 0;
    void setInt(const std::string& key, int value);
    void setBool(const std::string& key, bool value);

  protected:
    virtual void storeInt(const std::string& key, int value) = 0;
    virtual void storeBool(const std::string& key, bool value) = 0;
};

// Kept in memory only (headless runs without a settings file, tests).
class MemorySettings : public Settings {
  public:
    MemorySettings();
    ~MemorySettings() override;

    int getInt(const std::string& key, int def = 0) const override;
    bool getBool(const std::string& key, bool def = false) const override;

  protected:
    void storeInt(const std::string& key, int value) override;
    void storeBool(const std::string& key, bool value) override;

    struct Document; // the JSON object, keys the game does not know included
    std::unique_ptr<Document> doc_;
};

// A JSON object file. Each write replaces the file atomically and durably through a temporary file of
// its own, so a crash, a reader or another game on the same file only ever sees a whole file; writers
// take turns (a SettingsLock), and each write changes only its own key in what another game wrote
// meanwhile; a turn not had within a short time (another game of this user's stopped while writing)
// makes the game play with its values in memory, saying so once. A settings path that is a link is
// written through to its target, as FileTarget finds it. What the store cannot use is never lost:
// - a file that is not valid JSON, not an object or over 1 MiB is moved aside and the store starts
//   from defaults;
// - a value that cannot be read, or is nested or sized beyond anything the game writes, takes its
//   default while every other value is kept; the original file is kept aside once;
// - a folder, device or pipe at the path, a file that may not be read, or a link another user made in a
//   folder everyone may write, is never touched: the game plays with its values in memory.
class FileSettings : public MemorySettings {
  public:
    explicit FileSettings(std::string path);
    const std::string& path() const { return path_; }

  protected:
    void storeInt(const std::string& key, int value) override;
    void storeBool(const std::string& key, bool value) override;

  private:
    struct FileStamp {
        dev_t dev = 0;
        ino_t ino = 0;
        off_t size = 0;
        time_t sec = 0;
        long nsec = 0;
        bool operator==(const FileStamp&) const = default;
    };
    static FileStamp stampOf(const struct stat& st);
    struct Reading;
    Reading read() const;
    void adopt(Reading r);
    void save(const std::string& key);
    void writeDocument();

    void lockedOut();

    std::string path_;
    FileStamp stamp_;      // the file as this store last read or wrote it
    bool writable_ = true; // false when the path must not be replaced
};

// A lock on one settings file that only this user can take: a file named after the settings file in
// a folder of the user's own that no other user may write ($XDG_RUNTIME_DIR/toyphone, else
// toyphone-UID in $TMPDIR or /tmp, made 0700), so no other user can take it, hold it or make it look
// taken. Released however the process ends; its file goes when it is let go.
class SettingsLock {
  public:
    enum class Kind { Window, Write }; // one window a file; writers taking turns
    enum class State {
        Held,
        Busy,   // another process of this user's held it all the time waited
        NoPlace // no folder of the user's own, or no locks there: nothing to take turns by
    };
    SettingsLock(const std::string& settingsPath, Kind kind, std::chrono::milliseconds wait);
    ~SettingsLock();
    SettingsLock(const SettingsLock&) = delete;
    SettingsLock& operator=(const SettingsLock&) = delete;
    State state() const { return state_; }

  private:
    int folder_ = -1, fd_ = -1;
    std::string name_;
    State state_ = State::NoPlace;
};

// One window at a time on one settings file: held() while this object lives, unless another
// process of this user's already holds the same file. Released however the process ends.
class SettingsClaim {
  public:
    explicit SettingsClaim(const std::string& path);
    bool held() const { return lock_.state() != SettingsLock::State::Busy; } // no place: play, not refuse

  private:
    SettingsLock lock_;
};

// $XDG_DATA_HOME/toyphone/settings.json, else ~/.local/share/toyphone/settings.json.
std::string defaultSettingsPath();

Settings& settings();
void setSettings(Settings* s); // not owned; null restores an empty in-memory store

} // namespace engine
