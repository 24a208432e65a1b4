// Running the CryptoPro tools: the listing, the two signings, and what their failures tell.
#include "appcore/markingsystem/CryptoProSigner.h"

#include "appcore/integrations/IntegrationProblem.h"
#include "appcore/markingsystem/MarkingSystemSettings.h"
#include "appcore/markingsystem/ToolOutputText.h"
#include "core/text/Base64.h"
#include "core/text/InvariantCase.h"
#include "platform/files/FileSystem.h"
#include "platform/files/FolderCreation.h"
#include "platform/files/InputFile.h"
#include "platform/files/OutputFile.h"
#include "platform/files/PathText.h"
#include "platform/IoError.h"
#include "platform/processes/ProgramRun.h"
#include "platform/system/KnownFolders.h"
#include "rendering/pdf/CancelledError.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <stdexcept>

namespace Tamsel {
namespace {

using Orvane::Platform::ProgramRequest;
using Orvane::Platform::ProgramResult;

// A signing's own folder in the temporary folder, closed to other users, gone with everything in
// it however the signing ends.
class SigningFolder {
public:
    // Each signing gets a folder with a unique name, so two signings at the same time can use the
    // same file names without meeting.
    SigningFolder()
        : path_(Orvane::Platform::FolderCreation::CreateUniqueOwnerOnly(
              Orvane::Platform::KnownFolders::Temporary(), "ov-sign-"))
    {
    }
    // A copy would delete the same folder a second time, or while the other object still needs it.
    SigningFolder(const SigningFolder&) = delete;
    SigningFolder& operator=(const SigningFolder&) = delete;
    ~SigningFolder()
    {
        // The overload with an error code is used because a destructor must not throw, least of
        // all while a failed signing is already unwinding. A folder that cannot be removed is left
        // behind silently.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    std::string File(std::string_view name) const { return Orvane::Platform::PathText::Join(path_, name); }

private:
    std::string path_;
};

bool HexThumbprint(std::string_view thumbprint)
{
    // The length is tested first, so an empty thumbprint is refused too, although all_of alone
    // would accept it.
    return thumbprint.size() == 40 && std::ranges::all_of(thumbprint, [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

void WriteSigningInput(const std::string& path, std::span<const unsigned char> bytes)
{
    auto file = Orvane::Platform::OutputFile::CreateOwnerOnly(path);
    file.Write(bytes);
    // Closed here explicitly, before the tool is started on the same path.
    file.Close();
}

// The signature file's Base64 text, or none when the run failed or left no file.
std::optional<std::string> SignedFile(const CryptoProSigner::ToolRun& run, const std::string& path)
{
    // Both conditions are needed: a run ended by a signal or by the output limit carries -1, and a
    // tool may report success without writing its file.
    if (run.ExitCode != 0 || !Orvane::Platform::FileSystem::FileExists(path)) {
        return std::nullopt;
    }
    // A signature of a challenge or an order is a few kilobytes; the bound only keeps a broken tool's file out.
    constexpr std::size_t SignatureLimit = 67'108'864;
    const std::string bytes = Orvane::Platform::InputFile::Open(path).ReadAtMost(SignatureLimit);
    return Orvane::Core::Base64::Encode(
        std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
}

struct SigningKind {
    std::string_view input;
    std::string_view output;
    bool detached;
};

// The run is handed back through the last parameter even when there is no signature, since the
// caller may need the tool's output to explain the failure. The thumbprint is checked before a
// folder is made or data written.
std::optional<std::string> SignInFolder(std::span<const unsigned char> data, std::string_view thumbprint, std::stop_token stop,
    const SigningKind& kind, CryptoProSigner::ToolRun& run)
{
    if (!HexThumbprint(thumbprint)) {
        throw IntegrationProblem("Неверный отпечаток сертификата.");
    }
    // Must live until SignedFile has read the result: its destructor deletes the input and output
    // files. The return value is built before that happens.
    const SigningFolder folder;
    const std::string input = folder.File(kind.input);
    const std::string output = folder.File(kind.output);
    WriteSigningInput(input, data);
    std::vector<std::string> arguments {"-sfsign", "-sign"};
    if (kind.detached) {
        arguments.emplace_back("-detached");
    }
    // Paths and thumbprint go in as separate arguments, so spaces in the temporary folder's path
    // need no quoting.
    arguments.insert(arguments.end(), {"-in", input, "-out", output, "-my", std::string(thumbprint)});
    if (!kind.detached) {
        arguments.emplace_back("-add");
    }
    arguments.emplace_back("-addsigtime");
    run = CryptoProSigner::Run("csptest", arguments, stop, MarkingSystemSettings::Current().SignTimeout);
    return SignedFile(run, output);
}

}

std::string CryptoProSigner::Tool(std::string_view name)
{
    const MarkingSystemSettings settings = MarkingSystemSettings::Current();
    std::string path = Orvane::Platform::PathText::Join(settings.ToolFolder, name);
    if (!Orvane::Platform::FileSystem::FileExists(path)) {
        throw IntegrationProblem("Программа для работы с электронной подписью не найдена. Установите КриптоПро CSP с сайта " +
            settings.MakerDomain + " и вставьте носитель подписи.");
    }
    return path;
}

CryptoProSigner::ToolRun CryptoProSigner::Run(std::string_view tool, const std::vector<std::string>& arguments,
    std::stop_token stop, std::chrono::milliseconds timeout)
{
    ProgramRequest request;
    request.Arguments = {Tool(tool)};
    request.Arguments.insert(request.Arguments.end(), arguments.begin(), arguments.end());
    request.TimeLimit = timeout;
    request.CaptureOutput = true;
    request.InheritInput = true;
    request.Stop = stop;
    request.OutputLimit = OutputLimit;
    ProgramResult result;
    try {
        // Only an input/output error is turned into the user's text, with the original kept as its
        // cause; other exceptions pass through.
        result = Orvane::Platform::RunProgram(request);
    } catch (const Orvane::Platform::IoError&) {
        throw IntegrationProblem("КриптоПро не запустилась.", std::current_exception());
    }
    switch (result.End) {
    // Cancelled and timed-out runs throw and so never yield a ToolRun; the remaining endings fall
    // through to the code below.
    case ProgramResult::Ending::Cancelled:
        throw CancelledError();
    case ProgramResult::Ending::TimedOut:
        throw IntegrationProblem("КриптоПро не отвечает. Проверьте, не ждёт ли программа ввода ПИН-кода.");
    default:
        break;
    }
    const auto encoding = ToolOutputText::OfLocale();
    ToolRun run;
    // Each stream is decoded on its own and then joined, so a character cut off at the end of one
    // cannot mix with the first bytes of the other.
    run.Output = ToolOutputText::Decode(result.Output, encoding) + ToolOutputText::Decode(result.Errors, encoding);
    // The status is taken only from a tool that exited by itself. Otherwise -1 makes SignedFile
    // treat the run as failed, even if a file was left.
    run.ExitCode = result.End == ProgramResult::Ending::Exited ? result.Status : -1;
    return run;
}

std::vector<CryptoProSigner::Certificate> CryptoProSigner::Certificates(std::stop_token stop)
{
    const ToolRun run = Run("certmgr", {"-list", "-store", "uMy"}, stop, MarkingSystemSettings::Current().ListTimeout);
    // Works from the text alone: output in which no block has a 40-character thumbprint gives an
    // empty list, not an exception.
    return Parse(run.Output);
}

std::string CryptoProSigner::SignAttached(std::span<const unsigned char> data, std::string_view thumbprint, std::stop_token stop)
{
    ToolRun run;
    if (auto signature = SignInFolder(data, thumbprint, stop, {"data.txt", "data.sig", false}, run)) {
        return std::move(*signature);
    }
    // The user sees the text from Reason, while the provider's code travels inside as the cause.
    throw IntegrationProblem(Reason(run.Output), std::make_exception_ptr(std::runtime_error("CryptoPro: " + Code(run.Output))));
}

std::string CryptoProSigner::SignDetached(std::span<const unsigned char> body, std::string_view thumbprint, std::stop_token stop)
{
    ToolRun run;
    if (auto signature = SignInFolder(body, thumbprint, stop, {"body.json", "body.sig", true}, run)) {
        return std::move(*signature);
    }
    // Unlike the attached signing, the text is fixed and the tool's output is not consulted.
    throw IntegrationProblem("Не удалось подписать заказ. Проверьте носитель электронной подписи и ПИН-код.");
}

std::string CryptoProSigner::Reason(std::string_view output)
{
    // Ordinal ignoring case: the words are ASCII, so folding both sides is enough.
    if (Orvane::Core::InvariantCase::Fold(output).find("license is expired") != std::string::npos) {
        return "Не удалось подписать через КриптоПро: истекла лицензия КриптоПро CSP. Продлите лицензию и попробуйте ещё раз.";
    }
    return "Не удалось подписать через КриптоПро. Проверьте, что носитель с подписью вставлен, и попробуйте ещё раз.";
}

std::string CryptoProSigner::Code(std::string_view output)
{
    constexpr std::string_view Label = "ErrorCode: 0x";
    for (std::size_t at = output.find(Label); at != std::string_view::npos; at = output.find(Label, at + 1)) {
        const std::size_t digits = at + Label.size();
        std::size_t end = digits;
        // The cast matters: the output can hold non-ASCII bytes, and passing a negative char to
        // isxdigit is undefined.
        while (end < output.size() && std::isxdigit(static_cast<unsigned char>(output[end])) != 0) {
            ++end;
        }
        if (end > digits) {
            // Steps back two characters to keep the "0x" that ends the label. For "ErrorCode:
            // 0x1f]" at position 0 the digits start at 13 and end at 15, so four characters from
            // 11 give "0x1f". A label without digits after it is passed over and the search goes
            // on.
            return std::string(output.substr(digits - 2, end - digits + 2));
        }
    }
    return "no code";
}

}
