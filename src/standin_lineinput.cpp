// Stand-in for line input: every prompt is cancelled, as escape would.

#include "us.h"

bool US_LineInput(int, int, char *, const char *, bool, int, int) { return false; }
