// One page program kept for a whole code file: it opens the PDF once and draws each page asked for
// grey, so that a file of many pages costs one child and one opening, not one a page.
#pragma once

#include "platform/files/FileDescriptor.h"
#include "platform/pdf/PdfPageReply.h"

#include <chrono>
#include <cstdint>
#include <stop_token>
#include <string>

namespace Orvane::Platform {

class PdfGreyPageChild {
public:
    // Starts "program --grey file longest"; IoError when it cannot be started.
    PdfGreyPageChild(const std::string& program, const std::string& file, std::int32_t longest);
    // Ends the child: told by the end of its input, killed when it does not go at once.
    ~PdfGreyPageChild();
    PdfGreyPageChild(const PdfGreyPageChild&) = delete;
    PdfGreyPageChild& operator=(const PdfGreyPageChild&) = delete;

    // The page's reply, its Picture the grey pixels; PdfPageError with the program's refusal, or
    // TimedOut, Cancelled, TooLarge and Failed (crashed, nonsense). After any of these four the
    // child is gone and every later page fails with Failed.
    PdfPageReply Draw(std::int32_t page, std::chrono::milliseconds timeLimit, std::stop_token stop);

private:
    void End() noexcept;
    [[noreturn]] void Abandon(PdfRefusal why);

    int pid_ = -1;
    // A socket, not a pipe: a write to a child that died fails with EPIPE instead of a signal.
    FileDescriptor requests_;
    FileDescriptor replies_;
};

}
