// Releases of the program as the installation tests need them: identity texts, a fake program
// that reports where it was started, and a release's archive entries.
#pragma once

#include "support/UpdateArchive.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace UpdateInstallTestSupport {

// One build newer than the installed 1.0.1128.
inline constexpr const char* NewVersion = "1.0.1129";
inline constexpr int NewBuild = 1129;

// Writes its working folder into "started" there: the installer started it in its folder.
inline constexpr const char* FakeProgram = "#!/bin/sh\npwd -P > started.tmp && mv started.tmp started\n";

// The files of the test releases, relative to the program folder.
inline const std::vector<std::string> ReleaseFiles {"ziver-quorin", "stage-identity.json", "Resources/ru.json"};

// The identity file of a linux-x64 build listing the files and executables.
std::string Identity(int build, const std::vector<std::string>& files = ReleaseFiles,
    const std::vector<std::string>& executables = {"ziver-quorin"});

// A release under the root folder of the archive: its folder, the program, the identity and a
// resource whose text is `label`.
std::vector<TestSupport::UpdateArchive::Entry> ReleaseEntries(const std::string& label, const std::string& root = "Ziver Quorin");

// Writes the file, making its folders as needed.
void WriteFile(const std::string& path, const std::string& content);

// Looks at the condition every 10 ms until it holds; false when it still does not after the limit.
bool BecomesTrueWithin(const std::function<bool()>& condition, std::chrono::seconds limit);

// Whether anything, a dangling link included, stands at the path.
bool Exists(const std::string& path);

// The entry's permission bits, links not followed.
std::filesystem::perms Mode(const std::string& path);

}
