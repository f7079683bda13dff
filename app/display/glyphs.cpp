// The glyph tables of the label font (see glyphs.h).
#include "glyphs.h"

#include "display.h"

namespace {

struct GlyphTable {
  int size;
  int code;
  // Rows left out of an initialiser are zero, so shorter cells end blank.
  uint16_t rows[15];
};

const GlyphTable kGlyphs[] = {
    {4, 'A', {0x0c, 0x0c, 0x12, 0x12, 0x1e, 0x12, 0x12, 0x00, 0x00}},
    {1, '0', {0x00, 0x38, 0x44, 0x44, 0x82, 0x82, 0x82, 0x82, 0x44, 0x44, 0x38, 0x00, 0x00}},
};

}  // namespace

uint16_t gdsGlyphRow(int size, int code, int row) {
  // A row outside 0 to 14 fails every match and gives 0, just like an absent glyph.
  for (const GlyphTable& g : kGlyphs)
    if (g.size == size && g.code == code && row >= 0 && row < 15) return g.rows[row];
  return 0;
}
