// Releases of the program as the installation tests need them.
#include "UpdateInstallTestSupport.h"

#include "core/json/Json.h"

#include <fstream>
#include <thread>

namespace UpdateInstallTestSupport {

using TestSupport::UpdateArchive::Entry;

// Makes the contents of a test release and the file helpers the tests check it with.
// ReleaseEntries embeds the text from Identity as the release's identity file, with its build set
// to NewBuild, so version and identity agree unless a test supplies its own.
std::string Identity(int build, const std::vector<std::string>& files, const std::vector<std::string>& executables)
{
    Orvane::Core::Json identity {
        {"productId", "com.orvane.app"},
        {"rid", "linux-x64"},
        {"build", build},
        {"executables", executables},
        {"files", files},
    };
    return identity.dump(2);
}

std::vector<Entry> ReleaseEntries(const std::string& label, const std::string& root)
{
    using namespace TestSupport::UpdateArchive;
    return {
        Folder(root + "/"),
        File(root + "/ziver-quorin", FakeProgram, 0100755),
        File(root + "/stage-identity.json", Identity(NewBuild)),
        File(root + "/Resources/ru.json", label),
    };
}

void WriteFile(const std::string& path, const std::string& content)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

bool BecomesTrueWithin(const std::function<bool()>& condition, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        // The limit is checked only after the condition has failed, so even a zero limit tests the
        // condition once.
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool Exists(const std::string& path)
{
    return std::filesystem::exists(std::filesystem::symlink_status(path));
}

std::filesystem::perms Mode(const std::string& path)
{
    // The mask keeps the set-user-id, set-group-id and sticky bits as well, so comparing with
    // plain 0755 or 0644 also proves that those bits are gone.
    return std::filesystem::symlink_status(path).permissions() & std::filesystem::perms::mask;
}

}
