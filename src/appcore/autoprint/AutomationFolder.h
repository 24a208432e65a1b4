// Where the unattended prints keep their files in the private root.
#pragma once

#include <string>

namespace Tamsel::AutomationFolder {

// runtime/profile/automation: the request and result files of the print verb.
std::string Requests();
// runtime/profile/automation/jobs: the job records and their lock files.
std::string Jobs();
// runtime/profile/automation/jobs/claims: one record per claimed watched-folder file.
std::string Claims();

inline constexpr const char* RequestSuffix = ".request.json";
inline constexpr const char* TakenSuffix = ".taken";
inline constexpr const char* WithdrawnSuffix = ".withdrawn";
inline constexpr const char* ResultSuffix = ".result.json";
// Every request, result, claim and job record is written whole through the atomic replacement
// with at most this many bytes.
inline constexpr int FileLimit = 65'536;

}
