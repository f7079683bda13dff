// The class-file reader's primitives and constant pool (see class_pool.h).
//
// The pool array comes from the heap and lives as long as the reader: a
// class may hold up to 65,535 constants. Utf8 texts are pool copies (tag
// 7), since the definitions made from them outlive the reader.
#include "class_pool.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "diag.h"
#include "memory.h"
#include "pool.h"

namespace jv {

namespace {

// The file whose "reading beyond end" was reported; empty: none.
std::string error_once_mark;

}  // namespace

void class_clear_error_mark() { error_once_mark.clear(); }

bool class_read_failed(const ClassReader& r) { return !error_once_mark.empty() && error_once_mark == r.name; }

void class_report_beyond_end(const ClassReader& r) {
  if (class_read_failed(r)) return;
  javClassFileWarning("reading beyond end of .class file %s", r.name);
  // An empty name still marks the file as failed.
  error_once_mark = *r.name ? r.name : "?";
}

uint32_t readU1(ClassReader& r) {
  if (r.cursor >= r.length) {
    class_report_beyond_end(r);
    return kMissingByte;
  }
  return r.data[r.cursor++];
}

uint32_t readU2(ClassReader& r) {
  uint32_t high = readU1(r);
  return (high << 8) | readU1(r);
}

uint32_t readU4(ClassReader& r) {
  uint32_t high = readU2(r);
  return (high << 16) | readU2(r);
}

double readFloat(ClassReader& r) {
  skipBytes(r, 4);
  return kFloatPlaceholder;
}

double readDouble(ClassReader& r) {
  skipBytes(r, 8);
  return kDoublePlaceholder;
}

int64_t readLong(ClassReader& r) {
  skipBytes(r, 8);
  return kLongPlaceholder;
}

const char* readUtf8(ClassReader& r) {
  uint32_t length = readU2(r);
  if (class_read_failed(r)) return "UNDEF";
  if (length > r.length - r.cursor) {
    skipBytes(r, length);
    return "UNDEF";
  }
  char* text = static_cast<char*>(pool_memdup(&r.data[r.cursor], length, length + 1, TAG_CLASS_STRINGS));
  r.cursor += length;
  return text;
}

void skipBytes(ClassReader& r, uint32_t n) {
  if (n <= r.length - r.cursor) {
    r.cursor += n;
    return;
  }
  // The bytes are not there: what follows them cannot be read either.
  r.cursor = r.length;
  class_report_beyond_end(r);
}

namespace {

// Reads one entry's body; false for a tag the reader does not know.
bool read_entry(ClassReader& r, ConstPoolEntry& e) {
  switch (e.tag) {
    case CT_UTF8: e.value = readUtf8(r); return true;
    case CT_INTEGER: e.number = static_cast<int32_t>(readU4(r)); return true;
    case CT_FLOAT: e.real = readFloat(r); return true;
    case CT_LONG: e.number = readLong(r); return true;
    case CT_DOUBLE: e.real = readDouble(r); return true;
    case CT_CLASS:
    case CT_STRING:
    case CT_METHODTYPE: e.first = static_cast<int32_t>(readU2(r)); return true;
    case CT_FIELDREF:
    case CT_METHODREF:
    case CT_IFMETHODREF:
    case CT_NAMEANDTYPE:
      e.first = static_cast<int32_t>(readU2(r));
      e.second = static_cast<int32_t>(readU2(r));
      return true;
    case CT_METHODHANDLE:
      e.number = readU1(r);
      e.first = static_cast<int32_t>(readU2(r));
      return true;
    // Dynamic constants and invokedynamic sites: bootstrap index and
    // name-and-type; modules and packages (module descriptions): a name.
    case CT_DYNAMIC:
    case CT_INVOKEDYNAMIC: skipBytes(r, 4); return true;
    case CT_MODULE:
    case CT_PACKAGE: skipBytes(r, 2); return true;
    default: return false;
  }
}

}  // namespace

bool readConstantPool(ClassReader& r) {
  uint32_t count = readU2(r);
  if (class_read_failed(r)) return false;
  if (count == 0) {
    javClassFileWarning(".class file %s has a bad constant pool count", r.name);
    return false;
  }
  // Every entry takes three bytes at least.
  r.pool_count = count;
  r.pool.assign(std::min<size_t>(count, 1 + (r.length - r.cursor) / 3), ConstPoolEntry{});
  for (uint32_t i = 1; i < count && !class_read_failed(r); i++) {
    if (i >= r.pool.size()) {
      // More entries than the data can hold: the file ends inside the pool.
      class_report_beyond_end(r);
      break;
    }
    ConstPoolEntry& e = r.pool[i];
    e.tag = static_cast<uint8_t>(readU1(r));
    if (class_read_failed(r)) break;
    if (!read_entry(r, e)) {
      javClassFileWarning(".class file %s unexpected constant pool tag %d in entry %u", r.name, e.tag, i);
      return false;
    }
    // A Long or Double takes two slots; the second stays unused (0xFF).
    if (e.tag == CT_LONG || e.tag == CT_DOUBLE) i++;
  }
  return true;
}

const char* poolString(const ClassReader& r, uint32_t index) {
  if (index >= r.pool_count) return "ERROR2";
  if (index >= r.pool.size()) return "ERROR1";
  const ConstPoolEntry& e = r.pool[index];
  if (e.tag != CT_UTF8 || e.value == nullptr) return "ERROR1";
  return e.value;
}

const char* poolClassName(const ClassReader& r, uint32_t index) {
  if (index >= r.pool_count) return "ERROR3";
  if (index >= r.pool.size()) return poolString(r, 0);
  return poolString(r, static_cast<uint32_t>(r.pool[index].first));
}

void javClassFileWarning(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  msg_warning("%s", text);
}

}  // namespace jv
