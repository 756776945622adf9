// Mnemonic lookup of the HP-GL/2 parser.
#pragma once

#include <cstdint>

#include "hpgl/HpglInternal.h"

// The instruction named by two characters, or kNone.
HpglCode LookUpMnemonic(uint8_t first, uint8_t second);
// "PD" for HpglCode::PD; "" for kNone.
const char* HpglMnemonicName(HpglCode code);
