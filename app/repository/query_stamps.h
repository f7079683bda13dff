// Traversal stamps of records.
//
// An entity keeps its stamp in its index-or-stamp field. Schema records (entity
// types, attributes, relationship types: records whose type is a meta-type)
// use that same field for their index in the type tables, which every type
// filter and every relationship lookup reads; a query that walks schema
// records, such as a closure over IsSubtypeOf, must not overwrite it. Their
// stamps are kept in a side table instead, so that such a query neither breaks
// the tables nor loops.
#pragma once

#include <cstdint>

#include "entity.h"

uint32_t qrySchemaStamp(const EntityRecord* e);
void qrySetSchemaStamp(const EntityRecord* e, uint32_t stamp);
// Every schema record's stamp reads 0 again.
void qryForgetSchemaStamps();

inline bool qryIsSchemaRecord(const EntityRecord* e) { return entIsMetaType(e->type); }

inline uint32_t qryStamp(const EntityRecord* e) {
  return qryIsSchemaRecord(e) ? qrySchemaStamp(e) : entStamp(e);
}

inline void qrySetStamp(EntityRecord* e, uint32_t stamp) {
  if (qryIsSchemaRecord(e))
    qrySetSchemaStamp(e, stamp);
  else
    entSetStamp(e, stamp);
}
