// The reader of the signed update feed: an RSS 2.0 appcast with a detached Ed25519 signature beside it.
#pragma once

#include "appcore/updates/UpdateRelease.h"

#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

// A feed that is not well-formed XML, declares a document type, or is no RSS channel.
class UpdateFeedXmlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class UpdateFeed {
public:
    // The namespace of the appcast attributes version, shortVersionString, os and edSignature.
    static constexpr std::string_view AppcastNamespace = "http://www.andymatuschak.org/xml-namespaces/sparkle";

    // Gives the text at an address; failures pass out of it as they are.
    using Downloader = std::function<std::string(const std::string& address)>;

    // The feed address without its query, followed by ".signature".
    static std::string SignatureAddress(const std::string& feedAddress);

    // Downloads the feed and its Base64 signature and verifies the signature over the feed's bytes
    // with the public key (32 bytes). None when either can't be downloaded (network, input/output
    // and invalid-data failures; the downloader keeps what it must) or the signature does not
    // verify; otherwise the feed's releases as Parse gives them. UpdateFeedXmlError from Parse.
    static std::optional<std::vector<UpdateRelease>> Read(
        const std::string& feedAddress, std::span<const unsigned char> publicKey, const Downloader& download);

    // The releases of the feed in its order, without the items that carry no signature and the ones
    // for an operating system other than Linux (`os` absent or "linux" in any letter case).
    static std::vector<UpdateRelease> Parse(std::string_view xml);
};

}
