// What the crash-recovery tests share: a recovery folder inside the private runtime folder,
// small label documents and the open tabs made of them, and how a generation is read back.
#pragma once

#include "documents/recovery/RecoveryFiles.h"

#include "StoreTestFolder.h"
#include "support/ShippedPolicy.h"

#include "core/json/Json.h"
#include "core/text/GuidText.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace RecoveryTestSupport {

using Orvane::Core::Json;

// A label document the test validator accepts, with a text of the given length.
inline Json Document(const std::string& name, std::size_t textBytes = 16)
{
    return Json {{"format", "ziver"}, {"name", name}, {"text", std::string(textBytes, 'x')}};
}

inline Tamsel::RecoveryWorkspace Tab(const std::string& id, Json document, bool dirty = false,
    std::optional<std::string> path = std::nullopt, std::optional<std::string> boundHash = std::nullopt)
{
    return {id, Tamsel::RecoveryDocument(true, [document] { return document; }, std::move(path), dirty, std::move(boundHash))};
}

// Tabs with new identifiers holding Document(prefix + index).
inline std::vector<Tamsel::RecoveryWorkspace> Tabs(const std::string& prefix, std::size_t count, std::size_t textBytes = 16)
{
    std::vector<Tamsel::RecoveryWorkspace> tabs;
    for (std::size_t i = 0; i < count; ++i) {
        tabs.push_back(Tab(Orvane::Core::GuidText::New(), Document(prefix + std::to_string(i), textBytes)));
    }
    return tabs;
}

// The documents of the tabs, in their order.
inline std::vector<Json> Documents(const std::vector<Tamsel::RecoveredTab>& tabs)
{
    std::vector<Json> documents;
    for (const Tamsel::RecoveredTab& tab : tabs) {
        documents.push_back(tab.Document);
    }
    return documents;
}

inline std::vector<Json> Documents(const std::vector<Tamsel::RecoveryWorkspace>& tabs)
{
    std::vector<Json> documents;
    for (const Tamsel::RecoveryWorkspace& tab : tabs) {
        documents.push_back(tab.Document.Current());
    }
    return documents;
}

// A recovery folder ("sessions") in a fresh test folder, with the writes of the program.
class RecoveryFolderFixture {
public:
    // Snapshots are read back through the document codec, which needs the schema policy.
    RecoveryFolderFixture() : root_(folder_.Path("sessions")) { TestSupport::InstallShippedPolicy(); }

    const std::string& Root() const { return root_; }
    std::string File(const std::string& name) const { return root_ + "/" + name; }

    // A write as the program makes it, expecting the index this writer saw last.
    std::string Write(const std::vector<Tamsel::RecoveryWorkspace>& tabs, const std::optional<std::string>& active = std::nullopt)
    {
        lastHash_ = files_.Write(root_, tabs, active, lastHash_, true, {});
        return *lastHash_;
    }

    // The current generation with its tabs.
    std::optional<Tamsel::RecoveryRecord> Load() const { return files_.LoadCaptured(files_.Capture(root_)); }

    // The generation "previous.json" names, read back whole.
    Tamsel::RecoveryRecord LoadPrevious() const
    {
        const Tamsel::RecoveryFiles::Context context = files_.Capture(root_);
        Tamsel::RecoveryFiles::Context previousOnly = context;
        previousOnly.Current = context.Previous;
        return *files_.LoadCaptured(previousOnly);
    }

    // Names of the generation folders, sorted.
    std::vector<std::string> Generations() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(root_)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("g-")) {
                names.push_back(name);
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    const Tamsel::RecoveryFiles& Files() const { return files_; }

private:
    StoreTestFolder folder_;
    std::string root_;
    Tamsel::RecoveryFiles files_;
    std::optional<std::string> lastHash_;
};

inline std::string MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& failure) {
        return failure.what();
    }
    return "";
}

}
