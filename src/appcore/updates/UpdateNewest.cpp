// The newest newer release of the update feed, read with the program's feed downloader.
#include "appcore/updates/UpdateNewest.h"

#include "appcore/host/start/Program.h"
#include "appcore/updates/UpdateAddress.h"
#include "appcore/updates/UpdateFeed.h"
#include "core/services/TamselError.h"
#include "core/text/Base64.h"
#include "platform/https/HttpsClient.h"
#include "platform/files/InputFile.h"
#include "platform/IoError.h"

#include <algorithm>
#include <cctype>

namespace Tamsel::UpdateNewest {
namespace {

using Orvane::Platform::HttpFailure;
using Orvane::Platform::HttpFailureKind;
using Orvane::Platform::IoError;

// Finds the newest release in a source's feed that is newer than the running program. Find builds
// the platform's feed address, lets UpdateFeed::Read fetch and verify it through ListDownload,
// drops what is not newer and returns the first release after sorting. ListDownload reads file
// addresses from disk and others over HTTPS, with the same size limit. It stores network and
// input/output failures in the state before rethrowing, because Read turns them into nullopt and
// Find then throws only a general InvalidDataError.
constexpr const char* TooLongList = "Список обновлений длиннее 1 МБ";

// RFC 3986 data escaping: everything but the unreserved characters as %XX.
std::string Escaped(std::string_view text)
{
    constexpr char digits[] = "0123456789ABCDEF";
    std::string escaped;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '-' || c == '_' || c == '.' || c == '~') {
            escaped += c;
        } else {
            escaped += '%';
            // '+' is 0x2B, so the high half gives '2' and the low half 'B'. The unsigned cast
            // above keeps bytes from 0x80 up from giving a negative index.
            escaped += digits[byte >> 4];
            escaped += digits[byte & 0x0F];
        }
    }
    return escaped;
}

bool LocalFile(std::string_view address)
{
    constexpr std::string_view scheme = "file://";
    return address.size() >= scheme.size() &&
        std::equal(scheme.begin(), scheme.end(), address.begin(),
            [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// The value of one hexadecimal digit in either case, or -1 for any other character: 'B' gives 11.
int HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The local path of a file address: its query left out, its escapes undone, "localhost" as no host.
std::string LocalPath(std::string_view address)
{
    std::string_view path = std::string_view(address).substr(std::string_view("file://").size());
    // Cut before decoding, so an escaped "%3F" stays part of the file name. This also removes the
    // version query that ListDownload appends.
    path = path.substr(0, path.find_first_of("?#"));
    if (path.starts_with("localhost/")) {
        // The slash stays, so "localhost/srv/feed" becomes the absolute path "/srv/feed".
        path.remove_prefix(std::string_view("localhost").size());
    }
    std::string decoded;
    for (std::size_t i = 0; i < path.size(); ++i) {
        // Both digits must exist and be valid, otherwise the percent sign is kept as it is: "%20"
        // gives a space, while "%2" and "%zz" stay unchanged.
        if (path[i] == '%' && i + 2 < path.size() && HexValue(path[i + 1]) >= 0 && HexValue(path[i + 2]) >= 0) {
            decoded += static_cast<char>(HexValue(path[i + 1]) * 16 + HexValue(path[i + 2]));
            i += 2;
        } else {
            decoded += path[i];
        }
    }
    return decoded;
}

std::string ReadLocal(std::string_view address)
{
    auto file = Orvane::Platform::InputFile::Open(LocalPath(address));
    // The extra byte shows that the file is over the limit; one of exactly FeedLimit bytes passes.
    std::string text = file.ReadAtMost(static_cast<std::size_t>(FeedLimit) + 1);
    if (text.size() > static_cast<std::size_t>(FeedLimit)) {
        throw InvalidDataError(TooLongList);
    }
    return text;
}

Orvane::Platform::HttpsClientOptions FeedOptions(const UpdateSetup& setup)
{
    Orvane::Platform::HttpsClientOptions options;
    options.timeout = FeedTimeout;
    options.bodyLimit = FeedLimit;
    options.certificateAuthorities = setup.certificateAuthorities;
    return options;
}

void Remember(UpdateState& state, std::exception_ptr failure)
{
    std::lock_guard guard(state.feedFailureLock);
    state.lastFeedFailure = std::move(failure);
}

// The program's feed downloader (`ListDownloader`).
std::string ListDownload(
    UpdateState& state, const std::string& feedAddress, const std::string& address, const std::stop_token& stop)
{
    // Only the feed request carries the version. The signature's address differs from feedAddress
    // and is requested without a query.
    const std::string target =
        address == feedAddress ? address + "?version=" + Escaped(Program::UpdateVersion()) : address;
    try {
        if (LocalFile(target)) {
            return ReadLocal(target);
        }
        const Orvane::Platform::HttpsClient client(FeedOptions(state.setup));
        Orvane::Platform::HttpRequest request;
        request.url = target;
        const Orvane::Platform::HttpResponse response = client.Send(request, stop);
        response.RequireSuccess();
        return response.body;
    } catch (const HttpFailure& failure) {
        // A list over the limit is an invalid list, not a network failure.
        if (failure.Kind() == HttpFailureKind::TooLarge) {
            // Thrown from inside a handler, this does not reach the IoError handler below, so a
            // list that is too long is not remembered as a feed failure.
            throw InvalidDataError(TooLongList);
        }
        // The plain rethrow keeps the exception's type, which UpdateFeed::Read needs to recognise
        // it.
        Remember(state, std::current_exception());
        throw;
    } catch (const IoError&) {
        Remember(state, std::current_exception());
        throw;
    }
}

std::vector<unsigned char> PublicKey(const UpdateSetup& setup)
{
    // A key that is no Base64 verifies nothing: every feed is then refused.
    return Orvane::Core::Base64::IsValid(setup.publicKey) ? Orvane::Core::Base64::Decode(setup.publicKey)
                                                           : std::vector<unsigned char>();
}

}

std::optional<UpdateRelease> Find(UpdateState& state, const std::string& source, std::stop_token stop)
{
    // The source is expected without a trailing slash, which would be doubled here.
    const std::string feedAddress = source + "/" + ProgramUpdates::Platform() + "/appcast.xml";
    const auto download = [&](const std::string& address) { return ListDownload(state, feedAddress, address, stop); };
    auto releases = UpdateFeed::Read(feedAddress, PublicKey(state.setup), download);
    // An UpdateFeedXmlError is not caught and passes to the caller, so this covers only failed
    // downloads and signatures.
    if (!releases) {
        throw InvalidDataError("Список обновлений не прочитан или его подпись не совпала");
    }
    const auto installed = ProgramUpdates::ReleaseOrder(Program::UpdateVersion());
    std::erase_if(*releases, [&installed](const UpdateRelease& release) {
        return !ProgramUpdates::NewerRelease(ProgramUpdates::ReleaseOrder(release.Version), installed);
    });
    // Newest first. The sort is stable, so of two releases with equal order the one listed earlier
    // in the feed wins.
    std::stable_sort(releases->begin(), releases->end(), [](const UpdateRelease& a, const UpdateRelease& b) {
        return ProgramUpdates::ReleaseOrder(a.Version) > ProgramUpdates::ReleaseOrder(b.Version);
    });
    // Nothing newer is an ordinary result, unlike the failure thrown above.
    if (releases->empty()) {
        return std::nullopt;
    }
    return releases->front();
}

}

namespace Tamsel {

std::optional<UpdateRelease> ProgramUpdates::Newest(const std::string& source)
{
    // A default stop token can never be stopped, so this call runs to its end or its timeout. The
    // temporary pointer keeps the state alive until Find returns.
    return UpdateNewest::Find(*CurrentUpdateState(), source, {});
}

}
