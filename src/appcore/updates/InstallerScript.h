// The installer that swaps the program folder for an update's after the program has exited: a
// POSIX sh script and the files it reads, written into the staging folder.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel::InstallerScript {

// In the staging folder.
inline constexpr std::string_view ScriptName = "install.sh";
inline constexpr std::string_view RescueScriptName = "rescue.sh";
inline constexpr std::string_view RescueEntryName = "rescue.desktop";
inline constexpr std::string_view ReleaseListName = "release-files.txt";
// The rescue entry while the folders are swapped: in the autostart folder of the XDG configuration
// folder ($XDG_CONFIG_HOME when absolute, else ~/.config), so that the next login runs it.
inline constexpr std::string_view AutostartName = "ziver-quorin-update-rescue.desktop";

// Files with these extensions (in any letter case) are never carried over from the old folder.
inline constexpr std::array<std::string_view, 13> CodeExtensions {
    ".dll", ".dylib", ".so", ".exe", ".drv", ".ocx", ".cpl", ".sys", ".com", ".scr", ".ax", ".acm", ".mui"};

// The text of install.sh. It takes every path as an argument, never in its text: the program's
// process id, the program folder, the new program folder, "1" to start the program afterwards,
// the staging folder, the failure marker, and the seconds to wait for the process (120 when left
// out). It reads the old release's files, one relative path per line, from ReleaseListName and
// registers RescueEntryName of the staging folder as the rescue entry.
std::string Script();

// The desktop entry that runs the rescue script once at the next login, the path quoted as the
// desktop entry standard asks of an Exec argument.
std::string RescueEntry(const std::string& rescueScript);

// Writes the script, the old release's file list and the rescue entry into the staging folder,
// each as a new file open to its owner alone and flushed to the disk.
void Write(const std::string& staging, const std::vector<std::string>& oldReleaseFiles);

}
