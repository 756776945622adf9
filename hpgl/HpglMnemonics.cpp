// The recognised two-letter mnemonics (upper case only).
#include <array>

#include "hpgl/HpglMnemonics.h"

namespace {

// Translates two letters to an instruction code and back, both from one table. The table is
// expanded into a direct index by letter pair, so the parser's lookup is a single array read,
// while the reverse lookup searches the rows.
struct MnemonicEntry {
  char name[3];
  HpglCode code;
};

// Row order is free, but each name must be two capitals, since its letters become the array
// position; of two rows with one name the later would win.
constexpr MnemonicEntry kMnemonics[] = {
    {"AA", HpglCode::AA}, {"AR", HpglCode::AR}, {"BR", HpglCode::BR}, {"BZ", HpglCode::BZ},
    {"CF", HpglCode::CF}, {"CI", HpglCode::CI}, {"CP", HpglCode::CP}, {"CR", HpglCode::CR},
    {"DF", HpglCode::DF},
    {"DI", HpglCode::DI}, {"DR", HpglCode::DR}, {"DT", HpglCode::DT}, {"EA", HpglCode::EA},
    {"ER", HpglCode::ER}, {"EW", HpglCode::EW}, {"FT", HpglCode::FT}, {"IN", HpglCode::IN},
    {"IP", HpglCode::IP}, {"IR", HpglCode::IR}, {"LB", HpglCode::LB}, {"LO", HpglCode::LO},
    {"LT", HpglCode::LT}, {"NP", HpglCode::NP}, {"PA", HpglCode::PA}, {"PC", HpglCode::PC}, {"PD", HpglCode::PD},
    {"PE", HpglCode::PE}, {"PG", HpglCode::PG}, {"PR", HpglCode::PR}, {"PU", HpglCode::PU},
    {"RA", HpglCode::RA}, {"RO", HpglCode::RO}, {"RR", HpglCode::RR}, {"SC", HpglCode::SC},
    {"SD", HpglCode::SD}, {"SI", HpglCode::SI}, {"SP", HpglCode::SP}, {"SR", HpglCode::SR},
    {"TR", HpglCode::TR}, {"WG", HpglCode::WG}, {"EP", HpglCode::EP}, {"FP", HpglCode::FP},
    {"PM", HpglCode::PM}, {"PW", HpglCode::PW}, {"WU", HpglCode::WU},
    {"LA", HpglCode::LA}, {"UL", HpglCode::UL}, {"RF", HpglCode::RF},
    {"AD", HpglCode::AD}, {"CA", HpglCode::CA}, {"CS", HpglCode::CS}, {"DV", HpglCode::DV},
    {"ES", HpglCode::ES}, {"LM", HpglCode::LM}, {"SA", HpglCode::SA}, {"SM", HpglCode::SM},
    {"SS", HpglCode::SS}, {"TD", HpglCode::TD},
    {"IW", HpglCode::IW}, {"PS", HpglCode::PS}, {"MC", HpglCode::MC},
};

// 26 x 26 letter index, built once at compile time.
constexpr std::array<HpglCode, 26 * 26> BuildIndex() {
  // Pairs without a row keep the code of value zero, so kNone must be that value for them to read
  // as unknown.
  std::array<HpglCode, 26 * 26> index{};
  for (const MnemonicEntry& entry : kMnemonics)
    index[(entry.name[0] - 'A') * 26 + (entry.name[1] - 'A')] = entry.code;
  return index;
}

constexpr std::array<HpglCode, 26 * 26> kIndex = BuildIndex();

bool IsUpper(uint8_t c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

// Both bytes are checked before the arithmetic, which holds only for A to Z: "PD" reads entry 15 *
// 26 + 3 = 393.
HpglCode LookUpMnemonic(uint8_t first, uint8_t second) {
  if (!IsUpper(first) || !IsUpper(second)) return HpglCode::kNone;
  return kIndex[(first - 'A') * 26 + (second - 'A')];
}

// The pointer returned is to static storage, so callers must not free it.
const char* HpglMnemonicName(HpglCode code) {
  for (const MnemonicEntry& entry : kMnemonics)
    if (entry.code == code) return entry.name;
  return "";
}
