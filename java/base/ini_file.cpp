// The ini reader (see ini_file.h). A line is read whole, whatever its
// length, so a long line never splits into two.
#include "ini_file.h"

#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace jv {

namespace {

// Only spaces and tabs go; a string of nothing else gives an empty one.
std::string trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

bool read_line(FILE* f, std::string& line) {
  line.clear();
  int c;
  while ((c = std::fgetc(f)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
  // A last line without a newline is still delivered; false comes only when nothing was left to
  // read.
  if (c == EOF && line.empty()) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

// Finds the key; true with its value in `value`.
bool find_key(FILE* f, const char* section, const char* key, std::string& value) {
  std::string line;
  bool in_section = false;
  while (read_line(f, line)) {
    std::string t = trimmed(line);
    if (!t.empty() && t.front() == '[') {
      size_t close = t.find(']');
      // For "[ Main ]" the bracket is at 7, so six characters are taken and trimmed to "Main". A
      // header without ']' switches matching off until the next header.
      in_section = close != std::string::npos && strcasecmp(trimmed(t.substr(1, close - 1)).c_str(), section) == 0;
      continue;
    }
    size_t eq = t.find('=');
    // A line that gets past the '=' test is not empty, so front() is valid.
    if (!in_section || eq == std::string::npos || t.front() == ';') continue;
    if (strcasecmp(trimmed(t.substr(0, eq)).c_str(), key) != 0) continue;
    // The first '=' splits the line, so "a = b=c" gives "b=c". The first matching key wins.
    value = trimmed(t.substr(eq + 1));
    // Quotes come off after trimming, so blanks inside them survive.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    return true;
  }
  return false;
}

void copy_out(const std::string& text, char* out, size_t size) {
  if (size == 0) return;
  // Text that is too long is cut: "abcdef" with size 4 becomes "abc". Size 0 has returned above,
  // before size - 1 could wrap.
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

// The directory of the running program, with a trailing '/', or "".
std::string program_directory() {
  char path[4096];
  // readlink adds no terminator, so one byte is held back for it.
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  path[n] = '\0';
  char* slash = std::strrchr(path, '/');
  if (slash == nullptr) return "";
  slash[1] = '\0';
  return path;
}

}  // namespace

void ini_get_string_from(const char* path, const char* section, const char* key, const char* fallback, char* out,
                         size_t size) {
  std::string value = fallback;
  if (FILE* f = std::fopen(path, "r")) {
    std::string found;
    // A key that is present but empty still replaces the fallback.
    if (find_key(f, section, key, found)) value = found;
    std::fclose(f);
  }
  copy_out(value, out, size);
}

void ini_get_string(const char* section, const char* key, const char* fallback, char* out, size_t size) {
  std::string dir = program_directory();
  const std::string candidates[] = {dir.empty() ? std::string() : dir + "velmor.ini", "/etc/velmor.ini"};
  for (const std::string& path : candidates) {
    if (path.empty() || access(path.c_str(), R_OK) != 0) continue;
    // The first readable file decides alone: a key missing there gives the fallback, and the
    // second candidate is not tried.
    ini_get_string_from(path.c_str(), section, key, fallback, out, size);
    return;
  }
  copy_out(fallback, out, size);
}

}  // namespace jv
