// ESC ( s, ESC ) s and ESC & d: the font characteristics of the state.
#include "host/kernel/Numbers.h"
#include "pcl/PclInterpreter.h"
#include "text/Text.h"

namespace {

// Windows weights of the PCL stroke weights -7 .. 7.
constexpr int32_t kStrokeWeights[15] = {100, 100, 100, 200, 300, 300, 300, 400,
                                        600, 600, 700, 800, 900, 900, 900};

// Point sizes outside what PCL accepts (0.25 to 999.75) are held to that
// range, so that a hostile value cannot ask for a font miles high.
int32_t PointSize(double value) {
  int32_t points = ToInt32(value);
  if (points < 0) return 0;
  return points > 999 ? 999 : points;
}

}  // namespace

int32_t StrokeWeightToWindowsWeight(int32_t strokeWeight) {
  if (strokeWeight < -7 || strokeWeight > 7) return 400;
  return kStrokeWeights[strokeWeight + 7];
}

// ESC ( s #B #P #S #T #V #W. Stops at the first failing step and returns
// its result.
int SelectFontAttributes(PclInterpreter* state, InputStream* stream) {
  FontState& font = state->text.font;
  int result = kOk;
  for (int32_t i = 0; i < state->paramCount && result == 1; ++i) {
    const PclParam& param = state->params[i];
    int32_t value = ToInt32(param.value);
    switch (param.letter) {
      case 'b':
        font.weight = StrokeWeightToWindowsWeight(value);
        break;
      case 's':
        font.style = value;
        break;
      case 't':
        // A typeface that matches the secondary font takes that font's size.
        font.typeface = value;
        font.pointSize = value == font.secondaryTypeface ? font.secondaryPointSize
                                                         : font.primaryPointSize;
        if (value == 0) {
          state->text.softFont.softFontSelected = true;
          font.pointSize = 12;
        } else {
          state->text.softFont.softFontSelected = false;
        }
        break;
      case 'v':
        font.primaryPointSize = PointSize(param.value);
        font.pointSize = font.primaryPointSize;
        break;
      case 'w':
        result = DownloadGlyph(state, stream, value);
        break;
      default:  // P (spacing) and the rest have no effect on the output
        break;
    }
  }
  return result;
}

// ESC ) s #T #V #W. The secondary font only lends its height to a later
// ESC ( s #T; every parameter is applied whatever the downloads return.
int SelectSecondaryFontAttributes(PclInterpreter* state, InputStream* stream) {
  int result = kOk;
  for (int32_t i = 0; i < state->paramCount; ++i) {
    const PclParam& param = state->params[i];
    int32_t value = ToInt32(param.value);
    switch (param.letter) {
      case 't':
        state->text.font.secondaryTypeface = value;
        break;
      case 'v':
        state->text.font.secondaryPointSize = PointSize(param.value);
        break;
      case 'w':
        result = DownloadFontHeader(state, stream, value);
        break;
      default:
        break;
    }
  }
  return result;
}

// ESC & d #D turns underlining on whatever #; ESC & d @ turns it off.
int SetUnderline(PclInterpreter* state, InputStream* /*stream*/) {
  for (int32_t i = 0; i < state->paramCount; ++i)
    state->text.font.underline = state->params[i].letter == 'd' ? 1 : 0;
  return 1;
}
