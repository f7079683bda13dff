// The writer's process-wide state and its seams to later stages, in one place.
#include "writer_hooks.h"
#include "writer_state.h"

VdbWriterState gen;
WriterHooks gen_hooks;
