// Test support for the definition writer: symbol-table records built
// directly through the symbol table's functions (no parser), the parser
// state the writer reads set by the test, and the records written captured
// in memory.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>

#include "def_records.h"
#include "writer_support.h"

// The parser's state as a test sets it; gen_hooks read it.
struct FakeParser {
  defn* function = nullptr;
  defn* previous = nullptr;
  defn* context = nullptr;
  defn* outer = nullptr;
  int access = 6;
  int block_depth = 0;
  int inline_aggregate = 0;
  std::string nspath;
  std::string cpath;
};
extern FakeParser fake_parser;

// A fresh symbol table and writer with default options, C dialect, and the
// source "a.c" as the compilation's file and the current file; what the
// writer writes goes to memory.
class DefRecordsTest : public WriterTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The records written since the last call.
  std::string out();

  // ---- records ----
  static const char* name(const char* text);  // interned pool copy
  SourcePos at(int line, int column = 0, filedef* f = nullptr) const;
  static typedecl* base(DefKind kind, int qual = 0);
  static typedecl* pointer(symrec* to, int qual = 0);
  static typedecl* reference(symrec* to);
  static typedecl* array(symrec* element, int32_t size);
  static typedecl* rename(symrec* to);
  // A function type with parameters {name, type} in a fresh parameter scope.
  static typedecl* functype(symrec* result, std::initializer_list<std::pair<const char*, symrec*>> params);
  // A definition of a kind in a scope (the global scope for null) at a position.
  defn* def(DefKind kind, const char* text, symrec* type, SourcePos pos, scope* in = nullptr);
  // A tag with an aggregate type of the kind and a members scope holding
  // {name, type} members at the tag's line.
  defn* aggregate(const char* text, DefKind kind, std::initializer_list<std::pair<const char*, symrec*>> members,
                  SourcePos pos);

  filedef* src = nullptr;

 private:
  char* buffer_ = nullptr;
  size_t size_ = 0;
  size_t taken_ = 0;
};

// Number of times `what` occurs in `text`.
size_t occurrences(const std::string& text, const std::string& what);
