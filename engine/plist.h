#pragma once
// Property lists: the top-level dictionary of an XML plist, flat (what particle files hold).
// <real> and <integer> both read as numbers; <string>, <true/> and <false/> are kept too.
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace engine {

using PlistValue = std::variant<double, std::string, bool>;

class Plist {
  public:
    // Null with `error` set when the file is missing or not a plist with a dictionary.
    static std::optional<Plist> load(const std::string& path, std::string& error);
    static std::optional<Plist> parse(const std::string& xml, std::string& error);

    bool has(const std::string& key) const { return values_.count(key) != 0; }
    // A number, or `fallback` when the key is absent or not a number (a numeric string also counts).
    double number(const std::string& key, double fallback = 0) const;
    std::string string(const std::string& key, const std::string& fallback = "") const;
    size_t size() const { return values_.size(); }
    void set(const std::string& key, PlistValue v) { values_[key] = std::move(v); }

  private:
    std::map<std::string, PlistValue> values_;
};

} // namespace engine
