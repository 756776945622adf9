/*
 * Walks the command line with one cursor: each option test either consumes the current argument or
 * leaves it for the next test. A caller loops until AtEnd, tries Flag and Value for the options it
 * knows, and takes what is left with Positional. Whatever moves the cursor also steps over the
 * "--" that ends the options. The free functions turn the texts so obtained into numbers, sizes
 * and colours, and refuse trailing characters and values out of range.
 */
#include "cli/Args.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <strings.h>

Args::Args(int argc, char** argv, int start) {
  for (int i = start; i < argc; ++i) items_.push_back(argv[i]);
  SkipDoubleDash();
}

// Swallows only the first "--"; once optionsEnded_ is set, a second one is an ordinary positional
// argument.
void Args::SkipDoubleDash() {
  if (!optionsEnded_ && pos_ < items_.size() && items_[pos_] == "--") {
    optionsEnded_ = true;
    ++pos_;
  }
}

bool Args::AtOption() const {
  return !optionsEnded_ && !AtEnd() && items_[pos_].size() > 1 && items_[pos_][0] == '-';
}

bool Args::Flag(const char* shortName, const char* longName) {
  if (!AtOption()) return false;
  const std::string& arg = items_[pos_];
  if ((shortName && arg == shortName) || (longName && arg == longName)) {
    ++pos_;
    SkipDoubleDash();
    return true;
  }
  return false;
}

// Returns true for a missing value as well, since the option was recognised, so callers must look
// at `error` before using `value`.
bool Args::Value(const char* shortName, const char* longName, std::string* value,
                 std::string* error) {
  if (!AtOption()) return false;
  const std::string& arg = items_[pos_];
  const std::string shortText = shortName ? shortName : "";
  const std::string longText = longName ? longName : "";
  bool attached = false;
  // The argument must be longer than the name, so "-r75" yields "75" here, while a bare "-r" falls
  // through and takes the next argument.
  if (!shortText.empty() && arg.size() > shortText.size() && arg.compare(0, shortText.size(), shortText) == 0) {
    *value = arg.substr(shortText.size());
    attached = true;
  } else if (!longText.empty() && arg.size() > longText.size() &&
             arg.compare(0, longText.size() + 1, longText + "=") == 0) {
    *value = arg.substr(longText.size() + 1);
    attached = true;
  } else if (arg != shortText && arg != longText) {
    return false;
  }
  ++pos_;
  // The next argument is taken whatever it looks like, so "-r -5" gives the value "-5".
  if (!attached) {
    if (AtEnd()) {
      *error = "option " + arg + " needs a value";
      return true;
    }
    *value = items_[pos_++];
  }
  SkipDoubleDash();
  return true;
}

// The caller must have checked AtEnd first; there is no bounds check here.
std::string Args::Positional() {
  std::string arg = items_[pos_++];
  SkipDoubleDash();
  return arg;
}

bool ParseInteger(const std::string& text, long minimum, long maximum, long* value) {
  if (text.empty() || text.size() > 12) return false;
  char* end = nullptr;
  // strtol reports overflow through errno but never clears it, so an old error would otherwise
  // refuse a good number.
  errno = 0;
  const long n = std::strtol(text.c_str(), &end, 10);
  if (errno || *end || n < minimum || n > maximum) return false;
  *value = n;
  return true;
}

bool ParseReal(const std::string& text, double minimum, double maximum, double* value) {
  if (text.empty() || text.size() > 24) return false;
  char* end = nullptr;
  const double n = std::strtod(text.c_str(), &end);
  // strtod accepts "inf" and "nan", and NaN would pass both range comparisons, hence the isfinite
  // test.
  if (*end || !std::isfinite(n) || n < minimum || n > maximum) return false;
  *value = n;
  return true;
}

bool ParseSize(const std::string& text, int* width, int* height) {
  const size_t x = text.find_first_of("xX");
  // A lone "x" names neither side and is refused; "800x" gives 800 and 0, "x600" gives 0 and 600.
  if (x == std::string::npos || (x == 0 && x + 1 == text.size())) return false;
  long w = 0, h = 0;
  if (x > 0 && !ParseInteger(text.substr(0, x), 1, 32767, &w)) return false;
  if (x + 1 < text.size() && !ParseInteger(text.substr(x + 1), 1, 32767, &h)) return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

namespace {

struct NamedColor {
  const char* name;
  uint32_t rgb;  // 0xRRGGBB as written
};

constexpr NamedColor kColorNames[] = {
    {"white", 0xFFFFFF}, {"black", 0x000000},  {"red", 0xFF0000},     {"green", 0x00FF00},
    {"yellow", 0xFFFF00}, {"blue", 0x0000FF},  {"magenta", 0xFF00FF}, {"cyan", 0x00FFFF},
};

// Tries the names first, ignoring case, then six hex digits with an optional '#'. Red and blue
// then change places: #FF8000 becomes 0x0080FF.
bool ParseColor(std::string item, uint32_t* bgr) {
  uint32_t rgb = 0;
  bool found = false;
  for (const NamedColor& named : kColorNames) {
    if (strcasecmp(item.c_str(), named.name) == 0) {
      rgb = named.rgb;
      found = true;
    }
  }
  if (!found) {
    if (!item.empty() && item[0] == '#') item.erase(0, 1);
    if (item.size() != 6 || item.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
      return false;
    }
    rgb = static_cast<uint32_t>(std::strtoul(item.c_str(), nullptr, 16));
  }
  *bgr = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
  return true;
}

}  // namespace

// Colours are stored as they are read, so after a failure the pens before the bad item have
// already changed.
bool ParsePenColors(const std::string& text, uint32_t colors[8], std::string* error) {
  size_t start = 0;
  for (int pen = 0;; ++pen) {
    const size_t comma = text.find(',', start);
    const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // Checked before the item itself, so even an empty ninth item, from a comma after the eighth
    // colour, is refused.
    if (pen == 8) {
      *error = "--pen-colors takes at most eight colours (pens 0 to 7)";
      return false;
    }
    if (!item.empty() && !ParseColor(item, &colors[pen])) {
      *error = "bad colour \"" + item + "\" in --pen-colors (use #RRGGBB or a colour name)";
      return false;
    }
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}
