// Key=value parameters of a catalogue entry ("f=440,dur=0.3,wave=sine"), with typed look-ups and
// defaults so a recipe reads what it needs and a missing key never fails.
#pragma once

#include <map>
#include <string>

class Params {
  public:
    Params() = default;
    // "-" or an empty string gives no parameters; a malformed item sets error().
    static Params parse(const std::string& text);

    bool has(const std::string& key) const { return values_.count(key) != 0; }
    double number(const std::string& key, double fallback) const;
    std::string text(const std::string& key, const std::string& fallback) const;
    const std::map<std::string, std::string>& all() const { return values_; }
    const std::string& error() const { return error_; }

  private:
    std::map<std::string, std::string> values_;
    std::string error_;
};
