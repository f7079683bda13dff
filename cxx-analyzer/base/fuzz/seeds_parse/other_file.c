/* Recovery ends in the source after an error in a header. */
#include "stray.h"
;
int y;
