// Command-line arguments in the usual forms: "-r 75", "-r75",
// "--resolution 75", "--resolution=75"; "--" ends the options.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum : int { kExitOk = 0, kExitFailed = 1, kExitUsage = 2 };

class Args {
 public:
  Args(int argc, char** argv, int start);

  bool AtEnd() const { return pos_ >= items_.size(); }
  // True when the current argument is an option (starts with '-', not "-"
  // alone, before "--").
  bool AtOption() const;
  const std::string& Current() const { return items_[pos_]; }

  // Takes the current argument when it is one of the names (either may be null).
  bool Flag(const char* shortName, const char* longName);
  // Takes an option with a value; false when it is not this option. A missing
  // value sets `error`.
  bool Value(const char* shortName, const char* longName, std::string* value, std::string* error);
  // Takes the current argument as a positional one.
  std::string Positional();

 private:
  std::vector<std::string> items_;
  size_t pos_ = 0;
  bool optionsEnded_ = false;
  void SkipDoubleDash();
};

// A whole decimal number within [minimum, maximum].
bool ParseInteger(const std::string& text, long minimum, long maximum, long* value);
// A decimal number (e.g. "150" or "72.5") within [minimum, maximum].
bool ParseReal(const std::string& text, double minimum, double maximum, double* value);
// "WxH", "Wx" or "xH" in pixels; a missing side is 0.
bool ParseSize(const std::string& text, int* width, int* height);
// Up to eight comma-separated colours (#RRGGBB, RRGGBB or a name: white,
// black, red, green, yellow, blue, magenta, cyan); an empty item keeps the
// pen's colour. Colours come out as 0x00BBGGRR.
bool ParsePenColors(const std::string& text, uint32_t colors[8], std::string* error);
