// The CryptoPro tools run as child processes (the fake tools of the test support): the listing,
// both signings with their files, a tool that outlives its time-out with a child of its own, the
// caller's stop, the PIN read from our standard input, and what failed runs tell.
#include "appcore/markingsystem/CryptoProSigner.h"

#include "MarkingSystemTestSupport.h"
#include "appcore/integrations/IntegrationProblem.h"
#include "appcore/markingsystem/ToolOutputText.h"
#include "rendering/pdf/CancelledError.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <thread>

#include <signal.h>
#include <unistd.h>

namespace {

using MarkingSystemTests::FakeTools;
using MarkingSystemTests::Thumbprint;
using Tamsel::CryptoProSigner;
using Tamsel::IntegrationProblem;

// The span only points at the text and copies nothing, so the text has to outlive the signing
// call. A string literal or a named string does.
std::span<const unsigned char> SigningBytes(std::string_view text)
{
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

// Undoes the signer's Base64, so a test can compare the fake tool's envelope as plain text: its
// marker, the thumbprint, "attached" or "detached", then the signed bytes.
std::string SignedEnvelope(const std::string& base64)
{
    const auto bytes = Orvane::Core::Base64::Decode(base64);
    return {bytes.begin(), bytes.end()};
}

// The problem's message, and the message of its cause when it has one.
std::pair<std::string, std::string> SigningFailure(const std::function<void()>& action)
{
    // Only an IntegrationProblem is turned into texts. Another kind of exception leaves the helper
    // and fails the test by itself, and a run that wrongly succeeds returns "no failure", which
    // matches none of the expected messages.
    try {
        action();
    } catch (const IntegrationProblem& problem) {
        std::string cause;
        // The cause is an exception pointer, so its message can be read only by throwing it again
        // and catching it. Without a cause the second text stays empty, which the detached signing
        // is expected to give.
        if (problem.Cause()) {
            try {
                std::rethrow_exception(problem.Cause());
            } catch (const std::exception& inner) {
                cause = inner.what();
            }
        }
        return {problem.what(), cause};
    }
    return {"no failure", ""};
}

// No "ov-sign-" folder left in the temporary folder the test gave the signer.
bool NoSigningFolderLeft(const std::string& temporary)
{
    // Looking at the direct entries is enough, because the signer puts its folder straight under
    // TMPDIR, as the path check of the first test shows.
    for (const auto& entry : std::filesystem::directory_iterator(temporary)) {
        if (entry.path().filename().string().starts_with("ov-sign-")) {
            return false;
        }
    }
    return true;
}

// The order of the members matters: the folders come before the variables and paths built from
// them. Destruction runs the other way round, so the variables go before the folders they name.
class CryptoProSignerTest : public ::testing::Test {
protected:
    FakeTools tools;
    TempFolder temporary;
    // Leads the signer's working folders into a folder of this test, where a leftover can be found
    // without meeting those of other programs.
    ScopedVariable tmpdir {"TMPDIR", temporary.Path()};
    std::string trace = tools.folder.Path("trace.txt");
    // The fake tool writes here what it was given to sign. A trace file that does not exist
    // therefore means that no signing tool ran.
    ScopedVariable traced {"ZQ_FAKE_TRACE", trace};
};

TEST_F(CryptoProSignerTest, BothSigningsSignTheBytesInAPrivateFolderThatIsThenGone)
{
    // The empty braces stand for a stop token without a source, which can't ask for a stop.
    const std::string attached = SignedEnvelope(CryptoProSigner::SignAttached(SigningBytes("challenge text"), Thumbprint, {}));
    EXPECT_EQ(attached, std::string("FAKE-SIGNED\n") + Thumbprint + "\nattached\nchallenge text");
    // The input lies in a folder only we may enter, in a file only we may read.
    std::ifstream seen(trace);
    std::string input, fileMode, folderMode;
    // The tool's first three lines are the input's path, the file's mode and the folder's mode.
    // The chain stops at the first line that is missing, and the strings left empty then fail the
    // checks below.
    std::getline(seen, input) && std::getline(seen, fileMode) && std::getline(seen, folderMode);
    EXPECT_TRUE(input.starts_with(temporary.Path() + "/ov-sign-")) << input;
    EXPECT_TRUE(input.ends_with("/data.txt")) << input;
    EXPECT_EQ(fileMode, "600");
    EXPECT_EQ(folderMode, "700");
    EXPECT_TRUE(NoSigningFolderLeft(temporary.Path()));

    const std::string body = R"({"products":[{"gtin":"04600000000000","quantity":1}]})";
    EXPECT_EQ(SignedEnvelope(CryptoProSigner::SignDetached(SigningBytes(body), Thumbprint, {})),
        std::string("FAKE-SIGNED\n") + Thumbprint + "\ndetached\n" + body);
    // The whole trace is searched, so it doesn't matter where this run's lines stand. The line
    // feed pins the end of the path: a detached input is named body.json, an attached one
    // data.txt.
    EXPECT_TRUE(TestSupport::ReadFileOrEmpty(trace).find("/body.json\n") != std::string::npos);
    EXPECT_TRUE(NoSigningFolderLeft(temporary.Path()));
}

TEST_F(CryptoProSignerTest, AThumbprintOfTheWrongShapeStartsNothing)
{
    // One character short, one too long, the right length with a "g" that is no hexadecimal digit,
    // and empty. The third row shows that checking the length alone would not do.
    for (const std::string& thumbprint : {std::string(Thumbprint).substr(1), std::string(Thumbprint) + "0",
             std::string(Thumbprint).substr(1) + "g", std::string()}) {
        SCOPED_TRACE(thumbprint);
        EXPECT_EQ(SigningFailure([&] { CryptoProSigner::SignAttached(SigningBytes("x"), thumbprint, {}); }).first,
            "Неверный отпечаток сертификата.");
        EXPECT_EQ(SigningFailure([&] { CryptoProSigner::SignDetached(SigningBytes("x"), thumbprint, {}); }).first,
            "Неверный отпечаток сертификата.");
    }
    // The refusal has to come before any work: no tool has written its trace, and no folder with
    // the caller's bytes was made.
    EXPECT_FALSE(std::filesystem::exists(trace));
    EXPECT_TRUE(NoSigningFolderLeft(temporary.Path()));
}

TEST_F(CryptoProSignerTest, FailedRunsGiveTheirReasonAndTheProvidersCode)
{
    // The mode tells the fake tool how to fail. The two texts are what the attached signing must
    // then report: the message for the user and the cause with the provider's code.
    struct Row {
        const char* mode;
        const char* attached;
        const char* cause;
    };
    const Row rows[] {
        {"fail", "Не удалось подписать через КриптоПро. Проверьте, что носитель с подписью вставлен, и попробуйте ещё раз.",
            "CryptoPro: 0x8009200c"},
        {"license", "Не удалось подписать через КриптоПро: истекла лицензия КриптоПро CSP. Продлите лицензию и попробуйте ещё раз.",
            "CryptoPro: 0x80090030"},
        // Exit code 0 without a signature file is a failure too.
        {"silent", "Не удалось подписать через КриптоПро. Проверьте, что носитель с подписью вставлен, и попробуйте ещё раз.",
            "CryptoPro: no code"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        // Lives for one row, so that the next row starts with its own mode.
        const ScopedVariable mode("ZQ_FAKE_CSPTEST", row.mode);
        using Texts = std::pair<std::string, std::string>;
        const Texts attached = SigningFailure([] { CryptoProSigner::SignAttached(SigningBytes("x"), Thumbprint, {}); });
        EXPECT_EQ(attached, Texts(row.attached, row.cause));
        const Texts detached = SigningFailure([] { CryptoProSigner::SignDetached(SigningBytes("x"), Thumbprint, {}); });
        // The detached signing gives one message for every mode and no cause, so an expired
        // licence can't be told from a missing key carrier there. A caller that needs the reason
        // gets it from the attached signing alone.
        EXPECT_EQ(detached, Texts("Не удалось подписать заказ. Проверьте носитель электронной подписи и ПИН-код.", ""));
        EXPECT_TRUE(NoSigningFolderLeft(temporary.Path()));
    }
    // The first usable code wins and keeps its letter case. "errorcode" is passed over for its
    // case and 0xZZ for having no hexadecimal digits, so 0xAbC1 is taken and the later 0x2 is
    // ignored.
    EXPECT_EQ(CryptoProSigner::Code("errorcode: 0x1 ErrorCode: 0xZZ ErrorCode: 0xAbC1 ErrorCode: 0x2"), "0xAbC1");
}

TEST_F(CryptoProSignerTest, ATimeOutOrAStopKillsTheToolAndItsChild)
{
    const ScopedVariable mode("ZQ_FAKE_CSPTEST", "hang");
    const std::string pids = tools.folder.Path("pids.txt");
    // The hanging tool leaves the process number of its child here. The child has to be checked by
    // itself, because killing a parent does not end its children.
    const ScopedVariable pidFile("ZQ_FAKE_PIDS", pids);
    Tamsel::MarkingSystemSettings settings = Tamsel::MarkingSystemSettings::Current();
    // The time-out is read from the configured settings, not passed to the call. 700 ms keeps the
    // test short, yet leaves the tool time to start its child and write the number down.
    settings.SignTimeout = std::chrono::milliseconds(700);
    Tamsel::MarkingSystemSettings::Configure(settings);
    // Signal 0 sends nothing and only asks whether the process exists. A killed child can stay
    // visible until it is reaped, hence the polling every 20 ms for up to five seconds. Only ESRCH
    // proves that it is gone, since EPERM would mean a living process of someone else. A number of
    // 0, from a missing or empty file, counts as a failure.
    const auto childGone = [&] {
        pid_t child = 0;
        std::ifstream(pids) >> child;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (child > 0 && ::kill(child, 0) == 0 && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return child > 0 && ::kill(child, 0) == -1 && errno == ESRCH;
    };

    EXPECT_EQ(SigningFailure([] { CryptoProSigner::SignAttached(SigningBytes("x"), Thumbprint, {}); }).first,
        "КриптоПро не отвечает. Проверьте, не ждёт ли программа ввода ПИН-кода.");
    EXPECT_TRUE(childGone());
    EXPECT_TRUE(NoSigningFolderLeft(temporary.Path()));

    // Without this, the dead child of the first run could pass for the child of the second.
    std::filesystem::remove(pids);
    // Far longer than the 700 ms after which the stop is asked for, so the time-out can't be what
    // ends the second run.
    settings.SignTimeout = std::chrono::seconds(20);
    Tamsel::MarkingSystemSettings::Configure(settings);
    std::stop_source stop;
    // The thread joins itself when it is destroyed. It is declared after the stop source, so it
    // ends before the source it refers to.
    std::jthread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        stop.request_stop();
    });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_THROW(CryptoProSigner::SignDetached(SigningBytes("x"), Thumbprint, stop.get_token()), Tamsel::CancelledError);
    // Half of the 20-second time-out: a signer that ignored the stop and waited for the time-out
    // would fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_TRUE(childGone());
    EXPECT_TRUE(NoSigningFolderLeft(temporary.Path()));
}

TEST_F(CryptoProSignerTest, TheToolReadsThePinFromOurStandardInput)
{
    const ScopedVariable mode("ZQ_FAKE_CSPTEST", "pin");
    int ends[2] {};
    ASSERT_EQ(::pipe(ends), 0);
    // The test replaces the standard input of the whole process, so the old one is kept to be put
    // back for the tests that follow.
    const int saved = ::dup(STDIN_FILENO);
    ::dup2(ends[0], STDIN_FILENO);
    ::close(ends[0]);
    // Five bytes fit into the pipe's buffer, so the write returns although nobody reads yet.
    // Closing the write end afterwards lets the tool meet the end of input after the PIN instead
    // of waiting for more.
    ASSERT_EQ(::write(ends[1], "1234\n", 5), 5);
    ::close(ends[1]);
    std::string signature;
    // An exception is caught here rather than left to end the test, because the lines that restore
    // the standard input must run in either case.
    EXPECT_NO_THROW(signature = CryptoProSigner::SignAttached(SigningBytes("x"), Thumbprint, {}));
    ::dup2(saved, STDIN_FILENO);
    ::close(saved);
    EXPECT_EQ(SignedEnvelope(signature), std::string("FAKE-SIGNED\n") + Thumbprint + "\nattached\nx");
}

TEST_F(CryptoProSignerTest, TheListingIsParsedWhateverTheExitCodeAndMissingToolsAreNamed)
{
    // The byte 0xFF can't occur in UTF-8. Neither it nor the exit code of 3 may cost the user the
    // certificate listed before it.
    tools.List(MarkingSystemTests::CertificateBlock(1, "CN=Иванов", Thumbprint) + "\xFF broken byte\n");
    const ScopedVariable exitCode("ZQ_FAKE_EXIT", "3");
    const auto listed = CryptoProSigner::Certificates({});
    ASSERT_EQ(listed.size(), 1U);
    EXPECT_EQ(listed[0].Owner, "Иванов");
    // Run reports the exit code and does not throw for it, which leaves it to each caller to
    // decide what a failure is.
    const auto run = CryptoProSigner::Run("certmgr", {}, {}, std::chrono::seconds(10));
    EXPECT_EQ(run.ExitCode, 3);
    // The three bytes are U+FFFD in UTF-8, the replacement character put in place of the broken
    // byte.
    EXPECT_NE(run.Output.find("\xEF\xBF\xBD broken byte"), std::string::npos);

    std::filesystem::remove(tools.folder.Path("certmgr"));
    EXPECT_EQ(SigningFailure([] { CryptoProSigner::Certificates({}); }).first,
        "Программа для работы с электронной подписью не найдена. Установите КриптоПро CSP с сайта cryptopro.ru и вставьте "
        "носитель подписи.");
}

TEST(ToolOutputText, TheLocaleChoosesTheDecodingAndNothingFails)
{
    using namespace Tamsel::ToolOutputText;
    // LC_ALL and LC_CTYPE outrank LANG, so a value from the machine running the tests would hide
    // the LANG set in the loop.
    const ScopedVariable all("LC_ALL", nullptr);
    const ScopedVariable type("LC_CTYPE", nullptr);
    // CP866 and IBM866 name the same code page, and a modifier such as @euro is not part of the
    // name. A locale without an encoding, such as C, falls back to UTF-8.
    for (const auto& [locale, encoding] : std::vector<std::pair<const char*, Encoding>> {{"ru_RU.CP866", Encoding::Cp866},
             {"ru_RU.IBM866@euro", Encoding::Cp866}, {"ru_RU.UTF-8", Encoding::Utf8}, {"C", Encoding::Utf8}}) {
        const ScopedVariable lang("LANG", locale);
        EXPECT_EQ(OfLocale(), encoding) << locale;
    }
    // Ё and № lie outside the code page's runs of ordinary letters, at 0xF0 and 0xFC, so a decoder
    // that only shifts the alphabet would miss them.
    EXPECT_EQ(Decode("\x8F\xE0\xA8\xA2\xA5\xE2 \xF0\xFC", Encoding::Cp866), "Привет Ё№");
    // C0 80 is an overlong form that UTF-8 forbids, and each of its bytes becomes one replacement
    // character. The lone D0 at the end lacks its second byte and becomes one more.
    EXPECT_EQ(Decode("Ключ \xC0\x80 \xD0", Encoding::Utf8), "Ключ \xEF\xBF\xBD\xEF\xBF\xBD \xEF\xBF\xBD");
}

TEST(MarkingSystemSettings, TheUsersFileReplacesOnlyTheTextsItGives)
{
    const TempFolder folder;
    const Tamsel::MarkingSystemSettings defaults;
    const auto read = [&](const std::string& content) {
        return Tamsel::MarkingSystemSettings::Read(folder.Write("marking-system.json", content));
    };
    // Two values are usable. The number where a text is expected and the empty text must leave
    // their defaults alone without spoiling the other two.
    const auto given = read(R"({"toolFolder":"/opt/tools","trueApiSandbox":"api.test:8443","suzWork":5,"makerDomain":""})");
    EXPECT_EQ(given.ToolFolder, "/opt/tools");
    EXPECT_EQ(given.TrueApiSandbox, "api.test:8443");
    EXPECT_EQ(given.SuzWork, defaults.SuzWork);
    EXPECT_EQ(given.MakerDomain, defaults.MakerDomain);
    // A bare brace, an array instead of an object, a key cut off before its value, and well-formed
    // JSON whose value runs to 20000 characters. None of them may throw or change the folder.
    for (const std::string& damaged : {std::string("{"), std::string("[1]"), std::string(R"({"toolFolder":)"),
             R"({"toolFolder":")" + std::string(20000, 'x') + R"("})"}) {
        EXPECT_EQ(read(damaged).ToolFolder, defaults.ToolFolder) << damaged.substr(0, 20);
    }
    // Written out as a literal on purpose: the comparisons above use the defaults themselves and
    // would pass whatever the default was.
    EXPECT_EQ(Tamsel::MarkingSystemSettings::Read(folder.Path("missing.json")).ToolFolder, "/opt/cprocsp/bin/amd64");
}

}
