/*
 * Runs the page program once for one page and turns the way it ended into either a parsed reply or
 * a PdfPageError. Only a normal exit gets its output read; the other endings throw without looking
 * at it.
 */
#include "platform/pdf/PdfPageProcess.h"

#include "platform/processes/ProgramRun.h"

namespace Orvane::Platform {

namespace {

// The reply line before the PNG is far shorter than this.
constexpr std::size_t PdfReplyLineAllowance = 4096;

}

PdfPageReply RunPdfPageProgram(const PdfPageRequest& request)
{
    ProgramRequest run;
    run.Arguments = {request.Program, request.File, std::to_string(request.Page), std::to_string(request.Longest)};
    run.TimeLimit = request.TimeLimit;
    run.CaptureOutput = true;
    run.Stop = request.Stop;
    // Room for the largest picture plus its text line, so a PNG of exactly the maximum size still
    // fits.
    run.OutputLimit = static_cast<std::size_t>(PdfMaximumPngBytes) + PdfReplyLineAllowance;
    const ProgramResult result = RunProgram(run);
    switch (result.End) {
    case ProgramResult::Ending::TimedOut:
        throw PdfPageError(PdfRefusal::TimedOut);
    case ProgramResult::Ending::Cancelled:
        throw PdfPageError(PdfRefusal::Cancelled);
    case ProgramResult::Ending::OutputTooLarge:
        throw PdfPageError(PdfRefusal::TooLarge);
    case ProgramResult::Ending::Signalled:
        throw PdfPageError(PdfRefusal::Failed);
    // The exit code is not looked at: a refusal arrives as text in the output, and the parser
    // throws it.
    case ProgramResult::Ending::Exited:
        break;
    }
    return ReadPdfPageReply(result.Output);
}

}
