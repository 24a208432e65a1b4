// Any bytes as the workspace service's answer to a session request, under a status and attempt the
// first byte picks: open only for a 200 with a sendable token, local mode only for 404 or 405, a
// moved station only once; an opened workspace bound to a store in memory either binds with a salt
// that digests, or fails with MISSING_STRING, INVALID_STRING or INVALID_RESPONSE and changes nothing.
#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/StoreRecords.h"
#include "appcore/pool/WorkspaceFailure.h"
#include "appcore/pool/WorkspaceSessionAnswer.h"
#include "core/services/TamselError.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using Orvane::Core::Json;
using Tamsel::HonestCodeStore;
using Tamsel::WorkspaceSessionAnswer;

constexpr const char* Station = "0b0e3c4e-1d2f-4a5b-8c6d-7e8f9a0b1c2d";

HonestCodeStore::Data Unbound()
{
    HonestCodeStore::Data content;
    content.Organisation = "7707083893";
    content.Pool = Json {{"station", Station}, {"pending", Json::array()}, {"unsent", Json::array()}};
    HonestCodeStore::Product& product = content.Products.emplace_back();
    product.Gtin = "04607004650642";
    HonestCodeStore::Entry entry;
    entry.Code = "0104607004650642215ABC\x1d" "93ABCD";
    product.Codes.Add("04607004650642/5ABC", std::move(entry));
    return content;
}

bool Base64Url(const std::string& text)
{
    return text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_") == std::string::npos;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    constexpr int Statuses[] = {200, 200, 200, 404, 405, 409, 401, 500};
    const int status = Statuses[data[0] % 8];
    const bool first = (data[0] & 0x80) != 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::optional<Json> answer;
    if (Json parsed = Json::parse(text, nullptr, false); parsed.is_object()) {
        answer = std::move(parsed);
    }
    const auto read = WorkspaceSessionAnswer::Read(status, answer, Station, first);
    switch (read.Result) {
    case WorkspaceSessionAnswer::Outcome::Local:
        if (status != 404 && status != 405) {
            std::abort();
        }
        return 0;
    case WorkspaceSessionAnswer::Outcome::Moved:
        if (status != 409 || !first) {
            std::abort();
        }
        return 0;
    case WorkspaceSessionAnswer::Outcome::Refused:
        if (read.Code.empty() || !read.Token.empty()) {
            std::abort();
        }
        return 0;
    case WorkspaceSessionAnswer::Outcome::Open:
        break;
    }
    if (status != 200 || !WorkspaceSessionAnswer::SendableToken(read.Token) || !read.Workspace.is_object()) {
        std::abort();
    }
    HonestCodeStore::Data content = Unbound();
    const HonestCodeStore::Data before = content;
    try {
        HonestCodeStore::BindPool(content, Station, read.Workspace);
    } catch (const Tamsel::WorkspaceFailure& failure) {
        if (failure.Code() != "INVALID_RESPONSE" || !(content == before)) {
            std::abort();
        }
        return 0;
    } catch (const Tamsel::TamselError& failure) {
        if ((failure.Code() != "MISSING_STRING" && failure.Code() != "INVALID_STRING") || !(content == before)) {
            std::abort();
        }
        return 0;
    } catch (...) {
        std::abort();
    }
    // Bound: pooled, the free code marked for the pool, and the salt digests.
    const std::string digest = HonestCodeStore::PoolDigest(content.Pool->at("salt").get<std::string>(), content.Organisation);
    if (!content.Pooled() || content.Products[0].Codes.begin()->second.Pool != "out" || digest.size() != 22 || !Base64Url(digest)) {
        std::abort();
    }
    return 0;
}
