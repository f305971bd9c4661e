// The game directory: where the data set is read and the configuration, saves and demos go.
#pragma once

#include <string>

#include "talvorn.h"

// When the working directory holds no data set of this build, enters the per-user game directory
// ($XDG_DATA_HOME/talvorn/<set>, by default ~/.local/share/talvorn/<set>), creating it and linking
// the installed data set's files into it. Leaves the working directory as it is otherwise.
void EnterGameDirectory();

const char *GameDataSetName();  // "drelkast" or "ashveil"
std::string InstalledDataDir();  // beside the program (../share/talvorn/<set>) or compiled in; "" if none
std::string UserGameDir();       // "" when no home directory is known
// Links every regular file of `from` into `to`, keeping files of the player's own.
bool LinkDataSet(const std::string &from, const std::string &to);
