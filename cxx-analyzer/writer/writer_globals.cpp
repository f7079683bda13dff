// The writer's process-wide state and its seams to later stages, in one place.
#include "vdb_records.h"
#include "writer_hooks.h"
#include "writer_state.h"

VdbWriterState gen;
WriterHooks gen_hooks;

bool vdb_has_stream() { return gen.vdb != nullptr; }
