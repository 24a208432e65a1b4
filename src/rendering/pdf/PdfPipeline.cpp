// A PDF of any number of pages, drawn into a temporary file, corrected and read back.
#include "rendering/pdf/PdfPipeline.h"

#include "core/budgets/OperationAccounting.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "platform/files/FileSystem.h"
#include "rendering/pdf/CancelledError.h"
#include "rendering/pdf/ControlledPdfFile.h"
#include "rendering/pdf/PdfCappedStream.h"
#include "rendering/pdf/PdfDocumentWriter.h"
#include "rendering/pdf/PdfPageWriter.h"

#include <limits>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

namespace Orvane::Rendering {

namespace {

    void StopWhenCancelled(const std::stop_token& cancellation)
    {
        if (cancellation.stop_requested()) {
            throw Tamsel::CancelledError();
        }
    }

    // What one document holds in memory while it is made: the output's share, each page while it is
    // drawn, each picture once, and the forms the document writes once.
    class DocumentBudget {
    public:
        explicit DocumentBudget(std::int32_t pageCount)
        {
            accounting_.Reserve(PdfPipeline::OutputReserve);
            accounting_.Reserve(pageCount * PdfPipeline::BytesPerPage);
        }

        // The page's paths and glyphs (PdfPageWriter::Charge), held from here until ReleasePage: once
        // the page is written into the file, neither its scene nor its content is kept.
        void ChargePage(std::int64_t bytes) { accounting_.Reserve(bytes); }

        void ReleasePage(std::int64_t bytes) { accounting_.Release(bytes); }

        // The document keeps each picture until it is closed.
        void ChargePictures(const std::vector<PdfPage::PictureCharge>& pictures)
        {
            for (const PdfPage::PictureCharge& picture : pictures) {
                if (pictures_.insert(picture.Key).second) {
                    accounting_.Reserve(picture.Bytes);
                }
            }
        }

        // Brings the charge for the forms the document knows to what they hold now.
        void HoldShapes(std::int64_t bytes)
        {
            if (bytes > shapes_) {
                accounting_.Reserve(bytes - shapes_);
            } else {
                accounting_.Release(shapes_ - bytes);
            }
            shapes_ = bytes;
        }

    private:
        Core::OperationAccounting accounting_;
        std::set<std::string> pictures_;
        std::int64_t shapes_ = 0;
    };

    std::vector<unsigned char> ReadWhole(Platform::ReadWriteFile& file)
    {
        const std::int64_t length = file.Length();
        if (length > std::numeric_limits<std::int32_t>::max()) {
            throw std::overflow_error("The PDF is too large to read back");
        }
        std::vector<unsigned char> bytes(static_cast<std::size_t>(length));
        file.Seek(0);
        bytes.resize(file.ReadFully(bytes));
        return bytes;
    }

    // The page from the request's provider; a scene is charged while it is written into its page and
    // disposed right after, also when that fails.
    PdfPage NextPage(const PdfPipeline::Request& request, std::int32_t page, DocumentBudget& budget)
    {
        if (request.FinishedPages) {
            return request.FinishedPages(page);
        }
        const std::unique_ptr<Tamsel::Scene> scene = request.Pages(page);
        if (!scene) {
            throw Tamsel::InvalidOperationError("The page provider gave no scene");
        }
        const std::int64_t charge = PdfPageWriter::Charge(*scene);
        budget.ChargePage(charge);
        PdfPage finished = PdfPageWriter::Write(*scene);
        budget.ReleasePage(charge);
        return finished;
    }

    std::vector<unsigned char> WriteDocument(Platform::ReadWriteFile& file, const PdfPipeline::Request& request)
    {
        std::vector<Tamsel::PdfPageSize> pageSizes;
        pageSizes.reserve(static_cast<std::size_t>(request.PageCount));
        DocumentBudget budget(request.PageCount);

        Tamsel::PdfCappedStream stream(file);
        PdfDocumentWriter document(stream);
        if (request.Opened) {
            request.Opened(file);
        }
        for (std::int32_t page = 0; page < request.PageCount; ++page) {
            StopWhenCancelled(request.Cancellation);
            const PdfPage finished = NextPage(request, page, budget);
            budget.ChargePage(finished.SceneCharge);
            budget.ChargePictures(finished.PictureCharges);
            pageSizes.push_back({finished.WidthPt, finished.HeightPt});
            document.Add(finished);
            stream.ThrowIfFailed();
            budget.HoldShapes(document.HeldBytes());
            budget.ReleasePage(finished.SceneCharge);
            if (request.Progress) {
                request.Progress(page + 1);
            }
            if (request.Background) {
                request.Background->Yield();
            }
        }
        document.Close();
        stream.ThrowIfFailed();
        StopWhenCancelled(request.Cancellation);

        const auto correct = [&] { Tamsel::ControlledPdfFile::Append(file, pageSizes, request.Cancellation); };
        if (request.Background) {
            request.Background->RunInBackground(correct);
        } else {
            correct();
        }
        return ReadWhole(file);
    }

    // Only a file this run created is removed: a path that already existed belongs to someone else.
    void RemoveTemporary(const std::string& path)
    {
        Tamsel::Paths::NoLinks(path);
        Platform::FileSystem::Remove(path);
    }

}

std::vector<unsigned char> PdfPipeline::PdfFile(const Request& request)
{
    if (request.PageCount < 1 || request.PageCount > MaxPages) {
        throw Tamsel::InvalidDataError("Слишком много данных. Уменьшите количество");
    }
    const std::unique_ptr<IPdfEnvironment> environment = request.Environment();
    const std::string path = environment->PrepareTemporaryPath();
    std::optional<Platform::ReadWriteFile> file = Platform::ReadWriteFile::CreateNew(path);

    std::vector<unsigned char> bytes;
    std::exception_ptr failure;
    try {
        bytes = WriteDocument(*file, request);
        file->Close();
    } catch (...) {
        failure = std::current_exception();
    }
    // Closes without reporting when the run failed already.
    file.reset();
    try {
        RemoveTemporary(path);
    } catch (...) {
        // The first failure is the one that explains the run.
        if (!failure) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    return bytes;
}

}
