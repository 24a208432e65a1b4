// The product list of a pooled store: the pool's own counts of the organisation's stocks, named
// after the store's products.
#include "appcore/codes/store/HonestCodeStore.h"

#include "appcore/codes/store/StoreRecords.h"
#include "core/digests/Sha256.h"
#include "core/json/Json.h"
#include "core/text/Base64.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace Tamsel {

namespace {

using Orvane::Core::Json;

// Expects the digits 0 to 9 and a to f in lower case: "1f" gives 1 * 16 + 15 = 31. An odd digit at
// the end is left out.
std::vector<unsigned char> HexBytes(std::string_view hex)
{
    const auto digit = [](char c) { return static_cast<unsigned char>(c <= '9' ? c - '0' : c - 'a' + 10); };
    std::vector<unsigned char> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<unsigned char>(digit(hex[i]) << 4 | digit(hex[i + 1])));
    }
    return bytes;
}

// A count the pool reports: a JSON integer from 0 to the largest int; none for anything else.
std::optional<int> PoolCount(const Json& item, std::string_view name)
{
    const auto found = item.find(name);
    if (found == item.end() || !found->is_number_integer()) {
        return std::nullopt;
    }
    const auto count = found->get<std::int64_t>();
    // An unsigned JSON number beyond the 64-bit signed range comes out of get as negative, so the
    // first test refuses it as well.
    if (count < 0 || count > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(count);
}

// The pointer leads into the object and holds only while that object is unchanged; null covers
// both an absent member and one that is no text.
const std::string* PoolText(const Json& object, std::string_view name)
{
    const auto found = object.find(name);
    return found != object.end() && found->is_string() ? &found->get_ref<const std::string&>() : nullptr;
}

}

// Hashes the decoded salt bytes followed by the text and gives 22 base64url characters, which
// carry 132 of the hash's 256 bits. Both sides must cut and spell it alike, as digests are
// compared as text.
std::string HonestCodeStore::PoolDigest(std::string_view salt, std::string_view text)
{
    std::string standard(salt);
    std::replace(standard.begin(), standard.end(), '-', '+');
    std::replace(standard.begin(), standard.end(), '_', '/');
    // Fills up to a multiple of four: 22 characters get two "=", 43 get one and 24 get none. The
    // outer remainder turns a fill of four into zero, so a salt that is already padded stays as it
    // is.
    standard.append((4 - standard.size() % 4) % 4, '=');
    Orvane::Core::Sha256 hash;
    hash.Update(Orvane::Core::Base64::Decode(standard));
    hash.Update(text);
    std::string digest = Orvane::Core::Base64::Encode(HexBytes(hash.Final()));
    std::replace(digest.begin(), digest.end(), '+', '-');
    std::replace(digest.begin(), digest.end(), '/', '_');
    // The 32 bytes encode to 44 characters with the padding at the very end, so the cut leaves
    // none of it.
    return digest.substr(0, 22);
}

std::vector<HonestProduct> HonestCodeStore::PoolProducts(const Data& content)
{
    std::vector<HonestProduct> lines;
    if (!content.Pool || !content.Pool->is_object()) {
        return lines;
    }
    const std::string* salt = PoolText(*content.Pool, "salt");
    const auto counts = content.Pool->find("counts");
    if (salt == nullptr || counts == content.Pool->end() || !counts->is_array()) {
        return lines;
    }
    // The counts name the organisation and the remark by digest only, so the plain texts are
    // digested once here and compared as digests in the loop.
    const std::string organisation = PoolDigest(*salt, content.Organisation);
    const std::string remark = PoolDigest(*salt, "remark");
    for (const Json& item : *counts) {
        if (!item.is_object()) {
            continue;
        }
        const std::string* owner = PoolText(item, "org");
        const std::string* gtin = PoolText(item, "g");
        const auto free = PoolCount(item, "free");
        const auto issued = PoolCount(item, "issued");
        // An item the pool did not count in whole numbers says nothing to show.
        if (owner == nullptr || *owner != organisation || gtin == nullptr || !free || !issued) {
            continue;
        }
        const std::string* tag = PoolText(item, "tag");
        HonestProduct line;
        line.Gtin = *gtin;
        // An absent tag and a tag with any other digest both give a line without a remark.
        line.Remark = tag != nullptr && *tag == remark;
        // The count carries only a GTIN. The name comes from the store's own product, or is the
        // default one when the store has no such product.
        const auto product = std::find_if(content.Products.begin(), content.Products.end(),
            [&line](const Product& stored) { return stored.Gtin == line.Gtin; });
        line.Name = product != content.Products.end() ? product->Name : Product::DefaultName;
        if (line.Remark) {
            line.Name += HonestProduct::RemarkSuffix;
        }
        // Added in 64 bits and then capped: 2000000000 free and 1000000000 issued make 3000000000,
        // which is shown as 2147483647 instead of overflowing an int.
        line.Loaded = static_cast<int>(std::min<std::int64_t>(std::int64_t {*free} + *issued, std::numeric_limits<int>::max()));
        line.Free = *free;
        line.Printed = *issued;
        lines.push_back(std::move(line));
    }
    return lines;
}

}
