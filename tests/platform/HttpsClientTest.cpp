// HTTPS exchanges against a stand-in on 127.0.0.1 that the client trusts through its own authority:
// responses and statuses, the body limit, redirects, streaming, stops, the headers deadline and
// limit, the resolve list, and each kind of failure.
#include "platform/https/HttpsClient.h"

#include "PlatformTestSupport.h"
#include "support/AnswerGate.h"
#include "support/HttpsStandIn.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Orvane::Platform::HttpFailure;
using Orvane::Platform::HttpFailureKind;
using Orvane::Platform::HttpHeaders;
using Orvane::Platform::HttpRequest;
using Orvane::Platform::HttpResponse;
using Orvane::Platform::HttpsClient;
using Orvane::Platform::HttpsClientOptions;
using Orvane::Platform::SocketFailure;

// The failure the exchange ends with; fails the test when it succeeds.
HttpFailure FailureOf(const std::function<void()>& exchange)
{
    // Any other exception type passes through and fails the test by itself, so a wrong type cannot
    // be mistaken for the expected failure.
    try {
        exchange();
    } catch (const HttpFailure& failure) {
        return failure;
    }
    ADD_FAILURE() << "the exchange did not fail";
    // The test is already marked as failed here. This value just lets the caller's remaining
    // checks run, and its kind may even match what they expect.
    return HttpFailure(HttpFailureKind::Other, "none");
}

// A port on 127.0.0.1 that nothing listens on: bound once to find it free, then closed.
int ClosedPort()
{
    const int socketFd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is left at 0 in the address, so the kernel picks a free one, and getsockname then
    // reads which. That has to happen before the close. A failure of either call gives 0, which
    // callers must check for.
    const bool found = bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    close(socketFd);
    return found ? ntohs(address.sin_port) : 0;
}

// A TCP listener on 127.0.0.1 that reads what a connection sends first, answers it with fixed bytes
// and closes it; with no answer it hangs up at once. No TLS is spoken: a handshake breaks or is refused.
class RawAnswerer {
public:
    // The socket listens before the constructor returns, so a client may connect at once: the
    // connection queues until Serve accepts it. The thread starts last because it reads the answer
    // and the socket.
    explicit RawAnswerer(std::string answer)
        : answer_(std::move(answer)), socket_(socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(socket_, 4) != 0
            || getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("the raw answerer could not listen");
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    // The object owns a descriptor and a thread that holds its this pointer, so it must stay in
    // one place.
    RawAnswerer(const RawAnswerer&) = delete;
    RawAnswerer& operator=(const RawAnswerer&) = delete;
    ~RawAnswerer()
    {
        // Wakes the blocked accept.
        shutdown(socket_, SHUT_RDWR);
        // The join comes before the close. Otherwise the thread could call accept on a descriptor
        // number that had already been given to something else.
        thread_.join();
        close(socket_);
    }

    int Port() const { return port_; }
    std::string Url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    // Serves one connection at a time until accept fails, which is how the destructor's shutdown
    // ends the loop.
    void Serve() const
    {
        for (;;) {
            const int connection = accept(socket_, nullptr, nullptr);
            if (connection < 0) {
                return;
            }
            if (!answer_.empty()) {
                char request[4096];
                // Waits for the client's first bytes, so the answer comes as a reply to them.
                // Their content does not matter and is dropped.
                static_cast<void>(recv(connection, request, sizeof request, 0));
                // MSG_NOSIGNAL turns a write to a closed connection into an error return. Without
                // it, SIGPIPE could end the whole test process.
                static_cast<void>(send(connection, answer_.data(), answer_.size(), MSG_NOSIGNAL));
            }
            close(connection);
        }
    }

    std::string answer_;
    int socket_;
    int port_ = 0;
    std::thread thread_;
};

// A body of `chunks` pieces sent `pause` apart, without a declared length.
httplib::Server::Handler SlowBody(int chunks, std::chrono::milliseconds pause)
{
    // Both values are captured by copy because the handler runs long after SlowBody has returned.
    return [chunks, pause](const httplib::Request&, httplib::Response& response) {
        // The library calls this again and again with the number of bytes given so far. Each piece
        // is one byte, so the offset is also the count of pieces sent. With 5 chunks, offsets 0 to
        // 4 write a byte and offset 5 ends the body.
        const auto provide = [chunks, pause](std::size_t offset, httplib::DataSink& sink) {
            if (offset >= static_cast<std::size_t>(chunks)) {
                sink.done();
                return true;
            }
            // There is no pause before the first piece, so a body of n pieces takes n - 1 pauses:
            // 5 pieces 100 ms apart take about 400 ms.
            if (offset > 0) {
                std::this_thread::sleep_for(pause);
            }
            // A failed write returns false, which ends the body early once the client has gone.
            return sink.write("x", 1);
        };
        response.set_chunked_content_provider("text/plain", provide);
    };
}

HttpRequest RequestTo(std::string url, std::string method = "GET", std::string body = {}, HttpHeaders headers = {})
{
    HttpRequest request;
    request.method = std::move(method);
    request.url = std::move(url);
    request.headers = std::move(headers);
    request.body = std::move(body);
    return request;
}

// GoogleTest builds a new fixture for every test, so routes and the gate's state do not carry
// over. A test adds its routes first and then starts the server.
class HttpsClientTest : public ::testing::Test {
protected:
    // A client that trusts the stand-in's authority, with the options the test changes.
    HttpsClient Client(const std::function<void(HttpsClientOptions&)>& change = {}) const
    {
        HttpsClientOptions options;
        options.certificateAuthorities = server_.AuthorityFile();
        // The change runs after the authority is set, so a test can override that too.
        if (change) {
            change(options);
        }
        return HttpsClient(std::move(options));
    }

    HttpRequest Get(std::string_view path) const { return RequestTo(server_.Url(path)); }

    HttpsStandIn server_;
    // Opened before the server stops, so that no handler holds it up.
    AnswerGate gate_;
};

TEST_F(HttpsClientTest, GetGivesTheStatusHeadersAndBody)
{
    // Written on a server thread and read after Send has returned, when the handler has already
    // run.
    std::string askedWith;
    server_.Routes().Get("/hello", [&](const httplib::Request& request, httplib::Response& response) {
        askedWith = request.get_header_value("X-Asked");
        response.set_header("X-Answer", "yes");
        response.set_content("Привет", "text/plain; charset=utf-8");
    });
    server_.Start();

    HttpRequest request = Get("/hello");
    request.headers = {{"X-Asked", "please"}};
    const HttpResponse response = Client().Send(request);

    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "Привет");
    // The length counts bytes, not letters: six Cyrillic letters take two bytes each in UTF-8.
    EXPECT_EQ(response.contentLength, std::int64_t{12});
    // Sent as X-Answer and asked for in lower case: header names match without regard to case.
    EXPECT_EQ(response.Header("x-answer"), "yes");
    EXPECT_EQ(response.Header("CONTENT-TYPE"), "text/plain; charset=utf-8");
    // An absent header gives nullopt, which keeps it apart from one that is present but empty.
    EXPECT_EQ(response.Header("X-Missing"), std::nullopt);
    EXPECT_NO_THROW(response.RequireSuccess());
    EXPECT_EQ(askedWith, "please");
}

TEST_F(HttpsClientTest, PostDeliversTheHeadersAndBodyAsGiven)
{
    struct Seen {
        std::string method, body, type, token;
        // Kept besides the type because get_header_value gives an empty string both for a missing
        // header and for an empty one.
        bool typeSent = false;
    };
    std::vector<Seen> seen;
    const auto record = [&](const httplib::Request& request, httplib::Response& response) {
        seen.push_back({request.method, request.body, request.get_header_value("Content-Type"),
            request.get_header_value("X-Token"), request.has_header("Content-Type")});
        response.status = 201;
    };
    server_.Routes().Post("/report", record);
    server_.Routes().Put("/report", record);
    server_.Start();
    const HttpsClient client = Client();

    // The explicit length of 12 keeps the zero byte and what follows it. Built from the literal
    // alone, the string would stop after the first 4 bytes.
    const std::string archive("PK\x03\x04\0binary\xff", 12);
    EXPECT_EQ(client.Send(RequestTo(server_.Url("/report"), "POST", archive,
                                {{"Content-Type", "application/zip"}, {"X-Token", "abc"}}))
                  .status,
        201);
    // Without a type of the caller's, none is made up for the body.
    EXPECT_EQ(client.Send(RequestTo(server_.Url("/report"), "PUT", "{}")).status, 201);

    // An ASSERT, because the lines below index both entries.
    ASSERT_EQ(seen.size(), 2U);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, archive);
    EXPECT_EQ(seen[0].type, "application/zip");
    EXPECT_EQ(seen[0].token, "abc");
    EXPECT_EQ(seen[1].method, "PUT");
    EXPECT_EQ(seen[1].body, "{}");
    EXPECT_FALSE(seen[1].typeSent);
}

TEST_F(HttpsClientTest, AStatusOutsideSuccessIsAResponseUntilRequired)
{
    server_.Routes().Get("/gone", [](const httplib::Request&, httplib::Response& response) {
        response.status = 404;
        response.set_content("нет", "text/plain");
    });
    server_.Start();

    const HttpResponse response = Client().Send(Get("/gone"));
    EXPECT_EQ(response.status, 404);
    EXPECT_EQ(response.body, "нет");

    // Send reported the 404 as an ordinary response; it becomes a failure when the caller asks for
    // success.
    const HttpFailure failure = FailureOf([&] { response.RequireSuccess(); });
    EXPECT_EQ(failure.Kind(), HttpFailureKind::Status);
    EXPECT_EQ(failure.Status(), 404);
    EXPECT_NE(std::string(failure.what()).find("404"), std::string::npos);
}

TEST_F(HttpsClientTest, SendRefusesABodyBeyondTheLimit)
{
    // One byte over the limit of 100, and announced in Content-Length.
    server_.Routes().Get("/declared", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string(101, 'a'), "text/plain");
    });
    server_.Routes().Get("/exact", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string(100, 'a'), "text/plain");
    });
    // The same 101 bytes sent in chunks with no length, so the excess shows only by counting what
    // arrives.
    server_.Routes().Get("/undeclared", SlowBody(101, 0ms));
    // At 1 ms a piece this body would take over 16 minutes. The case ends in reasonable time only
    // if the client gives up as soon as the limit is passed.
    server_.Routes().Get("/endless", SlowBody(1'000'000, 1ms));
    server_.Start();
    const HttpsClient client = Client([](HttpsClientOptions& options) { options.bodyLimit = 100; });

    struct Case {
        const char* path;
        bool refused;
    };
    // The last row pins the boundary: a body of exactly 100 bytes is within the limit.
    for (const Case& row : {Case{"/declared", true}, Case{"/undeclared", true}, Case{"/endless", true},
             Case{"/exact", false}}) {
        SCOPED_TRACE(row.path);
        if (row.refused) {
            EXPECT_EQ(FailureOf([&] { client.Send(Get(row.path)); }).Kind(), HttpFailureKind::TooLarge);
        } else {
            EXPECT_EQ(client.Send(Get(row.path)).body.size(), 100U);
        }
    }
    // Streamed bodies are the caller's to bound.
    std::size_t streamed = 0;
    // The same client with its limit of 100 passes on all 101 bytes. The head callback may be left
    // empty.
    client.Stream(Get("/declared"), {}, [&](std::span<const unsigned char> piece) { streamed += piece.size(); });
    EXPECT_EQ(streamed, 101U);
}

TEST_F(HttpsClientTest, RedirectsAreAnsweredAsTheyComeOrFollowedOnHttps)
{
    std::vector<std::string> cookiesAtTarget;
    server_.Routes().Get("/from", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("Set-Cookie", "session=1");
        // A relative Location, which a following client has to resolve against the address it
        // asked.
        response.set_redirect("/to", 302);
        response.set_content("moved", "text/plain");
    });
    server_.Routes().Get("/to", [&](const httplib::Request& request, httplib::Response& response) {
        cookiesAtTarget.push_back(request.get_header_value("Cookie"));
        response.set_header("X-Final", "yes");
        response.set_content("arrived", "text/plain");
    });
    server_.Routes().Get("/plain", [](const httplib::Request&, httplib::Response& response) {
        // Plain HTTP on a port where no answer is expected. Had the client tried to connect, the
        // failure would be of the kind Connection, so Other shows that the scheme was turned down
        // first.
        response.set_redirect("http://127.0.0.1:1/to", 302);
    });
    server_.Start();

    // With default options a redirect is a response like others, its own body included.
    const HttpResponse answered = Client().Send(Get("/from"));
    EXPECT_EQ(answered.status, 302);
    EXPECT_EQ(answered.Header("Location"), "/to");
    EXPECT_EQ(answered.body, "moved");

    const HttpsClient following = Client([](HttpsClientOptions& options) { options.followRedirects = true; });
    const HttpResponse followed = following.Send(Get("/from"));
    EXPECT_EQ(followed.status, 200);
    EXPECT_EQ(followed.body, "arrived");
    // The headers are the final response's alone.
    EXPECT_EQ(followed.Header("X-Final"), "yes");
    EXPECT_EQ(followed.Header("Location"), std::nullopt);
    EXPECT_EQ(followed.Header("Set-Cookie"), std::nullopt);
    // One visit, made by the following client; the first client stopped at the 302. The cookie
    // that /from set was not sent along to the target.
    ASSERT_EQ(cookiesAtTarget.size(), 1U);
    EXPECT_EQ(cookiesAtTarget[0], "");

    EXPECT_EQ(FailureOf([&] { following.Send(Get("/plain")); }).Kind(), HttpFailureKind::Other);
}

TEST_F(HttpsClientTest, AServerNoTrustedAuthorityVouchesForFailsAuthentication)
{
    server_.Routes().Get("/", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("", "text/plain");
    });
    server_.Start();

    // Another authority, and the system's own ones (which never signed the stand-in's certificate).
    for (const std::string& authorities : {server_.StrangerAuthorityFile(), std::string()}) {
        SCOPED_TRACE(authorities);
        HttpsClientOptions options;
        options.certificateAuthorities = authorities;
        const HttpsClient client(options);
        const HttpFailure failure = FailureOf([&] { client.Send(Get("/")); });
        EXPECT_EQ(failure.Kind(), HttpFailureKind::SecureConnection);
        // The kind alone does not tell a rejected certificate from a broken handshake, so the two
        // flags are checked as well. A peer that hangs up during the handshake gives the same kind
        // with the flags the other way round.
        EXPECT_TRUE(failure.Authentication());
        EXPECT_FALSE(failure.InputOutput());
        EXPECT_NE(std::string(failure.what()), "");
    }
}

TEST_F(HttpsClientTest, TransportFailuresAreClassified)
{
    server_.Routes().Get("/late", [](const httplib::Request&, httplib::Response& response) {
        // Five times the client's timeout of 300 ms, so the timeout is sure to come first.
        std::this_thread::sleep_for(1500ms);
        response.set_content("late", "text/plain");
    });
    // Declares 1000 bytes, sends 10 and drops the connection.
    server_.Routes().Get("/cut", [](const httplib::Request&, httplib::Response& response) {
        // Returning false tells the library to give up on the body, so the client is still owed
        // 990 of the declared bytes when the connection ends.
        response.set_content_provider(1000, "text/plain", [](std::size_t, std::size_t, httplib::DataSink& sink) {
            sink.write("0123456789", 10);
            return false;
        });
    });
    server_.Start();
    const int closedPort = ClosedPort();
    // Zero means that no port was found, and the first row would then prove nothing.
    ASSERT_NE(closedPort, 0);
    const RawAnswerer hangsUp("");
    // Valid HTTP, but sent in reply to a TLS greeting, so the handshake cannot go on.
    const RawAnswerer answersPlainly("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");

    struct Case {
        const char* name;
        std::string url;
        HttpFailureKind kind;
        SocketFailure socket;
        bool inputOutput;
    };
    // Each row pairs a way to fail with its full classification. The socket detail is set just for
    // the refused connection, and the input/output flag just for the hang-up. The .invalid domain
    // is reserved, so that name does not resolve.
    const Case cases[] = {
        {"closed port", "https://127.0.0.1:" + std::to_string(closedPort) + "/", HttpFailureKind::Connection,
            SocketFailure::Refused, false},
        {"unknown name", "https://host.invalid/", HttpFailureKind::NameResolution, SocketFailure::None, false},
        {"slow answer", server_.Url("/late"), HttpFailureKind::TimedOut, SocketFailure::None, false},
        {"body cut short", server_.Url("/cut"), HttpFailureKind::Transfer, SocketFailure::None, false},
        {"hung up in the handshake", hangsUp.Url(), HttpFailureKind::SecureConnection, SocketFailure::None, true},
        {"no TLS spoken", answersPlainly.Url(), HttpFailureKind::SecureConnection, SocketFailure::None, false},
        {"malformed address", "https://[127.0.0.1/", HttpFailureKind::Other, SocketFailure::None, false},
    };
    const HttpsClient client = Client([](HttpsClientOptions& options) { options.timeout = 300ms; });
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const HttpFailure failure = FailureOf([&] { client.Send(RequestTo(row.url)); });
        EXPECT_EQ(failure.Kind(), row.kind) << failure.what();
        EXPECT_EQ(failure.Socket(), row.socket);
        EXPECT_EQ(failure.InputOutput(), row.inputOutput) << failure.what();
        // None of these is a certificate problem, even where the kind is SecureConnection.
        EXPECT_FALSE(failure.Authentication());
        EXPECT_NE(std::string(failure.what()), "");
    }
}

TEST_F(HttpsClientTest, AProxyThatRefusesTheTunnelIsTold)
{
    // A proxy is asked with a plain CONNECT request before any TLS starts, so this listener can
    // refuse the tunnel with a fixed 403.
    const RawAnswerer proxy("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n");
    const std::string proxyAddress = "http://127.0.0.1:" + std::to_string(proxy.Port());
    const PlatformTestSupport::ScopedVariable proxyVariable("https_proxy", proxyAddress.c_str());
    // An exemption list from the surrounding environment could make the client go round the proxy,
    // so both spellings are covered.
    const PlatformTestSupport::ScopedVariable noProxy("no_proxy", nullptr);
    const PlatformTestSupport::ScopedVariable noProxyUpper("NO_PROXY", nullptr);

    // The client is created here, after the variables are in place. The host name is handed to the
    // proxy, so it need not resolve on this machine.
    const HttpFailure failure = FailureOf([&] { Client().Send(RequestTo("https://updates.example/feed")); });
    EXPECT_EQ(failure.Kind(), HttpFailureKind::ProxyTunnel) << failure.what();
}

TEST_F(HttpsClientTest, RequestsItWillNotSendAreRefusedWithoutConnecting)
{
    // Atomic because the handlers of two servers, each on threads of its own, count into it.
    std::atomic<int> requests = 0;
    const auto count = [&](const httplib::Request&, httplib::Response&) { ++requests; };
    server_.Routes().Get("/", count);
    server_.Start();
    httplib::Server plain;
    plain.Get("/", count);
    const int plainPort = plain.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { plain.listen_after_bind(); });
    // The plain server must really be serving before the requests are tried. Otherwise a count of
    // zero could just mean that nobody was there to answer.
    while (!plain.is_running()) {
        std::this_thread::sleep_for(1ms);
    }

    // The first request has the wrong scheme. The second has a line break inside a header value,
    // which on the wire would end that header and begin another, X-Injected.
    const HttpRequest cases[] = {
        RequestTo("http://127.0.0.1:" + std::to_string(plainPort) + "/"),
        RequestTo(server_.Url("/"), "GET", "", {{"X-Name", "a\r\nX-Injected: 1"}}),
    };
    const HttpsClient client = Client();
    for (const HttpRequest& request : cases) {
        SCOPED_TRACE(request.url);
        EXPECT_EQ(FailureOf([&] { client.Send(request); }).Kind(), HttpFailureKind::Other);
    }
    // Stopping makes listen_after_bind return, and without that the join would wait for ever.
    plain.stop();
    serving.join();
    EXPECT_EQ(requests, 0);
}

TEST_F(HttpsClientTest, AStopEndsTheExchange)
{
    // 200 pieces with 199 pauses of 50 ms between them, about 10 s in all.
    server_.Routes().Get("/slow", SlowBody(200, 50ms));
    server_.Start();
    const HttpsClient client = Client();

    std::stop_source during;
    std::size_t received = 0;
    const auto started = std::chrono::steady_clock::now();
    const HttpFailure stopped = FailureOf([&] {
        client.Stream(Get("/slow"), {}, [&](std::span<const unsigned char> piece) {
            received += piece.size();
            // The stop is requested from inside the callback, on the client's own call, when the
            // first piece has arrived.
            during.request_stop();
        }, during.get_token());
    });
    EXPECT_EQ(stopped.Kind(), HttpFailureKind::Cancelled);
    EXPECT_LT(received, 200U);
    // Well before the 10 s the whole body takes.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);

    std::stop_source before;
    // A token that is already stopped when Send is called must give the same failure as a stop on
    // the way.
    before.request_stop();
    EXPECT_EQ(FailureOf([&] { client.Send(Get("/slow"), before.get_token()); }).Kind(), HttpFailureKind::Cancelled);
}

TEST_F(HttpsClientTest, StreamGivesTheHeadBeforeThePieces)
{
    // Far larger than a TLS record, which holds at most 16 KiB, so the body crosses many records.
    // The comparison at the end shows that the pieces came complete and in order.
    const std::string body(300'000, 'z');
    server_.Routes().Get("/archive", [&](const httplib::Request&, httplib::Response& response) {
        response.set_header("X-Kind", "zip");
        response.set_content(body, "application/zip");
    });
    server_.Routes().Get("/empty", [](const httplib::Request&, httplib::Response& response) {
        response.status = 204;
    });
    server_.Start();
    const HttpsClient client = Client();

    int heads = 0;
    std::string received;
    const HttpResponse response = client.Stream(Get("/archive"),
        [&](const HttpResponse& head) {
            ++heads;
            // Nothing may have been received when the head comes; the piece callback checks the
            // same order from its side.
            EXPECT_TRUE(received.empty());
            EXPECT_EQ(head.status, 200);
            EXPECT_EQ(head.contentLength, static_cast<std::int64_t>(body.size()));
            EXPECT_EQ(head.Header("X-Kind"), "zip");
        },
        [&](std::span<const unsigned char> piece) {
            EXPECT_EQ(heads, 1);
            received.append(piece.begin(), piece.end());
        });
    EXPECT_EQ(heads, 1);
    EXPECT_EQ(received, body);
    EXPECT_EQ(response.status, 200);
    // The bytes went to the callback, so the returned response carries the status and headers
    // without a body.
    EXPECT_TRUE(response.body.empty());

    // Without a body the head still comes, once.
    heads = 0;
    client.Stream(Get("/empty"), [&](const HttpResponse& head) {
        ++heads;
        EXPECT_EQ(head.status, 204);
    }, [](std::span<const unsigned char>) { ADD_FAILURE() << "a piece of an empty body"; });
    EXPECT_EQ(heads, 1);
}

TEST_F(HttpsClientTest, AFailureOfTheCallersCallbacksPassesOutUnchanged)
{
    // A type the client cannot know. If it were wrapped or turned into an HttpFailure, the catch
    // below would not match and the test would fail.
    struct CallerFault : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    server_.Routes().Get("/archive", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string(100'000, 'z'), "application/zip");
    });
    server_.Routes().Get("/empty", [](const httplib::Request&, httplib::Response& response) {
        response.status = 204;
    });
    server_.Start();
    const HttpsClient client = Client();
    // The returned lambda accepts any arguments, so one helper fits both the head callback and the
    // piece callback. The text it throws tells which of them ran.
    const auto fail = [](const char* where) { return [where](auto&&...) { throw CallerFault(where); }; };
    const auto quiet = [](auto&&...) {};

    struct Case {
        const char* path;
        std::function<void(const HttpResponse&)> head;
        std::function<void(std::span<const unsigned char>)> piece;
        const char* thrown;
    };
    const Case cases[] = {
        {"/archive", fail("head"), quiet, "head"},
        {"/archive", quiet, fail("piece"), "piece"},
        {"/empty", fail("head of an empty body"), quiet, "head of an empty body"},
    };
    // The third row matters because a 204 brings no piece: the head callback's exception has to
    // come out on that path too.
    for (const Case& row : cases) {
        SCOPED_TRACE(row.thrown);
        try {
            client.Stream(Get(row.path), row.head, row.piece);
            ADD_FAILURE() << "nothing was thrown";
        } catch (const CallerFault& fault) {
            EXPECT_STREQ(fault.what(), row.thrown);
        }
    }
}

TEST_F(HttpsClientTest, OneClientServesManyThreadsAtOnce)
{
    server_.Routes().Get(R"(/echo/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(request.matches[1].str(), "text/plain");
    });
    server_.Start();
    const HttpsClient client = Client();

    std::mutex lock;
    std::vector<std::string> wrong;
    std::vector<std::jthread> threads;
    for (int thread = 0; thread < 8; ++thread) {
        threads.emplace_back([&, thread] {
            for (int round = 0; round < 5; ++round) {
                // Unique to each request: thread 3 in round 2 asks for 302. An answer delivered to
                // the wrong thread therefore cannot match by chance.
                const std::string number = std::to_string(thread * 100 + round);
                const std::string body = client.Send(Get("/echo/" + number)).body;
                if (body != number) {
                    // Guards the list of mismatches alone. The client is shared without a lock,
                    // which is the point of the test.
                    const std::scoped_lock guard(lock);
                    wrong.push_back(number + " gave " + body);
                }
            }
        });
    }
    // Destroying the jthreads joins them, so the list can then be read without the lock.
    threads.clear();
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(wrong.empty()) << wrong.front();
}

}

namespace {

TEST_F(HttpsClientTest, TheHeadersDeadlineEndsAStalledAnswerButNotASlowBody)
{
    server_.Routes().Get("/stalled", [this](const httplib::Request&, httplib::Response& response) {
        // Blocks before the response is filled in, so not even the status line goes out while the
        // gate is closed.
        gate_.Wait();
        response.set_content("late", "text/plain");
    });
    // The headers at once, then the body over about 400 ms: longer than the deadline.
    server_.Routes().Get("/slow", SlowBody(5, 100ms));
    server_.Start();
    // Limits the wait for the headers alone; the general timeout keeps its default.
    const HttpsClient client = Client([](HttpsClientOptions& options) { options.headersTimeout = 200ms; });

    const auto started = std::chrono::steady_clock::now();
    const HttpFailure late = FailureOf([&] { client.Send(Get("/stalled")); });
    EXPECT_EQ(late.Kind(), HttpFailureKind::TimedOut) << late.what();
    // Well before the gate's own 10 s.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);

    // All five pieces arrive although the body outlasts the 200 ms, so the deadline must end once
    // the headers are in.
    EXPECT_EQ(client.Send(Get("/slow")).body, "xxxxx");
}

TEST_F(HttpsClientTest, AStopEndsAnExchangeStillWaitingForItsHeaders)
{
    server_.Routes().Get("/stalled", [this](const httplib::Request&, httplib::Response& response) {
        gate_.Wait();
        response.set_content("late", "text/plain");
    });
    server_.Start();
    const HttpsClient client = Client();

    std::stop_source stop;
    // The stop comes from another thread while no data arrives at all. The client therefore has to
    // notice it during the wait itself, not just between pieces.
    std::jthread stopper([&stop] {
        std::this_thread::sleep_for(100ms);
        stop.request_stop();
    });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(FailureOf([&] { client.Send(Get("/stalled"), stop.get_token()); }).Kind(), HttpFailureKind::Cancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

TEST_F(HttpsClientTest, TheHeadComesBeforeTheServerHasSentAnyOfTheBody)
{
    // Counted on a server thread and read by the test, hence atomic.
    std::atomic<std::size_t> sent = 0;
    server_.Routes().Get("/held", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(1'000'000, "text/csv", [&](std::size_t, std::size_t, httplib::DataSink& sink) {
            // The library sends the headers before it asks for content, so here the client can
            // already have the head while the first block is held back.
            gate_.Wait();
            const std::string block(65'536, 'a');
            const bool written = sink.write(block.data(), block.size());
            sent += written ? block.size() : 0;
            return written;
        });
    });
    server_.Start();
    // Not derived from std::exception, so it gets through only if the client lets exceptions of
    // any type pass.
    struct Refused {};

    std::size_t pieces = 0;
    try {
        Client().Stream(Get("/held"), [](const HttpResponse& head) {
            EXPECT_EQ(head.contentLength, std::int64_t{1'000'000});
            throw Refused{};
        }, [&](std::span<const unsigned char>) { ++pieces; });
        ADD_FAILURE() << "the head was not refused";
    } catch (const Refused&) {
    }
    // Zero shows that the head callback did not have to wait for body bytes. A client that
    // reported the head with the first piece would have let the server send a block first.
    EXPECT_EQ(sent, 0U);
    EXPECT_EQ(pieces, 0U);
}

TEST_F(HttpsClientTest, ResponseHeadersBeyondTheLimitAreRefused)
{
    // Each header is a line of 1 KiB; the limit lies between the two counts.
    const auto headers = [](int count) {
        return [count](const httplib::Request&, httplib::Response& response) {
            for (int i = 0; i < count; ++i) {
                // The number keeps the names distinct. "X-Filler-100: ", 1000 letters and the line
                // end make 1016 bytes, so 300 headers come to about 305,000 bytes and 200 to about
                // 203,000.
                response.set_header("X-Filler-" + std::to_string(i), std::string(1000, 'h'));
            }
            response.set_content("ok", "text/plain");
        };
    };
    server_.Routes().Get("/many", headers(300));
    server_.Routes().Get("/some", headers(200));
    server_.Start();
    const HttpsClient client = Client();

    // The body is two bytes long, so TooLarge can only be about the headers.
    EXPECT_EQ(FailureOf([&] { client.Send(Get("/many")); }).Kind(), HttpFailureKind::TooLarge);
    EXPECT_EQ(client.Send(Get("/some")).body, "ok");
}

TEST(HttpsClientResolve, TheResolveListServesAHostNameFromTheStandIn)
{
    // A server of its own instead of the fixture's, because this one has to answer for a host
    // name.
    HttpsStandIn server({"sheets.stand-in.test"});
    server.Routes().Get("/", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(request.get_header_value("Host"), "text/plain");
    });
    server.Start();
    const std::string port = std::to_string(server.Port());
    const HttpRequest request = RequestTo("https://sheets.stand-in.test:" + port + "/");

    HttpsClientOptions options;
    options.certificateAuthorities = server.AuthorityFile();
    // The control: without a resolve entry the name is unknown, so the success below is owed to
    // the list alone. The .test domain is reserved for such use.
    EXPECT_EQ(FailureOf([&] { HttpsClient(options).Send(request); }).Kind(), HttpFailureKind::NameResolution);

    // An entry reads host:port:address and applies to that port, which is why the port chosen at
    // run time is built in.
    options.resolve = {"sheets.stand-in.test:" + port + ":127.0.0.1"};
    // The server sees the name and port from the URL in Host, not the address that was connected
    // to.
    EXPECT_EQ(HttpsClient(options).Send(request).body, "sheets.stand-in.test:" + port);
}

}
