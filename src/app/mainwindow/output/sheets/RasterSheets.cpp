// One picture file per output sheet, each accounted as it is written.
#include "mainwindow/output/sheets/RasterSheets.h"

#include "appcore/codes/HonestCodeVault.h"
#include "appcore/fileexport/ZiverFileExport.h"
#include "appcore/numbering/FieldNumbering.h"
#include "appcore/sheets/SheetRendering.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "platform/files/FileSystem.h"
#include "rendering/pdf/CancelledError.h"
#include "rendering/pdf/OutputFormats.h"
#include "rendering/scene/model/Scene.h"

#include <QWidget>

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <span>
#include <utility>

namespace Tamsel {
namespace {

using Orvane::Core::Json;
namespace FileSystem = Orvane::Platform::FileSystem;

// Writes each confirmed sheet as a picture and settles its numbers together with the file.
// WriteRasterSheets checks the plan and the whole series, then lets AnyMarks choose between two
// paths. Without marks each sheet is drawn and written at once, so files appear one by one. With
// marks all pictures are first sealed in a PrivateFolder, then the series is checked again and
// written under the lock of the codes. Both paths end in WriteSheet, which refuses a sheet whose
// numbers have moved.
bool AnyMarks(const std::vector<Json>& sheets, FieldNumbering& numbering)
{
    for (const Json& sheet : sheets) {
        const auto placements = sheet.find("placements");
        if (placements == sheet.end() || !placements->is_object()) {
            continue;
        }
        for (const auto& [key, placement] : placements->items()) {
            const auto document = placement.find("document");
            if (document != placement.end() && document->is_object() && numbering.HasMarks(*document)) {
                return true;
            }
        }
    }
    return false;
}

// A target taken by a folder or a file that may not be replaced is no file to write.
void CheckTarget(const Paths::Selection& target)
{
    target.Revalidate(true);
    const FileSystem::EntryKind kind = FileSystem::Inspect(target.Path());
    if (kind == FileSystem::EntryKind::Folder || (kind == FileSystem::EntryKind::File && FileSystem::IsReadOnly(target.Path()))) {
        throw TamselError("LOCAL_FILE_REQUIRED", "");
    }
}

// The sheets numbered again must be those confirmed, and every target still writable.
void SeriesCheck(const RasterSheets::Plan& plan, const RasterSheets::NumberSheets& number)
{
    // Numbering changes the sheets in place, so it works on a copy; WriteSheet still needs the
    // plan's unnumbered sheets.
    std::vector<Json> again = plan.Unnumbered;
    const std::unique_ptr<OutputNumbering> numbering = number(again);
    // Asked before the comparison, so that missing codes are reported as a shortage and not as
    // changed data.
    if (numbering->Run().Short()) {
        throw SheetCodeShortage(numbering->Run().Summary() + "\n" + numbering->Run().ShortageProduct());
    }
    // Whole sheets are compared: if a counter confirmed as 5 has meanwhile moved on to 6, the
    // documents differ and nothing of this series is written.
    if (again != plan.Sheets) {
        throw InvalidDataError(std::string(FieldNumbering::DataChangedMessage));
    }
    for (const Paths::Selection& target : plan.Targets) {
        CheckTarget(target);
    }
}

std::vector<unsigned char> SheetPicture(const QPointer<QWidget>& owner, const RasterSheets::Plan& plan, std::size_t index,
    TextShaper* shaper, const std::stop_token& stop)
{
    // Checked before the costly drawing. The sealed path draws everything before it takes the
    // lock, so while its files are written a hidden owner no longer stops the run; only the token
    // does.
    if (stop.stop_requested() || owner.isNull() || !owner->isVisible()) {
        throw CancelledError();
    }
    const std::unique_ptr<Scene> scene = SheetRendering::Build(plan.Sheets[index], shaper, true);
    return OutputFormats::Bytes(*scene, plan.Format, plan.Dpi);
}

// Sheet `index` numbered alone must still be the confirmed sheet; its file then takes those numbers.
void WriteSheet(const RasterSheets::Plan& plan, std::size_t index, std::span<const unsigned char> bytes,
    const RasterSheets::NumberSheets& number, const std::stop_token& stop, std::vector<std::string>& written)
{
    StopWhenAsked(stop);
    CheckTarget(plan.Targets[index]);
    std::vector<Json> alone {plan.Unnumbered[index]};
    const std::unique_ptr<OutputNumbering> numbering = number(alone);
    // A sheet numbered alone continues from what is already settled, so sheets must be written in
    // plan order. With four labels on each of two sheets and a counter starting at 1, sheet two
    // was confirmed with 5 to 8 and gets them again only after sheet one's file has settled 1 to
    // 4.
    if (numbering->Run().Short() || alone.front() != plan.Sheets[index]) {
        throw InvalidDataError(std::string(FieldNumbering::DataChangedMessage));
    }
    if (ZiverFileExport::WritePrepared(numbering->Run(), plan.Targets[index], bytes) == PublicationState::Uncertain) {
        ZiverFileExport::FinishAccounting(numbering->Run());
    }
    written.push_back(plan.Targets[index].Path());
}

// Removed whatever the run did.
class PrivateFolder {
public:
    // A fresh identifier in the name keeps two runs from sharing a folder and its numbered files.
    PrivateFolder() : path_(Paths::At(std::string(RasterSheets::SealedFolder) + "/sheet-export-" + Orvane::Core::GuidText::NewCompact()))
    {
        std::filesystem::create_directories(path_);
    }
    ~PrivateFolder()
    {
        // The overload with an error code does not throw on a failed removal, so the destructor
        // cannot replace an exception that is already on its way.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    std::string File(std::size_t index) const { return path_ + "/" + std::to_string(index); }

private:
    std::string path_;
};

}

std::vector<Paths::Selection> RasterSheets::Targets(
    const std::string& folder, const std::vector<std::int32_t>& indices, const std::string& format)
{
    // Any format but "jpeg" gets "png" here; WriteRasterSheets later refuses a plan with a format
    // other than these two.
    const std::string extension = format == "jpeg" ? "jpg" : "png";
    std::vector<Paths::Selection> targets;
    targets.reserve(indices.size());
    for (const std::int32_t index : indices) {
        // The name follows the sheet's own index, not its position among the chosen ones: indices
        // 0 and 2 give "Лист 1" and "Лист 3".
        targets.emplace_back(folder + "/Лист " + std::to_string(index + 1) + "." + extension, true);
    }
    return targets;
}

QCoro::Task<> RasterSheets::WriteRasterSheets(QPointer<QWidget> owner, Plan plan, NumberSheets number,
    std::shared_ptr<TextShaper> shaper, Progress progress, std::stop_token stop,
    std::shared_ptr<std::vector<std::string>> written)
{
    // The three lists are read with one common index, so unequal lengths would pair a sheet with
    // another sheet's file or run past an end.
    if (plan.Sheets.size() != plan.Targets.size() || plan.Unnumbered.size() != plan.Sheets.size()
        || (plan.Format != "png" && plan.Format != "jpeg")) {
        throw InvalidDataError(PlanRefused);
    }
    SeriesCheck(plan, number);
    // Numbering an empty list takes no numbers; the object serves only to ask about marks and to
    // reach the lock of the codes.
    std::vector<Json> none;
    const std::unique_ptr<OutputNumbering> marks = number(none);
    if (!AnyMarks(plan.Unnumbered, marks->Run())) {
        for (std::size_t i = 0; i < plan.Sheets.size(); ++i) {
            const std::vector<unsigned char> bytes = SheetPicture(owner, plan, i, shaper.get(), stop);
            WriteSheet(plan, i, bytes, number, stop, *written);
            progress(static_cast<std::int32_t>(i + 1));
            // A wait of zero hands control back to the event loop, so the progress window can
            // repaint and a cancellation can arrive between sheets.
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        }
        co_return;
    }
    // The pictures of sheets with codes stay on disk, sealed, until they are written together.
    const PrivateFolder folder;
    for (std::size_t i = 0; i < plan.Sheets.size(); ++i) {
        const std::vector<unsigned char> bytes = SheetPicture(owner, plan, i, shaper.get(), stop);
        Paths::Atomic(folder.File(i), HonestCodeVault::Seal(bytes), ZiverFileExport::ByteLimit);
        progress(static_cast<std::int32_t>(i + 1));
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    }
    marks->Codes().WithLock([&] {
        // The event loop ran between the drawings and numbers may have moved, so the series is
        // checked again before the first target is touched. There is no wait inside the lock, so
        // the event loop does not run until the last file is written.
        SeriesCheck(plan, number);
        for (std::size_t i = 0; i < plan.Sheets.size(); ++i) {
            const std::string sealed = folder.File(i);
            const auto tooLarge = [] { return std::make_exception_ptr(TamselError("OUTPUT_LIMIT", "")); };
            const std::optional<std::vector<unsigned char>> read = Paths::ReadBounded(sealed,
                ZiverFileExport::ByteLimit + std::int64_t(HonestCodeVault::HeaderSize), tooLarge, tooLarge, {}, false);
            WriteSheet(plan, i, HonestCodeVault::Open(*read, sealed), number, stop, *written);
        }
    });
}

}
