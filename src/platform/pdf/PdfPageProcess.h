// One PDF page described or drawn by the page program in a short-lived child process, so that a
// hostile file costs a child and a stop or the time limit really ends the work: the child is killed.
#pragma once

#include "platform/pdf/PdfPageReply.h"

#include <chrono>
#include <cstdint>
#include <stop_token>
#include <string>

namespace Orvane::Platform {

struct PdfPageRequest {
    // The page program's full path.
    std::string Program;
    std::string File;
    std::int32_t Page = 1;
    // 0: only the page's facts; otherwise the longer side of the picture in pixels.
    std::int32_t Longest = 0;
    std::chrono::milliseconds TimeLimit {30000};
    std::stop_token Stop {};
};

// The program's reply; PdfPageError with its refusal, or TimedOut, Cancelled, TooLarge (the
// reply outgrew the PNG limit) and Failed (the child crashed or answered nonsense).
PdfPageReply RunPdfPageProgram(const PdfPageRequest& request);

}
