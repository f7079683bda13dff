// Frame files: a binary PGM of the palette indexes (exact, for golden
// frames) and a binary PPM of the colours through the palette (for a person
// to look at). Each is written to a temporary name beside the target and
// renamed into place, so a failed write leaves no truncated image.
#include "frame_file.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

bool writeAtomically(const std::string& path, const std::string& header, const std::vector<uint8_t>& body) {
  std::string temp = path + ".tmp" + std::to_string(getpid());
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(header.data(), 1, header.size(), f) == header.size() &&
            std::fwrite(body.data(), 1, body.size(), f) == body.size();
  ok = (std::fclose(f) == 0) && ok;
  if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(temp.c_str());
  return ok;
}

std::string header(const char* magic) {
  return std::string(magic) + "\n" + std::to_string(gds.frame.width) + " " + std::to_string(gds.frame.height) +
         "\n255\n";
}

size_t frameBytes() { return size_t(gds.frame.width) * size_t(gds.frame.height); }

}  // namespace

bool gdsWriteFramePgm(const std::string& path) {
  std::vector<uint8_t> body(gds.frame.pixels, gds.frame.pixels + frameBytes());
  return writeAtomically(path, header("P5"), body);
}

bool gdsWriteFramePpm(const std::string& path) {
  std::vector<uint8_t> body;
  body.reserve(frameBytes() * 3);
  for (size_t i = 0; i < frameBytes(); ++i) {
    uint8_t index = gds.frame.pixels[i];
    uint32_t colour = index < kPaletteSize ? gds.palette[index] : 0;
    body.push_back(uint8_t(colour));
    body.push_back(uint8_t(colour >> 8));
    body.push_back(uint8_t(colour >> 16));
  }
  return writeAtomically(path, header("P6"), body);
}
