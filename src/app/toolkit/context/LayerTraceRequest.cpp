// Reading and using up the layer-trace request.
#include "toolkit/context/LayerTraceRequest.h"

#include "appcore/host/faults/AppFaults.h"
#include "core/services/TamselError.h"
#include "core/text/WhiteSpaceText.h"
#include "documents/paths/Paths.h"

#include <exception>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace Tamsel {
namespace {

constexpr std::int64_t MaxRequestBytes = 32;

std::exception_ptr Malformed() { return std::make_exception_ptr(InvalidDataError("Неверный запрос проверки слоёв")); }

}

// Answers true only for a request with the expected text, and uses the file up: once reading has
// been tried, a malformed request is removed like a valid one. When ReadBounded returns nothing,
// the answer is false and no removal is tried.
bool LayerTraceRequest::Take()
{
    const std::string path = Paths::At(RelativePath);
    try {
        Paths::NoLinks(path);
    } catch (...) {
        // Nothing is removed through a link.
        AppFaults::Remember(std::current_exception());
        return false;
    }
    bool valid = false;
    try {
        const auto bytes = Paths::ReadBounded(path, MaxRequestBytes, Malformed, Malformed, Malformed, true);
        if (!bytes) {
            return false;
        }
        const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        if (WhiteSpaceText::Trim(text) != "1128") {
            // Caught just below, so wrong text is remembered like a failed read and still goes on
            // to the removal.
            std::rethrow_exception(Malformed());
        }
        valid = true;
    } catch (...) {
        AppFaults::Remember(std::current_exception());
    }
    std::error_code ignored;
    // A failed removal neither throws nor changes the answer.
    std::filesystem::remove(path, ignored);
    return valid;
}

}
