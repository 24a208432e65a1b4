// A PDF of any number of pages: each page is written into a temporary file behind a size cap, the
// page boxes are corrected, the bytes are read back and the file is deleted.
#pragma once

#include "rendering/pdf/PdfEnvironment.h"
#include "rendering/pdf/PdfPage.h"
#include "rendering/pdf/PdfScheduler.h"
#include "platform/files/ReadWriteFile.h"
#include "rendering/scene/model/Scene.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

namespace Orvane::Rendering {

class PdfPipeline {
public:
    PdfPipeline() = delete;

    static constexpr std::int32_t MaxPages = 131'072;
    // What each page stands for in the budget before anything is drawn.
    static constexpr std::int64_t BytesPerPage = 512;
    // The output file's share of the budget; the cap and the correction bound its real size.
    static constexpr std::int64_t OutputReserve = 67'108'864;

    // The scene of page i (0-based), asked for once per page, in order, never ahead of its page.
    // The pipeline owns what it is given and disposes each scene right after its page is drawn,
    // also when drawing fails; a caller that keeps its scenes hands out Retain()ed handles.
    using PageProvider = std::function<std::unique_ptr<Tamsel::Scene>(std::int32_t page)>;
    // Page i made ready elsewhere (PdfPageWriter::Write on a worker thread), asked for alike.
    using FinishedPageProvider = std::function<PdfPage(std::int32_t page)>;

    struct Request {
        std::int32_t PageCount = 0;
        // One of the two: scenes are written into pages on the calling thread.
        PageProvider Pages = {};
        FinishedPageProvider FinishedPages = {};
        PdfEnvironmentFactory Environment = {};
        // When set: control goes back to the caller after every page and the correction runs in
        // the background; else everything runs on the calling thread without a pause.
        IPdfScheduler* Background = nullptr;
        // Looked at before every page, after closing the document and before every object of the
        // correction; a stop ends the run with CancelledError.
        std::stop_token Cancellation = {};
        // After every page, with the number of pages finished.
        std::function<void(std::int32_t pagesDone)> Progress = {};
        // Once, with the open temporary file, after the document is created and before the first page.
        std::function<void(Platform::ReadWriteFile& temporaryFile)> Opened = {};
    };

    // The bytes of the corrected PDF. Fails with the invalid-data error "Слишком много данных.
    // Уменьшите количество" for fewer than 1 or more than 131,072 pages, "OPERATION_STAGING_CAP"
    // when what the document holds passes the 128 MiB budget: 64 MiB for the output, 512 bytes a
    // page, the page being drawn (given back once it is written), each picture once and the forms
    // written once for the whole document; "OUTPUT_LIMIT" when the output passes 64 MiB, the input/output error "PDF writer failed" when the temporary file cannot be
    // written, "SYMLINK_REFUSED" for a temporary file under a link, CancelledError, the drawing's
    // errors and those of the correction. The temporary file this run created is deleted on every
    // way out.
    static std::vector<unsigned char> PdfFile(const Request& request);
};

}
