// The kinds of reset: each folder's Reset…(state, kind) applies its group's
// share of one, and its Release… frees what the group owns.
#pragma once

enum class ResetKind {
  kLoadStart,  // before the first byte of a load
  kPrinter,    // ESC E, also applied right after kLoadStart
  kHpglEntry,  // each entry into HP-GL/2
  kHpglIN,     // IN: the entry defaults and the label terminator
  kHpglDF,     // DF
};
