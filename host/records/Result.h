// The results the filter's handlers, steps, writers and entry points return,
// with the values the host sees; 1 is success. The host libraries' own calls
// keep their closed code sets (kVec…), whose values agree where they meet.
#pragma once

enum Result : int {
  kOk = 1,
  kNothing = 0,        // a walk stopped early; a malformed sequence; not recognised
  kNoMemory = -1,
  kEndOfStream = -6,   // the stream ended inside what was being read
  kNotThisFormat = -9,
  kRefused = kNotThisFormat,  // a job or setting refused: PostScript, a bad ESC & l value, an empty HP-GL/2 scale range
  kNoDrawing = -13,
  kCannotOpen = -14,   // also: a file stopped taking bytes (disk full)
};
