// The "Analysis Statistics" printed at the end of a run.
//
// -pstats prints the short form, trace bit 28 the extended one (with the
// symbol counts). Each form has a thousands variant, used once more than
// 100,000 lines were processed, in which the large counts are printed in
// thousands, rounded.
#pragma once

// Prints the statistics that the switches ask for (none without them) on the
// message stream.
void print_run_statistics();
