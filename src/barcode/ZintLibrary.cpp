// Loads libtamselzint.so with dlopen and binds its exports with dlsym on first use.
#include "barcode/ZintLibrary.h"

#include "tamselzint/ZintExports.h"

#include <dlfcn.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace Orvane::Barcode {

namespace {

constexpr const char* ModuleFile = "libtamselzint.so";

std::string LoaderMessage()
{
    const char* message = dlerror();
    return message ? message : "unknown loader error";
}

// A library file beside the program is the one meant; only without one does the loader search.
void* OpenModule()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path beside = program.parent_path() / ModuleFile;
        if (std::filesystem::exists(beside, error)) {
            if (void* module = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL)) {
                return module;
            }
            throw ZintLibraryError("Cannot load the barcode library " + beside.string() + ": " + LoaderMessage());
        }
    }
    if (void* module = dlopen(ModuleFile, RTLD_NOW | RTLD_LOCAL)) {
        return module;
    }
    throw ZintLibraryError(std::string("Cannot load the barcode library ") + ModuleFile + ": " + LoaderMessage());
}

// Loaded once and kept; a failed load is tried again at the next call.
void* Module()
{
    static std::mutex lock;
    static void* module = nullptr;
    const std::lock_guard guard(lock);
    if (!module) {
        module = OpenModule();
    }
    return module;
}

// Each export is called through a pointer of its own declared type: a call through any other
// function type is undefined, even where the arguments would be passed alike.
template <class Function>
class Export {
public:
    explicit constexpr Export(const char* name)
        : name_(name)
    {
    }

    Function Get()
    {
        if (void* bound = address_.load(std::memory_order_acquire)) {
            return reinterpret_cast<Function>(bound);
        }
        void* module = Module();
        static std::mutex lookup;
        const std::lock_guard guard(lookup);
        dlerror();
        void* found = dlsym(module, name_);
        if (!found) {
            throw ZintLibraryError(std::string("The barcode library has no export ") + name_ + ": "
                + LoaderMessage());
        }
        address_.store(found, std::memory_order_release);
        return reinterpret_cast<Function>(found);
    }

private:
    const char* name_;
    std::atomic<void*> address_ = nullptr;
};

Export<decltype(&ov_zint_encode)> encodeExport("ov_zint_encode");
Export<decltype(&ov_zint_delete)> deleteExport("ov_zint_delete");
Export<decltype(&ov_zint_status)> statusExport("ov_zint_status");
Export<decltype(&ov_zint_error)> errorExport("ov_zint_error");
Export<decltype(&ov_zint_text)> textExport("ov_zint_text");
Export<decltype(&ov_zint_text_length)> textLengthExport("ov_zint_text_length");
Export<decltype(&ov_zint_rows)> rowsExport("ov_zint_rows");
Export<decltype(&ov_zint_width)> widthExport("ov_zint_width");
Export<decltype(&ov_zint_height)> heightExport("ov_zint_height");
Export<decltype(&ov_zint_vector_width)> vectorWidthExport("ov_zint_vector_width");
Export<decltype(&ov_zint_vector_height)> vectorHeightExport("ov_zint_vector_height");
Export<decltype(&ov_zint_rectangle_count)> rectangleCountExport("ov_zint_rectangle_count");
Export<decltype(&ov_zint_rectangle)> rectangleExport("ov_zint_rectangle");

}

namespace ZintLibrary {

void RunDeleter::operator()(ZintRun* run) const noexcept
{
    // Encode binds the delete export before it makes a run, so this lookup cannot fail.
    deleteExport.Get()(run);
}

Run Encode(std::int32_t symbology, const unsigned char* data, std::int32_t length, std::int32_t inputMode,
    std::int32_t option1, std::int32_t option2, std::int32_t option3, std::int32_t outputOptions, float height,
    std::int32_t eci)
{
    // Bound first, so that no run can be made that could not be deleted.
    deleteExport.Get();
    return Run(encodeExport.Get()(
        symbology, data, length, inputMode, option1, option2, option3, outputOptions, height, eci));
}

std::int32_t Status(const Run& run) { return statusExport.Get()(run.get()); }

std::string Error(const Run& run)
{
    const char* text = errorExport.Get()(run.get());
    return text ? text : "";
}

std::string Text(const Run& run)
{
    const char* text = textExport.Get()(run.get());
    const std::int32_t length = textLengthExport.Get()(run.get());
    if (!text || length <= 0) {
        return "";
    }
    // Never past the terminator, whatever length the library reports.
    return std::string(text, strnlen(text, static_cast<std::size_t>(length)));
}

std::int32_t Rows(const Run& run) { return rowsExport.Get()(run.get()); }

std::int32_t Width(const Run& run) { return widthExport.Get()(run.get()); }

float Height(const Run& run) { return heightExport.Get()(run.get()); }

float VectorWidth(const Run& run) { return vectorWidthExport.Get()(run.get()); }

float VectorHeight(const Run& run) { return vectorHeightExport.Get()(run.get()); }

std::int32_t RectangleCount(const Run& run) { return rectangleCountExport.Get()(run.get()); }

bool Rectangle(const Run& run, std::int32_t index, ZintRectangle& rectangle)
{
    return rectangleExport.Get()(run.get(), index, &rectangle.X, &rectangle.Y, &rectangle.W, &rectangle.H) == 1;
}

}

}
