// The marking-system connector against the fake tools and an HTTPS stand-in of the marking system
// and its order station: validation, the stands' addresses, the sign-in and its refusals, the pass
// shared and kept until its end, the check, and the certificate suggested.
#include "appcore/markingsystem/HonestSignConnector.h"

#include "MarkingSystemTestSupport.h"
#include "appcore/integrations/IntegrationProblem.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace MarkingSystemTests;
using Tamsel::HonestSignConnector;
using Tamsel::IntegrationKeys;
using Tamsel::IntegrationProblem;

// Runs the action and turns its outcome into text, so a refusal and a success can be compared by
// the same EXPECT_EQ. An exception of another type is not caught here and fails the test by
// itself.
std::string ConnectorProblem(const std::function<void()>& action)
{
    try {
        action();
    } catch (const IntegrationProblem& problem) {
        return problem.what();
    }
    return "no failure";
}

class HonestSignTest : public ::testing::Test {
protected:
    // Two certificates are listed before a test body runs: one matching Thumbprint, and one marked
    // "No" for its private key, which the refusal test looks up. A test that needs another set
    // calls List again.
    HonestSignTest()
    {
        tools.List(CertificateBlock(1, "CN=ООО Ромашка, INNLE=7707083893", Thumbprint) +
            CertificateBlock(2, "CN=Без ключа", std::string(40, 'b'), "01/06/2030 10:00:00 UTC", "No"));
    }

    // Whether csptest ran since the last look.
    bool Signed()
    {
        // Looking also clears the trace, so a call answers for the time since the previous call. A
        // test that signs several times must call this after each sign-in, or an earlier run is
        // taken for a later one.
        const bool ran = std::filesystem::exists(trace);
        std::filesystem::remove(trace);
        return ran;
    }

    // The order of these members matters: trace is built from the folder inside tools, and traced
    // takes its value from trace, so both must stay below what they read.
    FakeTools tools;
    MarkingStandIn standIn;
    HonestSignConnector connector;
    std::string trace = tools.folder.Path("trace.txt");
    ScopedVariable traced {"ZQ_FAKE_TRACE", trace};
};

TEST_F(HonestSignTest, ValidationNamesTheFirstFaultOfTheKeys)
{
    const std::string guidText = "OMS ID должен выглядеть так: 8-4-4-4-12 знаков через дефис. Скопируйте его из «Устройств».";
    const std::string connectionText =
        "ID соединения должен выглядеть так: 8-4-4-4-12 знаков через дефис. Скопируйте его из «Устройств».";
    const std::string thumbprintText = "Отпечаток сертификата — 40 знаков 0–9 и a–f.";
    struct Row {
        IntegrationKeys keys;
        std::string message;
    };
    // Empty fields come first and are reported together, with blanks counted as empty; then the
    // shapes are tested one at a time, OMS ID, connection, thumbprint. The faulty shapes are a
    // GUID without hyphens, one in braces, one ending in "g", and thumbprints of 39 characters, 41
    // characters and 40 with a "z". The last row passes despite an empty stand, spaces around the
    // OMS ID and an upper-case thumbprint.
    const Row rows[] {
        {IntegrationKeys(IntegrationKeys::Values {{"stand", ""}, {"certificate", Thumbprint}}), "Заполните: OMS ID, ID соединения."},
        {IntegrationKeys(), "Заполните: OMS ID, ID соединения, Сертификат подписи (отпечаток)."},
        {Keys("sandbox", "   ", Connection, " "), "Заполните: OMS ID, Сертификат подписи (отпечаток)."},
        {Keys("sandbox", "0d2c6a0e5b7e4f629a4e3c1b2a9d8e7f"), guidText},
        {Keys("sandbox", "{0d2c6a0e-5b7e-4f62-9a4e-3c1b2a9d8e7f}"), guidText},
        {Keys("sandbox", Oms, "6f1e2d3c-4b5a-4978-8695-a4b3c2d1e0fg"), connectionText},
        {Keys("sandbox", Oms, Connection, std::string(Thumbprint).substr(1)), thumbprintText},
        {Keys("sandbox", Oms, Connection, std::string(Thumbprint) + "1"), thumbprintText},
        {Keys("sandbox", Oms, Connection, std::string(39, 'a') + "z"), thumbprintText},
        {Keys("", std::string(" ") + Oms + " ", Connection, "A1B2C3D4E5F60718293A4B5C6D7E8F9001122334"), "no failure"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        EXPECT_EQ(ConnectorProblem([&] { connector.Validate(row.keys); }), row.message);
    }
}

TEST_F(HonestSignTest, OnlyTheStandWorkTrimmedChoosesProduction)
{
    // The expected hosts are read from the settings instead of being spelled out, so the test pins
    // which host is chosen and the scheme and path around it, not the host names.
    Tamsel::MarkingSystemSettings settings;
    Tamsel::MarkingSystemSettings::Configure(settings);
    // Spaces are trimmed but letter case counts: " work " means production while "Work" falls to
    // the sandbox, as does an empty value. An unrecognised stand thus ends up away from
    // production.
    for (const auto& [stand, production] : std::vector<std::pair<std::string, bool>> {
             {"work", true}, {" work ", true}, {"Work", false}, {"sandbox", false}, {"", false}}) {
        SCOPED_TRACE(stand);
        const IntegrationKeys keys = Keys(stand);
        EXPECT_EQ(HonestSignConnector::TrueApi(keys),
            "https://" + (production ? settings.TrueApiWork : settings.TrueApiSandbox) + "/api/v3/true-api");
        EXPECT_EQ(HonestSignConnector::Suz(keys), "https://" + (production ? settings.SuzWork : settings.SuzSandbox));
    }
    // Keys without a stand entry behave like an empty stand.
    EXPECT_EQ(HonestSignConnector::TrueApi(IntegrationKeys()), "https://" + settings.TrueApiSandbox + "/api/v3/true-api");
}

TEST_F(HonestSignTest, SignInSendsTheSignedChallengeAndTakesThePass)
{
    // SignIn is called directly, not through Token, so a kept pass cannot answer for it. The
    // second success further down has to run the signing tool again, which Signed confirms.
    EXPECT_EQ(connector.SignIn(Keys(), {}), "pass-1");
    EXPECT_EQ(standIn.signedFor, Connection);
    EXPECT_TRUE(Signed());

    // The challenge's data may be 4096 characters (here Cyrillic: two bytes each), not one more.
    const auto challengeOf = [](const std::string& uuid, const std::string& data) {
        return R"({"uuid":")" + uuid + R"(","data":")" + data + R"("})";
    };
    // The longest accepted data is 4096 characters but 8192 bytes in UTF-8, so a limit counted in
    // bytes would wrongly refuse it.
    std::string longest;
    for (int i = 0; i < 4096; ++i) {
        longest += "ж";
    }
    standIn.challengeBody = challengeOf(Challenge, longest);
    EXPECT_EQ(connector.SignIn(Keys(), {}), "pass-1");
    EXPECT_TRUE(Signed());
    // The refused bodies are, in order: 4097 characters, empty data, a uuid that is no GUID, no
    // uuid, and an array in place of an object.
    for (const std::string& body : {challengeOf(Challenge, longest + "ж"), challengeOf(Challenge, ""),
             challengeOf("not-a-guid", "abc"), std::string(R"({"data":"abc"})"), std::string("[1,2]")}) {
        SCOPED_TRACE(body.substr(0, 60));
        standIn.challengeBody = body;
        EXPECT_EQ(ConnectorProblem([&] { connector.SignIn(Keys(), {}); }), "Честный знак прислал неверные данные для подписи.");
        // The refusal must come before the signing tool starts: a malformed challenge is not
        // signed.
        EXPECT_FALSE(Signed());
    }
}

TEST_F(HonestSignTest, ASignInWithoutAPassNamesTheServicesDetail)
{
    const std::string prefix = "Честный знак не выдал пропуск";
    struct Row {
        const char* answer;
        std::string message;
    };
    // An error_message that is text wins over the description, even when empty: the fourth row
    // ends in a bare full stop although a description is there. Null or absent, it gives way to
    // the description. An empty token counts as no pass.
    const Row rows[] {
        {R"({"token":"","error_message":"Сертификат не зарегистрирован","description":"другое"})",
            prefix + ": Сертификат не зарегистрирован"},
        {R"({"error_message":null,"description":"Неверная подпись"})", prefix + ": Неверная подпись"},
        {R"({"description":"Неверная подпись"})", prefix + ": Неверная подпись"},
        {R"({"error_message":"","description":"Неверная подпись"})", prefix + "."},
        {R"({"code":5})", prefix + "."},
        // A pass a header cannot carry faithfully is refused, never sent.
        {R"({"token":"pass\r\nX-Injected: 1"})", prefix + "."},
        {R"({"token":"пропуск"})", prefix + "."},
        {R"({"token":"tab\there"})", prefix + "."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        standIn.signInBody = row.answer;
        EXPECT_EQ(ConnectorProblem([&] { connector.SignIn(Keys(), {}); }), row.message);
    }
    // Signing in by itself does not contact the order station; that belongs to Check.
    EXPECT_EQ(standIn.pings, 0);
    // A failed sign-in leaves no pass behind: the next Token signs in again.
    standIn.signInBody = R"({"token":"pass-2"})";
    EXPECT_EQ(connector.Token(Keys(), {}), "pass-2");
}

TEST_F(HonestSignTest, APassIsSharedAcrossLetterCaseAndReusedUntilItsEnd)
{
    EXPECT_EQ(connector.Token(Keys(), {}), "pass-1");
    standIn.signInBody = R"({"token":"pass-2"})";
    const auto upper = [](std::string text) {
        std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        return text;
    };
    // The three identifiers change case while the stand stays "sandbox", so this must find the
    // pass kept for the original keys.
    const IntegrationKeys otherCase = Keys("sandbox", upper(Oms), upper(Connection), upper(Thumbprint));
    // Signed in at 12:00 UTC: the same pass until 21:55, not at 21:55.
    tools.clock->now = tools.clock->now.load() + std::chrono::hours(9) + std::chrono::minutes(54) + std::chrono::seconds(59);
    EXPECT_EQ(connector.Token(otherCase, {}), "pass-1");
    EXPECT_EQ(standIn.signIns, 1);
    // Another stand's letter case is another identity.
    EXPECT_EQ(connector.Token(Keys("Sandbox"), {}), "pass-2");
    standIn.signInBody = R"({"token":"pass-3"})";
    // This second moves the clock from 21:54:59 to 21:55:00, where the first pass is no longer
    // handed out.
    tools.clock->now = tools.clock->now.load() + std::chrono::seconds(1);
    EXPECT_EQ(connector.Token(Keys(), {}), "pass-3");
    // The three are the first sandbox sign-in, the one for "Sandbox", and the renewal at 21:55.
    EXPECT_EQ(standIn.signIns, 3);
}

TEST_F(HonestSignTest, TheCheckSignsInAfreshAndAsksTheOrderStation)
{
    // A pass is put in place first; without it, a Check that reused a kept pass would look the
    // same as one that signs in afresh.
    EXPECT_EQ(connector.Token(Keys(), {}), "pass-1");
    standIn.signInBody = R"({"token":"pass-2"})";
    const std::string lowerOms = Oms;
    std::string upperOms = lowerOms;
    std::ranges::transform(upperOms, upperOms.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // The station echoes the OMS ID in upper case, and the check must still accept it as the same
    // number.
    standIn.pingBody = R"({"omsId":")" + upperOms + R"("})";

    // The thumbprint typed in upper case finds the certificate listed in lower case, and signs as typed.
    standIn.expectedThumbprint = "A1B2C3D4E5F60718293A4B5C6D7E8F9001122334";
    const Tamsel::IntegrationAccount account =
        connector.Check(Keys("sandbox", Oms, Connection, "A1B2C3D4E5F60718293A4B5C6D7E8F9001122334"), {});
    EXPECT_EQ(standIn.signIns, 2);
    EXPECT_EQ(standIn.pingToken, "pass-2");
    EXPECT_EQ(standIn.pingOms, Oms);
    // The name and the tax number come from the CN and INNLE parts of the certificate's subject,
    // as listed by the fixture's constructor.
    EXPECT_EQ(account.Shop, "ООО Ромашка");
    EXPECT_EQ(account.Inn, "7707083893");
    EXPECT_TRUE(account.Test);
    EXPECT_FALSE(account.Choice);
    // 10:00 UTC is 13:00 at the clock's +03:00, the same day.
    EXPECT_EQ(account.Lines,
        (std::vector<std::string> {"Подпись действует до 01.06.2030.", "Вход по подписи выполняется автоматически"}));
    ASSERT_TRUE(account.ExpiresAt);
    // The moment itself is kept in UTC, while the line shown to the user gives the date by the
    // clock's offset.
    EXPECT_EQ(account.ExpiresAt->RoundTrip(), "2030-06-01T10:00:00.0000000+00:00");
    standIn.expectedThumbprint = Thumbprint;
    // The check refreshed the pass the code orders take.
    EXPECT_EQ(connector.Token(Keys(), {}), "pass-2");

    EXPECT_FALSE(connector.Check(Keys("work"), {}).Test);
}

TEST_F(HonestSignTest, TheCheckRefusesWithoutTheCertificateItsKeyOrTheSameOmsId)
{
    // No listed certificate has forty "c". The next case asks for forty "B", which matches the
    // listed "b" regardless of case and then fails on the missing key.
    EXPECT_EQ(ConnectorProblem([&] { connector.Check(Keys("sandbox", Oms, Connection, std::string(40, 'c')), {}); }),
        "Сертификат с таким отпечатком не найден в КриптоПро. Вставьте носитель подписи и проверьте отпечаток.");
    EXPECT_EQ(ConnectorProblem([&] { connector.Check(Keys("sandbox", Oms, Connection, std::string(40, 'B')), {}); }),
        "У сертификата «Без ключа» не найден закрытый ключ. Вставьте носитель подписи.");
    // Both certificate faults are found before the marking system is asked for anything.
    EXPECT_EQ(standIn.signIns, 0);
    standIn.pingBody = R"({"omsId":"11111111-2222-3333-4444-555555555555"})";
    EXPECT_EQ(ConnectorProblem([&] { connector.Check(Keys(), {}); }), "Станция заказов ответила, но с другим OMS ID. Проверьте номер.");
    // An answer that carries no omsId is treated like one with a different number, not as a
    // success.
    standIn.pingBody = R"({"apiVersion":"3"})";
    EXPECT_EQ(ConnectorProblem([&] { connector.Check(Keys(), {}); }), "Станция заказов ответила, но с другим OMS ID. Проверьте номер.");
}

TEST_F(HonestSignTest, OnlyASingleUsableCertificateIsSuggested)
{
    // At the clock's 20 March 2026: one valid with its key, one without a key, one expired.
    tools.List(CertificateBlock(1, "CN=Годный", "A1B2C3D4E5F60718293A4B5C6D7E8F9001122334") +
        CertificateBlock(2, "CN=Без ключа", std::string(40, 'b'), "01/06/2030 10:00:00 UTC", "No") +
        CertificateBlock(3, "CN=Истёк", std::string(40, 'c'), "19/03/2026 10:00:00 UTC"));
    // The certificate is listed in upper case but suggested in the spelling of Thumbprint, so the
    // suggestion is normalised.
    EXPECT_EQ(connector.Suggestions({}), (Tamsel::IntegrationConnector::Suggested {{"certificate", Thumbprint}}));
    // With two usable certificates nothing is suggested, since neither can be preferred; an empty
    // list gives the same result.
    tools.List(CertificateBlock(1, "CN=Годный", Thumbprint) + CertificateBlock(2, "CN=Второй", std::string(40, 'd')));
    EXPECT_TRUE(connector.Suggestions({}).empty());
    tools.List("");
    EXPECT_TRUE(connector.Suggestions({}).empty());
}

}
