#pragma once
// The stored settings: integer and boolean values by key. Every write is reported to recorder().
// A key holding a value of another type reads as the default and is kept until the game writes it.
#include <memory>
#include <string>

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

// A JSON object file. Each write replaces the file atomically and durably, so a crash at any moment
// leaves the old or the new file. A corrupt or unreadable file is moved aside (never overwritten or
// deleted) and the store starts from defaults.
class FileSettings : public MemorySettings {
  public:
    explicit FileSettings(std::string path);
    const std::string& path() const { return path_; }

  protected:
    void storeInt(const std::string& key, int value) override;
    void storeBool(const std::string& key, bool value) override;

  private:
    void load();
    void save();

    std::string path_;
    bool writable_ = true; // false when a bad file could not be moved aside: it must not be replaced
};

// $XDG_DATA_HOME/toyphone/settings.json, else ~/.local/share/toyphone/settings.json.
std::string defaultSettingsPath();

Settings& settings();
void setSettings(Settings* s); // not owned; null restores an empty in-memory store

} // namespace engine
