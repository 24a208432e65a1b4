/*
 * Runs PDF page work in a separate page program and turns its replies into page facts, PNG
 * pictures or grey pixels. A request takes a process-wide gate, checks the file, copies the
 * settings in force, runs the child and has its refusals reworded as user texts. Inspect and
 * PdfPages::Render share RunPdfPage, while GreyPages keeps one child between pages and goes
 * through the same steps itself. Pictures are checked against the size worked out from the reply's
 * facts, and the file is validated again before a picture is returned.
 */
#include "appcore/pdf/PdfPages.h"

#include "core/services/TamselError.h"
#include "platform/system/KnownFolders.h"
#include "platform/pdf/PdfGreyPageChild.h"
#include "platform/pdf/PdfPageProcess.h"
#include "rendering/pdf/CancelledError.h"

#include <array>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace Tamsel {

namespace {

using Orvane::Platform::PdfPageError;
using Orvane::Platform::PdfPageFacts;
using Orvane::Platform::PdfPageReply;
using Orvane::Platform::PdfRefusal;

constexpr std::uintmax_t PdfPagesMaximumFileBytes = 16 * 1024 * 1024;
constexpr const char* PdfPagesTooLargeText = "Файл слишком большой";
constexpr const char* PdfPagesNotPdfText = "Файл не является PDF.";
constexpr const char* PdfPagesBadImageText = "Неверное изображение страницы PDF.";

// One PDF operation at a time in the process, for its whole run; a waiter may give up.
class PdfGate {
public:
    void Enter(std::stop_token stop)
    {
        std::unique_lock lock(mutex_);
        // The wait answers the predicate's value when stopped, so a stop throws only while the
        // gate is busy. A free gate is entered even after a stop, and the same token then goes on
        // to the page program.
        if (!free_.wait(lock, stop, [this] { return !busy_; })) {
            throw CancelledError();
        }
        busy_ = true;
    }

    void Leave()
    {
        {
            const std::lock_guard lock(mutex_);
            busy_ = false;
        }
        // Notified after the mutex is released, so the woken waiter need not block on it at once.
        // One waiter is enough, since only one can enter.
        free_.notify_one();
    }

private:
    std::mutex mutex_;
    std::condition_variable_any free_;
    // Guarded by mutex_. A flag marks the running operation, rather than a mutex held throughout,
    // so that waiters can still be cancelled.
    bool busy_ = false;
};

PdfGate& ThePdfGate()
{
    static PdfGate gate;
    return gate;
}

class PdfGateHold {
public:
    // If Enter throws, the object was never constructed and its destructor does not run, so a
    // cancelled waiter cannot release a gate that another operation holds.
    explicit PdfGateHold(std::stop_token stop) { ThePdfGate().Enter(std::move(stop)); }
    ~PdfGateHold() { ThePdfGate().Leave(); }
    PdfGateHold(const PdfGateHold&) = delete;
    PdfGateHold& operator=(const PdfGateHold&) = delete;
};

std::mutex& PdfSettingsMutex()
{
    static std::mutex mutex;
    return mutex;
}

PdfPages::Settings& PdfSettingsInForce()
{
    static PdfPages::Settings settings;
    return settings;
}

PdfPages::Settings CurrentPdfSettings()
{
    const std::lock_guard lock(PdfSettingsMutex());
    // Works on a copy: the default path is filled in without changing the stored settings, and a
    // later Use does not alter an operation that already has its copy.
    PdfPages::Settings settings = PdfSettingsInForce();
    if (settings.Program.empty()) {
        settings.Program = Orvane::Platform::KnownFolders::Program() + "/ziver-quorin-pdf";
    }
    return settings;
}

std::string PdfRefusalText(PdfRefusal refusal)
{
    switch (refusal) {
    case PdfRefusal::NotPdf:
        return PdfPagesNotPdfText;
    case PdfRefusal::Encrypted:
        return "Зашифрованный PDF не поддерживается.";
    case PdfRefusal::PageCount:
        return "PDF должен содержать от 1 до 256 страниц.";
    case PdfRefusal::Geometry:
        return "Некорректный размер страницы PDF.";
    case PdfRefusal::BadImage:
        return PdfPagesBadImageText;
    case PdfRefusal::TooLarge:
        return PdfPagesTooLargeText;
    case PdfRefusal::Unreadable:
        return "Не удалось открыть этот PDF. Сохраните его заново (например, «Печать → Сохранить как PDF») и "
               "попробуйте ещё раз.";
    case PdfRefusal::TimedOut:
        return "Не удалось прочитать страницу PDF. Сохраните документ как новый PDF и повторите импорт.";
    // Cancelled normally becomes CancelledError in CheckedPdfReply before a text is looked up;
    // here it shares the general text with Failed.
    case PdfRefusal::Cancelled:
    case PdfRefusal::Failed:
        break;
    }
    return "Не удалось обработать PDF.";
}

// The size and the header are checked here, so that the child never opens a file that is plainly
// not one to read.
void CheckPdfFile(const Paths::Selection& file)
{
    file.Revalidate(false);
    if (std::filesystem::file_size(file.Path()) > PdfPagesMaximumFileBytes) {
        throw InvalidDataError(PdfPagesTooLargeText);
    }
    std::array<char, 5> header {};
    std::ifstream stream(file.Path(), std::ios::binary);
    stream.read(header.data(), header.size());
    // A file shorter than five bytes is caught by the count read, and the header must stand at the
    // very first byte.
    if (stream.gcount() != static_cast<std::streamsize>(header.size()) || std::memcmp(header.data(), "%PDF-", 5) != 0) {
        throw InvalidDataError(PdfPagesNotPdfText);
    }
}

// The page program's refusals as the user's text; a stop as CancelledError.
template <typename Run>
PdfPageReply CheckedPdfReply(Run&& run)
{
    try {
        PdfPageReply reply = run();
        // Stands inside the try, so a PdfPageError from checking the facts is reworded just like
        // one from the run. Exceptions of other types pass through unchanged.
        Orvane::Platform::CheckPdfPageFacts(reply.Facts);
        return reply;
    } catch (const PdfPageError& refused) {
        if (refused.Refusal() == PdfRefusal::Cancelled) {
            throw CancelledError();
        }
        throw InvalidDataError(PdfRefusalText(refused.Refusal()));
    }
}

PdfPageReply RunPdfPage(const Paths::Selection& file, std::int32_t page, std::int32_t longest, std::stop_token stop)
{
    // Taken first and held until the reply is back, so the file is checked when the operation's
    // turn comes and not before a possibly long wait.
    const PdfGateHold hold(stop);
    CheckPdfFile(file);
    const PdfPages::Settings settings = CurrentPdfSettings();
    return CheckedPdfReply([&] {
        return Orvane::Platform::RunPdfPageProgram({settings.Program, file.Path(), page, longest, settings.TimeLimit, stop});
    });
}

void CheckLongestSide(std::int32_t longest)
{
    if (longest < 1 || longest > Orvane::Platform::PdfMaximumLongestSide) {
        throw std::out_of_range("longest");
    }
}

MacPdfPages::PageInfo PdfPageInfo(const PdfPageFacts& facts)
{
    return {facts.Count, facts.Page, facts.X, facts.Y, facts.Width, facts.Height, facts.Rotation};
}

// Reads four bytes as a big-endian number: 00 00 08 00 gives 2048. The caller must make sure that
// offset + 3 lies inside the data.
std::uint32_t PdfPngHeaderNumber(const std::vector<unsigned char>& png, std::size_t offset)
{
    return (std::uint32_t {png[offset]} << 24) | (std::uint32_t {png[offset + 1]} << 16)
        | (std::uint32_t {png[offset + 2]} << 8) | std::uint32_t {png[offset + 3]};
}

}

MacPdfPages::PageInfo PdfPages::Inspect(const Paths::Selection& file, std::int32_t page, std::stop_token stop)
{
    // A longest side of 0, which Render refuses, goes with a request whose picture is not used;
    // only the facts are kept.
    return PdfPageInfo(RunPdfPage(file, page, 0, std::move(stop)).Facts);
}

MacPdfPages::PageImage PdfPages::Render(
    const Paths::Selection& file, std::int32_t page, std::int32_t longest, std::stop_token stop)
{
    // Comes before the gate, so a wrong size fails at once instead of waiting for another
    // operation.
    CheckLongestSide(longest);
    PdfPageReply reply = RunPdfPage(file, page, longest, std::move(stop));
    if (static_cast<std::int64_t>(reply.Picture.size()) > Orvane::Platform::PdfMaximumPngBytes) {
        throw InvalidDataError(PdfPagesTooLargeText);
    }
    // The child is ours, but what comes through the pipe is checked like any file.
    const auto [width, height] = Orvane::Platform::PdfPictureSize(reply.Facts, longest);
    // A PNG has its IHDR type at byte 12, the width at 16 and the height at 20, so 24 bytes cover
    // them all. The size test must stay first, because the reads after it rely on it.
    if (reply.Picture.size() < 24 || std::memcmp(reply.Picture.data() + 12, "IHDR", 4) != 0
        || PdfPngHeaderNumber(reply.Picture, 16) != static_cast<std::uint32_t>(width)
        || PdfPngHeaderNumber(reply.Picture, 20) != static_cast<std::uint32_t>(height)) {
        throw InvalidDataError(PdfPagesBadImageText);
    }
    // The page program read the file by its path, so a file that stopped validating during the run
    // must not yield a picture.
    file.Revalidate(false);
    return {std::make_shared<const std::vector<unsigned char>>(std::move(reply.Picture)), width, height,
        PdfPageInfo(reply.Facts)};
}

PdfPages::Settings PdfPages::Use(Settings settings)
{
    const std::lock_guard lock(PdfSettingsMutex());
    // Answers the previous settings, so a caller can put them back with a second Use.
    return std::exchange(PdfSettingsInForce(), std::move(settings));
}

PdfPages::GreyPages::GreyPages(const Paths::Selection& file, std::int32_t longest) : file_(file), longest_(longest)
{
    CheckLongestSide(longest);
}

// Defined here, where PdfGreyPageChild is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete the child.
PdfPages::GreyPages::~GreyPages() = default;

MacPdfPages::GreyImage PdfPages::GreyPages::Render(std::int32_t page, std::stop_token stop)
{
    // The gate also guards child_: it is created and used only while the gate is held, so calls
    // from several threads take turns.
    const PdfGateHold hold(stop);
    CheckPdfFile(file_);
    const PdfPages::Settings settings = CurrentPdfSettings();
    // The program path counts only when the child is made; the time limit is taken from the
    // current settings for each page.
    if (!child_) {
        child_ = std::make_unique<Orvane::Platform::PdfGreyPageChild>(settings.Program, file_.Path(), longest_);
    }
    PdfPageReply reply = CheckedPdfReply([&] { return child_->Draw(page, settings.TimeLimit, stop); });
    const auto [width, height] = Orvane::Platform::PdfPictureSize(reply.Facts, longest_);
    // Grey pictures carry one byte per pixel and no header, so the byte count is what can be
    // checked: 200 by 100 must give exactly 20000.
    if (reply.Picture.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        throw InvalidDataError(PdfPagesBadImageText);
    }
    file_.Revalidate(false);
    return {std::move(reply.Picture), width, height, PdfPageInfo(reply.Facts)};
}

}
