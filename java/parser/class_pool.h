// The class-file reader's primitives: the reader record that holds one class
// file's bytes, the big-endian readers, the constant pool and the warnings.
// Only class_reader.cpp and its tests use them.
//
// Every value of the class-file format is unsigned (u1, u2, u4). A read past
// the end of the data reports "reading beyond end of .class file %s" once
// per file (the error-once mark) and answers 13 for every byte, so that the
// reader stops at its next check; the table loops test the mark after every
// element and stop at once, so nothing is made of bytes that are not there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace jv {

// One constant-pool entry. `value` holds the text of a Utf8 entry (a pool
// copy, not decoded), `number` an Integer's value, a Long's placeholder or a
// MethodHandle's reference kind, `real` the placeholder of a Float or Double.
struct ConstPoolEntry {
  uint8_t tag = 0xFF;  // 0xFF: entry 0 and the second slot of a Long or Double
  const char* value = nullptr;
  int64_t number = 0;
  double real = 0;
  int32_t first = 0;   // class, string, name or descriptor index
  int32_t second = 0;  // name-and-type or descriptor index
};

// One class file being read: its bytes (those actually obtained), the read
// cursor and its constant pool, all freed with the reader.
struct ClassReader {
  const char* name = "";      // the file named in messages: the class file or the jar
  std::vector<uint8_t> data;  // the bytes obtained; `length` of them are valid
  uint32_t length = 0;
  uint32_t cursor = 0;
  // The constant pool: `pool_count` entries by the file's count, of which
  // those the data can hold are kept (a truncated file claims up to 65,535).
  uint32_t pool_count = 0;
  std::vector<ConstPoolEntry> pool;
};

// The placeholders of values the reader does not keep.
constexpr uint32_t kMissingByte = 13;
constexpr int64_t kLongPlaceholder = 1313;
constexpr double kFloatPlaceholder = 0.13;
constexpr double kDoublePlaceholder = 0.1313;

// Constant-pool tags the reader stores or steps over.
enum ConstTag : uint8_t {
  CT_UTF8 = 1, CT_INTEGER = 3, CT_FLOAT = 4, CT_LONG = 5, CT_DOUBLE = 6, CT_CLASS = 7, CT_STRING = 8,
  CT_FIELDREF = 9, CT_METHODREF = 10, CT_IFMETHODREF = 11, CT_NAMEANDTYPE = 12, CT_METHODHANDLE = 15,
  CT_METHODTYPE = 16, CT_DYNAMIC = 17, CT_INVOKEDYNAMIC = 18, CT_MODULE = 19, CT_PACKAGE = 20,
};

// The error-once mark: set when "reading beyond end" was reported for the
// file being read, cleared at the start of every file.
void class_clear_error_mark();
bool class_read_failed(const ClassReader& r);
// Reports "reading beyond end of .class file %s" unless the mark is set, and
// sets it.
void class_report_beyond_end(const ClassReader& r);

uint32_t readU1(ClassReader& r);
uint32_t readU2(ClassReader& r);
uint32_t readU4(ClassReader& r);
double readFloat(ClassReader& r);
double readDouble(ClassReader& r);
int64_t readLong(ClassReader& r);
// A Utf8 entry's bytes as a pool text; "UNDEF" (and the reader at the end of
// its data) when the length runs past the data.
const char* readUtf8(ClassReader& r);
// Moves the cursor by `n`; a step past the data ends the data there and is
// a read beyond the end.
void skipBytes(ClassReader& r, uint32_t n);

// Reads the pool's count and entries into `r.pool`: false when the class is
// not to be read (a count of 0, an unknown tag), the reason reported.
bool readConstantPool(ClassReader& r);
// The text of Utf8 entry `index`; "ERROR2" outside the pool, "ERROR1" for an
// entry of another tag.
const char* poolString(const ClassReader& r, uint32_t index);
// poolString of the entry's first index; "ERROR3" outside the pool.
const char* poolClassName(const ClassReader& r, uint32_t index);

// A warning (shown only under -warn, always counted) formatted with bounds:
// a text longer than 1,023 bytes is cut.
void javClassFileWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace jv
