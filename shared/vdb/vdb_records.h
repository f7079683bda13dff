// The line forms of the VDB database, one small function per form. Every
// record that the writer writes goes through these, so that the spelling of
// each form and the rules for its operands live in one place.
//
// A line is a record kind (one character), for most kinds a one-letter type,
// relationship or attribute abbreviation, then blank-separated operands. A
// name operand that holds a blank is written in double quotes; so are the
// operands that the format always quotes (type names, file paths in include
// links). A name that holds a double quote or a control character could end
// its operand or its line early and so smuggle in records of its own: such a
// name is never written, and the function that was given it writes nothing
// and answers false.
//
// Both analyzers' writers write through these forms. Each writer supplies
// the two functions below: where a line goes (vdb_emit) and whether a stream
// is open at all; with no stream open the records are dropped.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// A position operand: "line.column", or the bare line when column < 0.
struct VdbPos {
  int line;
  int column;
};

enum class VdbQuote { as_needed, always };

// What a line is to the reader, for the filter of a header read again
// (reread_filter.cpp): a section line or a section's "}"; an entity record
// or selection (it sets the previous entity); a line that uses the previous
// entity; any other self-contained line; a block that names its entity, or
// the previous entity; a block's "}".
enum class VdbLine { section, entity, dependent, plain, block_open, dependent_block, block_close };

// Writes one whole line (with its line feed) to the writer's current
// stream. velmor-nolk drops a line that the current file wrote before when
// the file is read again (its reread_filter.cpp); velmor-java writes every
// line.
void vdb_emit(VdbLine kind, std::string_view line);
// Whether the writer has a current database stream.
bool vdb_has_stream();

// Whether a text can be written as a name operand: not empty, and free of
// double quotes and control characters.
bool vdb_name_ok(const char* name);

// A path in its root form: "/#root" followed by a path that begins with "/",
// else "/#root/" and the path.
std::string vdb_root_name(const char* path);

// ---- entities ----
// "G", "C" or "I" + type letter + name: an entity record.
bool vdb_entity(char record, char type, const char* name, VdbQuote quote = VdbQuote::as_needed);
// "G", "C" or "I" + type letter + name + a second name operand (the name
// the entity is shown under); with a null or empty second name the one-name
// form.
bool vdb_entity2(char record, char type, const char* name, const char* shown,
                 VdbQuote quote = VdbQuote::as_needed, VdbQuote shown_quote = VdbQuote::as_needed);
// "E" + name: makes the named entity the previous entity ("E|", "E.", "E^").
bool vdb_select(const char* name);
// "^": the previous entity becomes the current container.
void vdb_container();

// ---- blocks and sections ----
// "{" + name: opens a block whose entity is the named one.
bool vdb_block_open(const char* name);
// "}": closes the innermost block.
void vdb_block_close();
// "}": closes a file's section in the single stream.
void vdb_section_close();
// The vertical bar on a line of its own: the innermost block becomes the last
// section.
void vdb_last_section();
// A file's section in the single stream: "{/#root/%s" and the bar line.
bool vdb_file_block(const char* path);
// A file's section in its own database file: "</#root/%s" and the bar line.
bool vdb_file_section(const char* path);
// "X/#root/%s": makes a file's section visible in the current one.
bool vdb_xref_file(const char* path);
// The first line of the single output stream: "<" + its name.
void vdb_stream_title(FILE* stream, const char* name);
// After a syntax error: "# error close next" and "}".
void vdb_error_close();

// ---- attributes of the previous entity ----
// "S" + letter + " %lld".
void vdb_attr(char letter, long long value);
// "S" + letter + the values, one blank before each ("SS 4 0 3").
void vdb_attr_list(char letter, const long long* values, int count);
// "S" + letter + " line.column" (or the bare line).
void vdb_attr_pos(char letter, VdbPos pos);
// "S" + letter + " " + a text that runs to the end of the line ("SG").
bool vdb_attr_text(char letter, const char* text);

// ---- relationships ----
// "L" + letter + source, target and, when given, a position.
bool vdb_link(char type, const char* source, VdbQuote source_quote, const char* target, VdbQuote target_quote,
              const VdbPos* pos = nullptr);
// "M" + letter + target and, when given, a position; the source is the
// previous entity.
bool vdb_mlink(char type, const char* target, VdbQuote quote, const VdbPos* pos = nullptr);
// The include link "LI | \"/#root/%s\" %d".
bool vdb_include_link(const char* path, int line);
