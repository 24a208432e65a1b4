// HTTPS exchanges over one libcurl easy handle each, driven by a multi handle of its own so that a
// stop request or the headers deadline ends a waiting exchange at once, with certificate checks on.
#include "platform/https/HttpsClient.h"

#include "platform/https/AsciiCase.h"
#include "platform/https/CurlFailure.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <memory>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>

namespace Orvane::Platform {

namespace {

constexpr long MaxRedirects = 10;

void InitialiseCurlOnce()
{
    // curl_global_init is not thread-safe; a function-local static runs it exactly once.
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (initialised != CURLE_OK) {
        throw std::runtime_error(std::string("libcurl could not start: ") + curl_easy_strerror(initialised));
    }
}

struct HandleDeleter {
    void operator()(CURL* handle) const noexcept { curl_easy_cleanup(handle); }
};

struct HeaderListDeleter {
    void operator()(curl_slist* list) const noexcept { curl_slist_free_all(list); }
};

using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

// Nothing in an exchange waits longer than this before looking at its stop and deadline again; a
// stop request also wakes the wait at once.
constexpr std::chrono::milliseconds LongestWait {1000};

// The easy handle added to a multi handle of its own for the length of one transfer.
class MultiTransfer {
public:
    explicit MultiTransfer(CURL* handle)
        : multi_(curl_multi_init()), handle_(handle)
    {
        if (multi_ == nullptr) {
            throw std::runtime_error("libcurl could not make a multi handle");
        }
        if (curl_multi_add_handle(multi_, handle_) != CURLM_OK) {
            curl_multi_cleanup(multi_);
            throw std::runtime_error("libcurl could not take the exchange");
        }
    }
    MultiTransfer(const MultiTransfer&) = delete;
    MultiTransfer& operator=(const MultiTransfer&) = delete;
    ~MultiTransfer()
    {
        curl_multi_remove_handle(multi_, handle_);
        curl_multi_cleanup(multi_);
    }

    // Runs what can run now; false once the transfer has ended.
    bool Step()
    {
        int running = 0;
        Require(curl_multi_perform(multi_, &running));
        return running > 0;
    }

    // Waits for the sockets, at most `wait`; Wake ends the wait from any thread.
    void Wait(std::chrono::milliseconds wait)
    {
        Require(curl_multi_poll(multi_, nullptr, 0, static_cast<int>(wait.count()), nullptr));
    }
    void Wake() noexcept { curl_multi_wakeup(multi_); }

    // How the ended transfer went.
    CURLcode Result()
    {
        int left = 0;
        while (const CURLMsg* message = curl_multi_info_read(multi_, &left)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == handle_) {
                return message->data.result;
            }
        }
        throw std::runtime_error("libcurl ended the exchange without its result");
    }

private:
    static void Require(CURLMcode code)
    {
        if (code != CURLM_OK) {
            throw std::runtime_error(std::string("libcurl could not run the exchange: ") + curl_multi_strerror(code));
        }
    }

    CURLM* multi_;
    CURL* handle_;
};

// The status of an HTTP status line ("HTTP/1.1 200 OK", "HTTP/2 200"); 0 when it has none.
int StatusOf(std::string_view line)
{
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos || line.size() < space + 4) {
        return 0;
    }
    int status = 0;
    for (const char digit : line.substr(space + 1, 3)) {
        if (digit < '0' || digit > '9') {
            return 0;
        }
        status = status * 10 + (digit - '0');
    }
    return status;
}

std::string_view TrimSpace(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

// The state one exchange shares with libcurl's callbacks.
class Exchange {
public:
    Exchange(const HttpsClientOptions& options, std::stop_token stop)
        : options_(options), stop_(std::move(stop)), handle_(curl_easy_init())
    {
        if (!handle_) {
            throw std::runtime_error("libcurl could not make a handle");
        }
        errorText_[0] = '\0';
    }

    // Send: the body is kept, within the client's limit.
    void KeepBody() { keepBody_ = true; }

    void StreamTo(const std::function<void(const HttpResponse&)>& head,
        const std::function<void(std::span<const unsigned char>)>& piece)
    {
        head_ = &head;
        piece_ = &piece;
    }

    HttpResponse Run(const HttpRequest& request)
    {
        if (stop_.stop_requested()) {
            throw HttpFailure(HttpFailureKind::Cancelled, "the exchange was stopped before it began");
        }
        Configure(request);
        const CURLcode code = Perform();
        if (captured_) {
            std::rethrow_exception(captured_);
        }
        if (cancelled_) {
            throw HttpFailure(HttpFailureKind::Cancelled, "the exchange was stopped");
        }
        if (headersLate_) {
            throw HttpFailure(HttpFailureKind::TimedOut,
                "no response headers within " + std::to_string(options_.headersTimeout.count()) + " ms");
        }
        if (headersTooLarge_) {
            throw HttpFailure(HttpFailureKind::TooLarge,
                "the response headers are longer than " + std::to_string(HttpsClient::HeaderLimit) + " bytes");
        }
        if (tooLarge_) {
            throw HttpFailure(HttpFailureKind::TooLarge,
                "the body is longer than " + std::to_string(options_.bodyLimit) + " bytes");
        }
        if (code != CURLE_OK) {
            throw CurlFailure(handle_.get(), code, errorText_);
        }
        ReadHead();
        if (!headDelivered_) {
            // A response without body bytes: the head still comes before the call returns.
            DeliverHead();
        }
        return std::move(response_);
    }

private:
    // The transfer to its end, a stop request or the headers deadline, whichever comes first.
    CURLcode Perform()
    {
        MultiTransfer transfer(handle_.get());
        const std::stop_callback wake(stop_, [&transfer] { transfer.Wake(); });
        const auto headersDue = std::chrono::steady_clock::now() + options_.headersTimeout;
        while (transfer.Step()) {
            if (stop_.stop_requested()) {
                cancelled_ = true;
                return CURLE_ABORTED_BY_CALLBACK;
            }
            std::chrono::milliseconds wait = LongestWait;
            if (!headDelivered_ && options_.headersTimeout.count() > 0) {
                const auto left =
                    std::chrono::ceil<std::chrono::milliseconds>(headersDue - std::chrono::steady_clock::now());
                if (left.count() <= 0) {
                    headersLate_ = true;
                    return CURLE_OPERATION_TIMEDOUT;
                }
                wait = std::min(wait, left);
            }
            transfer.Wait(wait);
        }
        return transfer.Result();
    }

    void Set(CURLoption option, auto value)
    {
        if (curl_easy_setopt(handle_.get(), option, value) != CURLE_OK) {
            throw std::runtime_error("libcurl refused an option of the exchange");
        }
    }

    void Configure(const HttpRequest& request)
    {
        Set(CURLOPT_URL, request.url.c_str());
        Set(CURLOPT_ERRORBUFFER, errorText_);
        Set(CURLOPT_PROTOCOLS_STR, "https");
        Set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
        Set(CURLOPT_SSL_VERIFYPEER, 1L);
        Set(CURLOPT_SSL_VERIFYHOST, 2L);
        for (const std::string& entry : options_.resolve) {
            resolve_.reset(AppendTo(resolve_.release(), entry));
        }
        if (resolve_) {
            Set(CURLOPT_RESOLVE, resolve_.get());
        }
        if (!options_.certificateAuthorities.empty()) {
            Set(CURLOPT_CAINFO, options_.certificateAuthorities.c_str());
            // Only the given file: no system folder of authorities beside it.
            Set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
        }
        // Signals are not safe with threads; the name resolver runs without an alarm.
        Set(CURLOPT_NOSIGNAL, 1L);
        if (options_.timeout.count() > 0) {
            Set(CURLOPT_TIMEOUT_MS, static_cast<long>(options_.timeout.count()));
        }
        Set(CURLOPT_FOLLOWLOCATION, options_.followRedirects ? 1L : 0L);
        Set(CURLOPT_MAXREDIRS, MaxRedirects);
        // A proxy's answer to CONNECT is not the server's response.
        Set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        if (keepBody_ && options_.bodyLimit >= 0) {
            // Refuses at once a response whose declared length passes the limit.
            Set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.bodyLimit));
        }
        ConfigureMethod(request);
        ConfigureHeaders(request);

        Set(CURLOPT_HEADERFUNCTION, &Exchange::OnHeader);
        Set(CURLOPT_HEADERDATA, this);
        Set(CURLOPT_WRITEFUNCTION, &Exchange::OnBody);
        Set(CURLOPT_WRITEDATA, this);
    }

    void ConfigureMethod(const HttpRequest& request)
    {
        if (request.method == "HEAD") {
            Set(CURLOPT_NOBODY, 1L);
            return;
        }
        if (request.method == "GET" && request.body.empty()) {
            Set(CURLOPT_HTTPGET, 1L);
            return;
        }
        Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        Set(CURLOPT_POSTFIELDS, request.body.data());
        if (request.method != "POST") {
            Set(CURLOPT_CUSTOMREQUEST, request.method.c_str());
        }
    }

    void ConfigureHeaders(const HttpRequest& request)
    {
        bool typeGiven = false;
        bool expectGiven = false;
        for (const auto& [name, value] : request.headers) {
            // A line break would end the header and start another the caller never wrote.
            if ((name + value).find_first_of("\r\n") != std::string::npos) {
                throw HttpFailure(HttpFailureKind::Other, "the header " + name + " holds a line break");
            }
            Append(name + ": " + value);
            typeGiven = typeGiven || EqualIgnoringAsciiCase(name, "Content-Type");
            expectGiven = expectGiven || EqualIgnoringAsciiCase(name, "Expect");
        }
        // libcurl would otherwise label every body as a form and wait for "100 Continue" before large ones.
        if (!typeGiven) {
            Append("Content-Type:");
        }
        if (!expectGiven) {
            Append("Expect:");
        }
        Set(CURLOPT_HTTPHEADER, headers_.get());
    }

    void Append(const std::string& line) { headers_.reset(AppendTo(headers_.release(), line)); }

    // The list with the line added (it keeps its head once begun); freed whole when adding fails.
    static curl_slist* AppendTo(curl_slist* list, const std::string& line)
    {
        curl_slist* extended = curl_slist_append(list, line.c_str());
        if (extended == nullptr) {
            curl_slist_free_all(list);
            throw std::bad_alloc();
        }
        return extended;
    }

    void ReadHead()
    {
        long status = 0;
        curl_easy_getinfo(handle_.get(), CURLINFO_RESPONSE_CODE, &status);
        response_.status = static_cast<int>(status);
        curl_off_t length = -1;
        if (curl_easy_getinfo(handle_.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0) {
            response_.contentLength = static_cast<std::int64_t>(length);
        }
    }

    void DeliverHead()
    {
        headDelivered_ = true;
        if (head_ != nullptr && *head_) {
            (*head_)(response_);
        }
    }

    // Each response of the exchange (redirects, interim answers) starts with its status line; only the
    // last one's headers are kept. The end of the headers of the response the exchange gives is its
    // head. False ends the transfer.
    bool TakeHeaderLine(std::string_view line)
    {
        if (line.starts_with("HTTP/")) {
            response_.headers.clear();
            headerBytes_ = line.size();
            lineStatus_ = StatusOf(line);
            return true;
        }
        headerBytes_ += line.size();
        if (headerBytes_ > HttpsClient::HeaderLimit) {
            headersTooLarge_ = true;
            return false;
        }
        if (TrimSpace(line).empty()) {
            if (!headDelivered_ && FinalResponse()) {
                ReadHead();
                DeliverHead();
            }
            return true;
        }
        if (line.front() == ' ' || line.front() == '\t') {
            if (!response_.headers.empty()) {
                auto& value = response_.headers.back().second;
                value += ' ';
                value += TrimSpace(line);
            }
            return true;
        }
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) {
            return true;
        }
        response_.headers.emplace_back(std::string(TrimSpace(line.substr(0, colon))),
            std::string(TrimSpace(line.substr(colon + 1))));
        return true;
    }

    // Whether the response whose headers just ended is the one the exchange gives: not an interim
    // answer, and not a redirect that libcurl goes on to follow.
    bool FinalResponse() const
    {
        if (lineStatus_ < 200) {
            return false;
        }
        const bool followed = options_.followRedirects && lineStatus_ >= 300 && lineStatus_ <= 399
            && response_.Header("Location").has_value();
        return !followed;
    }

    // False ends the transfer.
    bool TakeBody(std::span<const unsigned char> bytes)
    {
        if (!headDelivered_) {
            ReadHead();
            DeliverHead();
        }
        if (keepBody_) {
            if (options_.bodyLimit >= 0
                && static_cast<std::uint64_t>(response_.body.size()) + bytes.size()
                    > static_cast<std::uint64_t>(options_.bodyLimit)) {
                tooLarge_ = true;
                return false;
            }
            response_.body.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        }
        if (piece_ != nullptr && *piece_) {
            (*piece_)(bytes);
        }
        return true;
    }

    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self)
    {
        auto& exchange = *static_cast<Exchange*>(self);
        try {
            return exchange.TakeHeaderLine(std::string_view(data, size * count)) ? size * count : 0;
        } catch (...) {
            exchange.captured_ = std::current_exception();
            return 0;
        }
    }

    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self)
    {
        auto& exchange = *static_cast<Exchange*>(self);
        try {
            const std::span bytes(reinterpret_cast<const unsigned char*>(data), size * count);
            return exchange.TakeBody(bytes) ? size * count : 0;
        } catch (...) {
            // Exceptions must not cross libcurl's C frames; the caller's own comes out after the transfer.
            exchange.captured_ = std::current_exception();
            return 0;
        }
    }

    const HttpsClientOptions& options_;
    std::stop_token stop_;
    std::unique_ptr<CURL, HandleDeleter> handle_;
    HeaderList headers_;
    HeaderList resolve_;
    char errorText_[CURL_ERROR_SIZE];
    bool keepBody_ = false;
    const std::function<void(const HttpResponse&)>* head_ = nullptr;
    const std::function<void(std::span<const unsigned char>)>* piece_ = nullptr;
    HttpResponse response_;
    bool headDelivered_ = false;
    int lineStatus_ = 0;
    std::size_t headerBytes_ = 0;
    bool cancelled_ = false;
    bool headersLate_ = false;
    bool headersTooLarge_ = false;
    bool tooLarge_ = false;
    std::exception_ptr captured_;
};

}

HttpsClient::HttpsClient(HttpsClientOptions options)
    : options_(std::move(options))
{
    InitialiseCurlOnce();
}

HttpResponse HttpsClient::Send(const HttpRequest& request, std::stop_token stop) const
{
    Exchange exchange(options_, std::move(stop));
    exchange.KeepBody();
    return exchange.Run(request);
}

HttpResponse HttpsClient::Stream(const HttpRequest& request, const std::function<void(const HttpResponse& head)>& head,
    const std::function<void(std::span<const unsigned char> piece)>& piece, std::stop_token stop) const
{
    Exchange exchange(options_, std::move(stop));
    exchange.StreamTo(head, piece);
    return exchange.Run(request);
}

}
