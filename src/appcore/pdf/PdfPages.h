// Pictures of PDF pages for the whole program: what a page is, and what it looks like. One PDF
// operation runs at a time in the process; each runs the page program in a child of its own.
#pragma once

#include "appcore/pdf/PdfPageRecords.h"
#include "documents/paths/Paths.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>

namespace Orvane::Platform {
class PdfGreyPageChild;
}

namespace Tamsel {

class PdfPages {
public:
    // Where the page program is and how long one run may take; replaced whole by tests.
    struct Settings {
        // Empty: "ziver-quorin-pdf" in the program's folder.
        std::string Program;
        std::chrono::milliseconds TimeLimit {30000};
    };

    // Both block the calling thread (run them on a worker) and fail with InvalidDataError carrying
    // the user's text, CancelledError once `stop` is requested (while waiting for another operation
    // too), or the path service's errors when the chosen file no longer validates.
    static MacPdfPages::PageInfo Inspect(const Paths::Selection& file, std::int32_t page, std::stop_token stop);
    // std::out_of_range naming "longest" unless 1 <= longest <= 2048, before the file is touched.
    static MacPdfPages::PageImage Render(
        const Paths::Selection& file, std::int32_t page, std::int32_t longest, std::stop_token stop);

    // Answers the settings in force before.
    static Settings Use(Settings settings);

    // The pages of one code file drawn grey by one page program kept for the whole file; the one
    // operation at a time is still taken page by page. Every other caller keeps Render's PNG.
    class GreyPages {
    public:
        // std::out_of_range naming "longest" unless 1 <= longest <= 2048; the child starts at the first page.
        GreyPages(const Paths::Selection& file, std::int32_t longest);
        ~GreyPages();
        GreyPages(const GreyPages&) = delete;
        GreyPages& operator=(const GreyPages&) = delete;

        // Fails as Render does.
        MacPdfPages::GreyImage Render(std::int32_t page, std::stop_token stop);

    private:
        Paths::Selection file_;
        std::int32_t longest_;
        std::unique_ptr<Orvane::Platform::PdfGreyPageChild> child_;
    };
};

}
