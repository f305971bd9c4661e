// The game directory: where the data set is read and the configuration, saves and demos go.
#pragma once

#include <string>
#include <vector>

#include "talvorn.h"

// When the working directory holds no data set of this build, enters the per-user game directory
// ($XDG_DATA_HOME/talvorn/<set>, by default ~/.local/share/talvorn/<set>), creating it and linking
// the installed data set's files into it; the configuration then goes to $XDG_CONFIG_HOME/talvorn/<set>
// (by default ~/.config/talvorn/<set>). Leaves the working directory as it is otherwise.
void EnterGameDirectory();
// The per-user part of EnterGameDirectory, for the installed data set in `installed`.
void EnterUserGameDirectory(const std::string &installed);
// The configuration file's name as the game opens it: configname, in the configuration
// directory when the game runs from the per-user game directory.
const char *ConfigFilePath();
// Where a data set was looked for: the working directory, then the installed places.
std::vector<std::string> DataSetPlaces();

const char *GameDataSetName();  // "drelkast" or "ashveil"
std::string InstalledDataDir();  // beside the program (../share/talvorn/<set>) or compiled in; "" if none
std::string UserGameDir();       // "" when no home directory is known
std::string UserConfigDir();     // $XDG_CONFIG_HOME/talvorn/<set>; "" when no home directory is known
// The player's pictures folder (the desktop's user-dirs setting, else ~/Pictures) if it exists, else "".
std::string PicturesDir();
// Links every regular file of `from` into `to`, keeping files of the player's own.
bool LinkDataSet(const std::string &from, const std::string &to);
