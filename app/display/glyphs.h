// The glyph tables of the label font: for each of the five cell sizes and
// each code 33 to 126, one row value per pixel row; bit b of a row is pixel
// column b (bit 0 the leftmost). A row of a cell 9 or 10 pixels wide is two
// bytes, the first holding columns 0 to 7.
#pragma once

#include <cstdint>

// The row r of the glyph of that size and code; 0 outside the tables.
uint16_t gdsGlyphRow(int size, int code, int row);
