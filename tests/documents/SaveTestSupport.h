// Small helpers of the document saving tests: byte views, folder listings and a scoped step observer.
#pragma once

#include "documents/paths/Paths.h"
#include "documents/paths/PersistenceProbe.h"
#include "documents/publication/DocumentPublication.h"

#include <algorithm>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace SaveTestSupport {

inline std::span<const unsigned char> Bytes(std::string_view text)
{
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

// The names in a folder, sorted; none when the folder does not exist.
inline std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    if (!std::filesystem::is_directory(folder)) {
        return names;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline std::string LockFolder(const std::string& folder)
{
    return folder + "/" + std::string(Tamsel::DocumentPublication::LockFolderName);
}

// Observes the step hook while it lives.
class ProbeObserver {
public:
    explicit ProbeObserver(Tamsel::PersistenceProbe::Observer observer)
    {
        Tamsel::PersistenceProbe::Observe(std::move(observer));
    }
    ProbeObserver(const ProbeObserver&) = delete;
    ProbeObserver& operator=(const ProbeObserver&) = delete;
    ~ProbeObserver() { Tamsel::PersistenceProbe::Observe({}); }
};

}
