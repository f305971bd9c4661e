// Stand-in for the page file; replaced by the real manager.

#include "pm.h"

void PM_Startup() {}
void PM_Shutdown() {}
