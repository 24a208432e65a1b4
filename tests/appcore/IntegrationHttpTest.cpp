// The connectors' HTTPS client against a stand-in: the text of each refused status with the
// service's own message quoted, empty and unreadable answers, the size bound with and without a
// declared length, the two deadlines, the caller's stop, no connection, and https only.
#include "appcore/integrations/IntegrationHttp.h"

#include "appcore/integrations/IntegrationProblem.h"
#include "appcore/integrations/IntegrationRefusal.h"
#include "core/services/ScopedServices.h"
#include "core/text/Utf16.h"
#include "rendering/pdf/CancelledError.h"
#include "support/HttpsStandIn.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <thread>

namespace {

using Tamsel::IntegrationHttp;
using Tamsel::IntegrationProblem;

// The service name handed to every request; the expected texts below are built around it.
constexpr const char* HttpService = "Сервис";

// What the /answer route sends next. The rows below fill it by position, so the order of status,
// body and headers matters.
struct StandInAnswer {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

// Runs an HTTPS server with one route for each kind of answer and points the client at it. Tests
// set the answer field, call Problem with a route and compare the text they get back. The server
// reads that field when a request comes in, so it is changed only between requests.
class IntegrationHttpTest : public ::testing::Test {
protected:
    IntegrationHttpTest()
    {
        // Captures the fixture and not a copy of the answer, so one route serves every row of a
        // table.
        server_.Routes().Get("/answer", [this](const httplib::Request&, httplib::Response& response) {
            response.status = answer.status;
            for (const auto& [name, value] : answer.headers) {
                response.set_header(name, value);
            }
            // A body set this way goes out with its length declared, unlike that of /chunked.
            response.set_content(answer.body, "application/json");
        });
        // Headers and a first byte come at once, then nothing more: the headers deadline is met
        // and only the body deadline or the caller's stop can end the request.
        server_.Routes().Get("/stall", [](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("application/json", [](std::size_t offset, httplib::DataSink& sink) {
                if (offset == 0) {
                    sink.write("{", 1);
                    return true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                // Turns false once the client has gone, which ends the response. Returning true
                // here would keep the server busy with an abandoned request.
                return sink.is_writable();
            });
        });
        server_.Routes().Get("/slow", [](const httplib::Request&, httplib::Response& response) {
            // Longer than the one-second headers deadline it is tried with, and far shorter than
            // the usual thirty seconds.
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            response.set_content("{}", "application/json");
        });
        server_.Routes().Get("/chunked", [](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("application/json", [](std::size_t offset, httplib::DataSink& sink) {
                // One byte over the bound, with no length declared, so the client can find the
                // excess only by counting what it reads.
                const std::size_t total = IntegrationHttp::BodyLimit + 1;
                if (offset >= total) {
                    sink.done();
                    return true;
                }
                // The offset is the number of bytes already sent. Pieces are 65,536 bytes, and the
                // last is cut to what remains, so the total comes out exact.
                const std::string piece(std::min<std::size_t>(65536, total - offset), ' ');
                return sink.write(piece.data(), piece.size());
            });
        });
        server_.Start();
        // Deadlines far past what a loaded machine needs, but for the test of deadlines.
        Deadlines(std::chrono::seconds(30), std::chrono::seconds(30));
    }

    void Deadlines(std::chrono::milliseconds headers, std::chrono::milliseconds body)
    {
        Tamsel::IntegrationHttpSettings settings;
        settings.CertificateAuthorities = server_.AuthorityFile();
        settings.HeadersDeadline = headers;
        settings.BodyDeadline = body;
        IntegrationHttp::Configure(settings);
    }

    // Gives the text of an IntegrationProblem, or "no failure" when the request passes. Other
    // exceptions, CancelledError among them, go through to the test.
    std::string Problem(const std::string& path, std::stop_token stop = {})
    {
        try {
            IntegrationHttp::Json("GET", server_.Url(path), HttpService, {}, std::nullopt, stop);
        } catch (const IntegrationProblem& problem) {
            return problem.what();
        }
        return "no failure";
    }

    // Declared before the server, so it is set up first and torn down last.
    const Orvane::Core::ScopedServices services_;
    HttpsStandIn server_;
    StandInAnswer answer;
};

TEST_F(IntegrationHttpTest, RefusedAnswersGiveTheirStatusesTextWithTheServicesMessage)
{
    const std::string s = HttpService;
    // 250 characters with a line feed among them: the first 200 quoted, the line feed a space.
    std::string longMessage;
    // Each piece is 10 characters, the one with the line feed too (6 + 1 + 3), which makes 250.
    // The line feed is at index 36, well inside the quoted 200. The Cyrillic letters take two
    // bytes each in UTF-8, so a cut counted in bytes would quote about half as much.
    for (int i = 0; i < 25; ++i) {
        longMessage += i == 3 ? "строка\nдва" : "абвгдеёжзи";
    }
    std::string quoted = longMessage;
    quoted.replace(quoted.find('\n'), 1, " ");
    quoted = Orvane::Core::Utf16::Prefix(quoted, 200) + "…";
    struct Row {
        StandInAnswer answer;
        std::string text;
    };
    // The wait comes from Retry-After or X-Ratelimit-Retry: "0" is raised to 1 second, " 1,5 " is
    // trimmed, read with a decimal comma and becomes 2, and "soon" gives the text without a
    // number. Status 420 is worded like 429. Neither the 429 row nor the 503 row quotes its
    // message. The 302 is reported as a refusal and its Location is not followed. With status 200,
    // a JSON null counts as an empty answer, but a body of no bytes as an invalid one.
    const Row rows[] {
        {{401, R"({"message":"Key expired"})", {}},
            s + ": ключ не подходит или устарел. Проверьте его в кабинете продавца. Ответ сервиса: «Key expired»."},
        {{401, "", {}}, s + ": ключ не подходит или устарел. Проверьте его в кабинете продавца."},
        {{402, R"({"detail":"pay"})", {}}, s + ": доступ к API требует оплаты или принятия условий в кабинете. Ответ сервиса: «pay»."},
        {{403, R"({"errors":[{"message":"All shops are DISABLED PARTNERS"}]})", {}},
            s + ": доступ по API закрыт — все магазины кабинета отключены площадкой. Ответ сервиса: «All shops are DISABLED PARTNERS»."},
        {{403, R"({"errorText":"no rights"})", {}}, s + ": у ключа нет прав на это действие. Ответ сервиса: «no rights»."},
        {{429, R"({"message":"slow down"})", {{"Retry-After", "2"}}}, s + ": слишком много запросов. Повторите через 2 с."},
        {{429, "", {{"X-Ratelimit-Retry", "0"}}}, s + ": слишком много запросов. Повторите через 1 с."},
        {{420, "", {{"X-Ratelimit-Retry", " 1,5 "}}}, s + ": слишком много запросов. Повторите через 2 с."},
        {{429, "", {{"X-Ratelimit-Retry", "soon"}}}, s + ": слишком много запросов. Повторите чуть позже."},
        {{503, R"({"message":"down"})", {}}, "Сервер " + s + " временно не работает. Повторите через несколько минут."},
        {{302, "", {{"Location", "https://elsewhere.test/"}}},
            s + " отказал в запросе. Проверьте ключ и его права в кабинете продавца и попробуйте ещё раз."},
        {{404, R"({"globalErrors":[{"error":"нет такого"}]})", {}},
            s + " отказал в запросе. Проверьте ключ и его права в кабинете продавца и попробуйте ещё раз. Ответ сервиса: «нет такого»."},
        {{400, nlohmann::json {{"message", longMessage}}.dump(), {}},
            s + " отказал в запросе. Проверьте ключ и его права в кабинете продавца и попробуйте ещё раз. Ответ сервиса: «" +
                quoted + "»."},
        {{200, "null", {}}, s + " прислал пустой ответ."},
        {{200, "", {}}, s + ": неверный ответ сервера"},
        {{200, R"({"a":)", {}}, s + ": неверный ответ сервера"},
        {{200, R"({"token":"x"})", {}}, "no failure"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.answer.status) + " " + row.answer.body.substr(0, 40));
        // Set before the request, as the route reads it while answering.
        answer = row.answer;
        EXPECT_EQ(Problem("/answer"), row.text);
    }
}

TEST(IntegrationRefusal, TheServicesMessageIsTakenOnlyFromItsPlaces)
{
    using Tamsel::IntegrationRefusal::ServiceMessage;
    // An empty "errors" list does not end the search: "globalErrors" is still looked at. Only the
    // first entry of a list is taken. A null "message" gives way to "description", a blank one
    // comes out empty, and a number is turned into text. The top level must be an object.
    const std::pair<const char*, const char*> rows[] {
        {R"({"errors":[]})", ""},
        {R"([{"message":"in an array"}])", ""},
        {R"({"errors":[],"globalErrors":[{"error":"global"}]})", "global"},
        {R"({"errors":[{"message":"first"},{"message":"second"}]})", "first"},
        {R"({"errors":"not a list"})", ""},
        {R"({"message":null,"description":"described"})", "described"},
        {R"({"message":"   "})", ""},
        {R"({"message":42})", "42"},
        {"not json", ""},
    };
    for (const auto& [body, message] : rows) {
        EXPECT_EQ(ServiceMessage(body), message) << body;
    }
}

TEST_F(IntegrationHttpTest, AnswersAreBoundedInSize)
{
    answer = {200, std::string(IntegrationHttp::BodyLimit, ' '), {}};
    // Send is used because it returns the body as text; a body of spaces is not JSON, so Json
    // would fail even at the permitted size.
    EXPECT_EQ(IntegrationHttp::Send("GET", server_.Url("/answer"), HttpService, {}, std::nullopt, {}).size(), IntegrationHttp::BodyLimit);
    answer.body += ' ';
    EXPECT_EQ(Problem("/answer"), std::string(HttpService) + " прислал слишком большой ответ.");
    answer = {};
    // The same size as the refused body above, now without a declared length: the bound has to
    // hold during reading as well.
    EXPECT_EQ(Problem("/chunked"), std::string(HttpService) + " прислал слишком большой ответ.");
}

TEST_F(IntegrationHttpTest, DeadlinesNoConnectionAndTheCallersStopEachEndARequest)
{
    // Each deadline short alone, the other long, so that a slow start under load meets only the one tried.
    Deadlines(std::chrono::seconds(1), std::chrono::seconds(30));
    // The route sends nothing for 2.5 seconds, so the one-second headers deadline ends the request
    // first. The text names the deadline that was set.
    EXPECT_EQ(Problem("/slow"), "Сервер " + std::string(HttpService) + " не ответил за 1 секунд. Проверьте подключение к интернету и повторите.");
    Deadlines(std::chrono::seconds(30), std::chrono::milliseconds(500));
    // The opening byte has arrived by then, so the text speaks of an interrupted answer and not of
    // a silent server.
    EXPECT_EQ(Problem("/stall"), std::string(HttpService) + ": ответ прерван. Повторите попытку позже");

    Deadlines(std::chrono::seconds(30), std::chrono::seconds(30));
    std::stop_source stop;
    // With both deadlines back at thirty seconds, only this stop can end the stalled request soon.
    // It must surface as CancelledError and not as a problem with the service.
    std::jthread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stop.request_stop();
    });
    EXPECT_THROW(IntegrationHttp::Json("GET", server_.Url("/stall"), HttpService, {}, std::nullopt, stop.get_token()),
        Tamsel::CancelledError);

    // Port 1, where nothing listens: the service's name in the refusal.
    try {
        IntegrationHttp::Json("GET", "https://127.0.0.1:1/answer", HttpService, {}, std::nullopt, {});
        ADD_FAILURE() << "no failure";
    } catch (const IntegrationProblem& problem) {
        EXPECT_EQ(std::string(problem.what()), "Сервер " + std::string(HttpService) +
                " не принял подключение. Повторите через несколько минут. Если включён VPN или прокси, проверьте его работу.");
        // The connection failure underneath is kept with the problem and not lost behind the
        // readable text.
        EXPECT_TRUE(problem.Cause());
    }
}

TEST_F(IntegrationHttpTest, OnlyHttpsAddressesAreServedAndHeadersAndBodyReachTheService)
{
    // The inner catch checks the text and throws again, so that the outer check can still see the
    // exception's type.
    EXPECT_THROW(
        {
            try {
                IntegrationHttp::Address("http://example.test/");
            } catch (const IntegrationProblem& problem) {
                EXPECT_STREQ(problem.what(), "Адрес сервиса должен начинаться с https.");
                throw;
            }
        },
        IntegrationProblem);
    // The scheme is compared without regard to letter case, and the address is returned as it was
    // given. An address with no scheme is a different failure from one with http: invalid_argument
    // and not IntegrationProblem.
    EXPECT_EQ(IntegrationHttp::Address("HTTPS://example.test/a"), "HTTPS://example.test/a");
    EXPECT_THROW(IntegrationHttp::Address("example.test/a"), std::invalid_argument);

    std::string seen;
    server_.Routes().Post("/echo", [&](const httplib::Request& request, httplib::Response& response) {
        // Written on the server's side and read by the test only after Json has returned, when
        // this handler has already run.
        seen = request.get_header_value("X-Key") + "|" + request.get_header_value("User-Agent") + "|" +
            request.get_header_value("Content-Type") + "|" + request.body;
        response.set_content(R"({"ok":true,"n":12})", "application/json");
    });
    // An ordered object, because the body is compared as text: nlohmann's plain json sorts its
    // keys and would put "data" before "uuid".
    nlohmann::ordered_json body = {{"uuid", "u"}, {"data", "d"}};
    const auto got = IntegrationHttp::Json("POST", server_.Url("/echo"), HttpService,
        [](Orvane::Platform::HttpHeaders& headers) { headers.emplace_back("X-Key", "k"); }, body, {});
    // Only X-Key comes from the caller's function; the client adds the User-Agent and the
    // Content-Type itself.
    EXPECT_EQ(seen, R"(k|Orvane/1.0|application/json; charset=utf-8|{"uuid":"u","data":"d"})");
    // Numbers and booleans become their JSON text; an object or a null pointer gives an empty
    // string, so a caller may pass a field that was not found.
    EXPECT_EQ(IntegrationHttp::Text(&got.at("n")), "12");
    EXPECT_EQ(IntegrationHttp::Text(&got.at("ok")), "true");
    EXPECT_EQ(IntegrationHttp::Text(&got), "");
    EXPECT_EQ(IntegrationHttp::Text(nullptr), "");
}

}
