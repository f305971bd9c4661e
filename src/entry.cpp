// Program entry of both games.
#include "talvorn.h"

int main(int argc, char *argv[]) { return GameMain(argc, argv); }
