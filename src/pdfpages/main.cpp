// The page program: describes or draws one page of one PDF and writes its reply to standard output.
// It runs as a child of the program, one page per run, so that a file that hangs or crashes Poppler
// ends only this process. Arguments: the file, the page number, the longest side (0: facts only).
// With "--grey FILE LONGEST" it opens the file once and answers each page number read from a line
// of standard input with that page drawn grey, until the input ends.
#include "PopplerPages.h"

#include "platform/processes/ProcessLimits.h"
#include "platform/pdf/PdfPageReply.h"

#include <poppler/cpp/poppler-global.h>

#include <array>
#include <charconv>
#include <malloc.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace {

std::optional<std::int32_t> PageProgramNumber(const char* text)
{
    std::int32_t value = 0;
    const char* end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, value);
    return error == std::errc() && stop == end ? std::optional(value) : std::nullopt;
}

void IgnorePopplerMessage(const std::string&, void*) {}

// A file that cannot be opened still answers every request, so the parent reads one reply a page.
int ServeGreyPages(const char* file, std::int32_t longest)
{
    // Every page allocates pictures of the same few megabytes: keeping them in the heap instead of
    // mapping and unmapping each one spares the kernel a page fault for every 4 KiB of every page.
    ::mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    ::mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
    std::optional<Orvane::PdfPages::PopplerGreyPages> pages;
    std::optional<Orvane::Platform::PdfRefusal> unopened;
    try {
        pages.emplace(file);
    } catch (const Orvane::Platform::PdfPageError& refused) {
        unopened = refused.Refusal();
    }
    std::array<char, 32> request {};
    while (std::fgets(request.data(), static_cast<int>(request.size()), stdin) != nullptr) {
        request[std::strcspn(request.data(), "\n")] = '\0';
        const auto page = PageProgramNumber(request.data());
        if (!page) {
            return 2;
        }
        Orvane::PdfPages::DrawnPage drawn;
        std::string line;
        try {
            if (unopened) {
                throw Orvane::Platform::PdfPageError(*unopened);
            }
            drawn = pages->Draw(*page, longest);
            line = Orvane::Platform::WritePdfPageReplyLine(drawn.Facts, drawn.Picture.size());
        } catch (const Orvane::Platform::PdfPageError& refused) {
            line = Orvane::Platform::WritePdfPageRefusal(refused.Refusal());
        }
        // The pixels go out as they are, not copied behind the line first.
        // A refusal has no pixels, and fwrite must not be handed the empty vector's null data.
        if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size()
            || (!drawn.Picture.empty() && std::fwrite(drawn.Picture.data(), 1, drawn.Picture.size(), stdout) != drawn.Picture.size())
            || std::fflush(stdout) != 0) {
            return 1;
        }
    }
    return 0;
}

}

int main(int argc, char** argv)
{
    const bool grey = argc == 4 && std::strcmp(argv[1], "--grey") == 0;
    if (argc != 4) {
        std::fputs("usage: ziver-quorin-pdf FILE PAGE LONGEST | ziver-quorin-pdf --grey FILE LONGEST\n", stderr);
        return 2;
    }
    const auto page = grey ? std::optional<std::int32_t>(0) : PageProgramNumber(argv[2]);
    const auto longest = PageProgramNumber(argv[3]);
    if (!page || !longest || (grey && (*longest < 1 || *longest > Orvane::Platform::PdfMaximumLongestSide))) {
        std::fputs("ziver-quorin-pdf: PAGE and LONGEST are whole numbers\n", stderr);
        return 2;
    }
    // A hostile file may ask Poppler for any amount of memory: past this the allocation fails here
    // (and the child ends) instead of pressing the editor. Two pictures of 2048 × 2048 need 32 MiB.
    // AddressSanitizer reserves terabytes of shadow address space up front, so its builds go uncapped.
#if !defined(__SANITIZE_ADDRESS__)
    constexpr std::uint64_t PageProgramAddressSpace = 2ULL * 1024 * 1024 * 1024;
    Orvane::Platform::LimitOwnAddressSpace(PageProgramAddressSpace);
#endif
    // A broken file can make Poppler talk a great deal; none of it is for the user.
    poppler::set_debug_error_function(IgnorePopplerMessage, nullptr);
    if (grey) {
        return ServeGreyPages(argv[2], *longest);
    }
    std::string reply;
    try {
        const Orvane::PdfPages::DrawnPage drawn = Orvane::PdfPages::ReadPopplerPage(argv[1], *page, *longest);
        reply = Orvane::Platform::WritePdfPageReply({drawn.Facts, drawn.Picture});
    } catch (const Orvane::Platform::PdfPageError& refused) {
        reply = Orvane::Platform::WritePdfPageRefusal(refused.Refusal());
    }
    const bool written = std::fwrite(reply.data(), 1, reply.size(), stdout) == reply.size();
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}
