// The run statistics (see stats.h).
#include "stats.h"

AnalysisStatistics glbStatistics;
