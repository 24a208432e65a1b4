// The per-user and per-installation folders the program's files are found in.
#pragma once

#include <string>

namespace Orvane::Platform::KnownFolders {

// The user's application-data folder: $XDG_DATA_HOME when it is an absolute path (the XDG rule:
// other values are ignored), otherwise ~/.local/share. As written, not resolved, not created.
std::string ApplicationData();

// The user's configuration folder: $XDG_CONFIG_HOME when it is an absolute path, otherwise ~/.config.
std::string Configuration();

// The user's temporary folder: $TMPDIR when it is an absolute path, otherwise /tmp. As written,
// not resolved.
std::string Temporary();

// The running program file (the kernel's resolved path of /proc/self/exe).
std::string ProgramFile();
// The folder of the running program file.
std::string Program();

}
