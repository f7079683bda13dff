// Whether a database file of the run could not be written. The writer notes
// it when an opening fails and goes on with the other sources; run_exit reads
// it at the end to turn the run's status into a failure.
#include "run_streams.h"

namespace {
bool database_unwritten = false;
}  // namespace

void run_note_unwritten_database() { database_unwritten = true; }
bool run_database_unwritten() { return database_unwritten; }
