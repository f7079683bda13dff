// velmor-nolk's filter of a header read again (reread_filter.cpp): the
// keys by which it knows lines and its switches. velmor-java writes every
// line and has no filter.
#pragma once

#include <cstdint>
#include <string_view>

// The keys by which the filter knows lines: a mix of two keys, the hash of a
// line's text, and the key of the entity an entity record names within the
// owner of the block it stands in. The merge of a database written by
// another run (database_merge.cpp) knows lines by the same keys.
uint64_t vdb_key_mix(uint64_t h, uint64_t v);
uint64_t vdb_line_hash(std::string_view line);
uint64_t vdb_entity_name_key(std::string_view line, uint64_t owner);
// Starts the filter afresh after the input changed files: the current file
// is read again when it is the innermost file entered while written before.
void vdb_filter_switch();
// Forgets every line remembered (a new run).
void vdb_filter_reset();
// While on, lines are written as they come, neither filtered nor
// remembered, and leave the filter's context as it was: the lines a database
// needs before the first line of a file's reading (open_aggregate_entry).
void vdb_filter_bypass(bool on);
