// Any bytes as every answer of the workspace service to the code pool, after a session that opens:
// the first byte picks the work (a cycle with the feed over a store with codes to upload, reports
// and a return queued and a job pending; a take job of two products and, by a bit, a literal; the
// printed codes; a file's removal), the rest split at 0xFF bytes into the answers in turn, an empty
// answer once they run out. The pool either completes or fails with INVALID_RESPONSE, UNAVAILABLE,
// MISSING_STRING, INVALID_STRING or the changed-data text, and what it stored is whole: a job's
// codes all or none, an answered upload all or none, a listing nothing at all.
#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/StoreCodeRules.h"
#include "appcore/codes/store/StoreRecords.h"
#include "appcore/pool/HonestPool.h"
#include "appcore/pool/WorkspaceSettings.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using Orvane::Core::Json;
using Tamsel::HonestCodeStore;
using Tamsel::HonestPool;

constexpr const char* Owner = "7707083893";
constexpr const char* Salt = "c2FsdC1mb3ItcG9vbA";
constexpr const char* Gtin = "04607004650642";
constexpr const char* FileId = "0123456789abcdef0123456789abcdef";
constexpr const char* ChangedText = "Данные изменились. Повторите действие";
const Json Identity {{"deviceId", "dev-fuzz"}, {"fingerprint", "fp-fuzz"}, {"name", "PC-fuzz"}};

enum class Work { Cycle, Take, Printed, Remove };

class PlainVault final : public Tamsel::CodeVault {
public:
    std::vector<unsigned char> Seal(std::span<const unsigned char> bytes) const override { return {bytes.begin(), bytes.end()}; }
    std::vector<unsigned char> Open(std::span<const unsigned char> bytes, const std::string&) const override
    {
        return {bytes.begin(), bytes.end()};
    }
};

// A water code of the store's GTIN, numbered.
std::string Code(int number)
{
    char serial[14];
    std::snprintf(serial, sizeof serial, "KP%011d", number);
    return std::string("01") + Gtin + "21" + serial + "\x1d" + "93Ab1c";
}

std::string Tag(bool remark) { return HonestCodeStore::PoolDigest(Salt, remark ? "remark" : "regular"); }

const std::filesystem::path& Folder()
{
    static const auto folder = std::filesystem::temp_directory_path() / ("fuzz_workspace_pool_" + std::to_string(::getpid()));
    return folder;
}

const HonestCodeStore::Services& StoreServices()
{
    static const PlainVault vault;
    static const Tamsel::HonestStoreCodeRules rules;
    static const HonestCodeStore::Services services {vault, rules, nullptr, [] { return std::string("PC-fuzz"); }};
    return services;
}

std::string Read(const std::filesystem::path& path)
{
    std::ifstream input(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(input), {}};
}

void Import(const HonestCodeStore& store, int first, int last, bool file)
{
    std::vector<std::string> lines;
    for (int n = first; n <= last; ++n) {
        lines.push_back(Code(n));
    }
    HonestCodeStore::ImportOptions options;
    if (file) {
        Tamsel::HonestFile record;
        record.Id = FileId;
        record.Name = "codes.txt";
        record.Organisation = Owner;
        record.Source = "/home/user/codes.txt";
        options.File = record;
    }
    store.Import("codes.txt", lines, options);
}

// The store bound to the workspace as a session leaves it: the cycle's with five codes out to the
// pool, two printed ones reported, one on its way back and a job of two codes and a literal
// pending, not yet adopted; the others' adopted with a loaded file whose codes went to the pool.
std::string StoreBytes(bool cycle)
{
    const std::filesystem::path path = Folder() / (cycle ? "cycle.json" : "ready.json");
    const HonestCodeStore store(path.string(), StoreServices());
    {
        auto content = store.ReadForChange();
        content->Organisation = Owner;
        store.Write(content, false);
    }
    const std::string station = store.PoolStation(Orvane::Core::ValueRules::Hash("fp-fuzz"), false);
    store.BindPool(station, Json {{"id", "ws-1"}, {"salt", Salt}, {"epoch", 1}});
    Import(store, 1, 5, !cycle);
    if (!cycle) {
        store.Uploaded(station, store.PoolEntries(false));
        store.PoolEdit(station, [](Json& section) {
            section["adopted"] = true;
            return true;
        });
        return Read(path);
    }
    Import(store, 6, 8, false);
    auto content = store.ReadForChange();
    for (auto& [key, entry] : content->Products.at(0).Codes) {
        if (entry.Code == Code(6) || entry.Code == Code(7)) {
            entry.State = "printed";
            entry.Pool.clear();
        } else if (entry.Code == Code(8)) {
            entry.Pool = "returning";
            entry.PoolJob = "job-0";
        }
    }
    Json& section = *content->Pool;
    HonestCodeStore::Queue(section, "unsent") = Json::array({
        Json {{"id", "r-1"}, {"type", "spend"}, {"key", HonestCodeStore::StoredKey(Code(6))}},
        Json {{"id", "r-2"}, {"type", "adopt"}, {"key", HonestCodeStore::StoredKey(Code(7))}, {"owner", Owner}, {"remark", false}},
        Json {{"id", "r-3"}, {"type", "return"}, {"key", HonestCodeStore::StoredKey(Code(8))}, {"job", "job-0"}, {"remark", false},
            {"c", Code(8)}},
    });
    HonestCodeStore::Queue(section, "pending") = Json::array({Json {{"job", "job-1"}, {"owner", Owner}, {"localJob", "job-1"},
        {"at", 0}, {"items", Json::array({Json {{"g", Gtin}, {"tag", Tag(false)}, {"n", 2}}})}, {"literals", Json::array({Code(20)})}}});
    store.Write(content, false);
    return Read(path);
}

// The session opens with the station the request names; every other request takes the next answer.
class Answers {
public:
    Answers(const std::uint8_t* data, std::size_t size)
    {
        pieces_.emplace_back();
        for (std::size_t i = 0; i < size; ++i) {
            if (data[i] == 0xFF) {
                pieces_.emplace_back();
            } else {
                pieces_.back().push_back(static_cast<char>(data[i]));
            }
        }
    }

    Orvane::Platform::HttpResponse Exchange(const Orvane::Platform::HttpRequest& request)
    {
        Orvane::Platform::HttpResponse response;
        response.status = 200;
        if (request.url.ends_with("/workspace/session")) {
            const Json body = Json::parse(request.body);
            response.body = Json {{"token", "token-1"}, {"workspace", {{"id", "ws-1"}, {"salt", Salt}, {"epoch", 1}}},
                {"station", {{"id", body.at("station")}}}}
                                .dump();
        } else if (!pieces_.empty()) {
            response.body = std::move(pieces_.front());
            pieces_.pop_front();
        }
        return response;
    }

private:
    std::deque<std::string> pieces_;
};

struct Look {
    std::set<std::string> taken;
    std::size_t out = 0;
    Json pending = Json::array();
    bool fileKept = false;
};

Look LookAt(const HonestCodeStore& store)
{
    const auto content = store.ReadQuery();
    Look look;
    for (const auto& product : content->Products) {
        for (const auto& [key, entry] : product.Codes) {
            if (entry.Pool == "taken") {
                look.taken.insert(key);
            }
            look.out += entry.Pool == "out" ? 1 : 0;
        }
    }
    if (content->Pool && content->Pool->contains("pending")) {
        look.pending = content->Pool->at("pending");
    }
    for (const Tamsel::HonestFile& file : content->Files) {
        look.fileKept = look.fileKept || file.Id == FileId;
    }
    return look;
}

bool Flag(const Json& job, const char* name) { return job.value(name, false); }

// Whether the failure is one the pool may give for answers it cannot use.
bool Expected(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Tamsel::WorkspaceFailure& workspace) {
        return workspace.Code() == "INVALID_RESPONSE" || workspace.Code() == "UNAVAILABLE";
    } catch (const Tamsel::InvalidDataError& changed) {
        return std::string(changed.what()) == ChangedText;
    } catch (const Tamsel::TamselError& error) {
        return error.Code() == "MISSING_STRING" || error.Code() == "INVALID_STRING";
    } catch (...) {
        return false;
    }
}

void Require(bool holds)
{
    if (!holds) {
        std::abort();
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    static const bool configured = [] {
        std::filesystem::remove_all(Folder());
        std::filesystem::create_directories(Folder());
        Tamsel::WorkspaceSettings::Configure({});
        return true;
    }();
    static const std::string cycleBytes = StoreBytes(true);
    static const std::string readyBytes = StoreBytes(false);
    (void)configured;

    const auto work = static_cast<Work>(data[0] % 4);
    const bool literal = (data[0] & 0x10) != 0;
    // A folder of its own each run: nothing the last run's writes left beside the store.
    const std::filesystem::path path = Folder() / "run" / "honest-codes.json";
    std::filesystem::remove_all(path.parent_path());
    std::filesystem::create_directories(path.parent_path());
    {
        std::ofstream(path, std::ios::binary) << (work == Work::Cycle ? cycleBytes : readyBytes);
    }
    const auto store = std::make_shared<const HonestCodeStore>(path.string(), StoreServices());
    Answers answers(data + 1, size - 1);
    HonestPool pool(store, Tamsel::WorkspaceClient::Services {[] { return std::optional<Json>(Identity); }, {},
                               [&answers](const Orvane::Platform::HttpRequest& request, std::stop_token) {
                                   return answers.Exchange(request);
                               }});
    const std::string before = Read(path);

    std::exception_ptr failure;
    HonestPool::JobResult job;
    bool removed = false;
    std::vector<HonestPool::PrintedCode> printed;
    try {
        switch (work) {
        case Work::Cycle:
            pool.Synchronize(true, {});
            break;
        case Work::Take: {
            const std::vector<HonestPool::Item> items {{Gtin, false, 2}, {Gtin, true, 1}};
            const std::vector<std::string> literals = literal ? std::vector<std::string> {Code(30)} : std::vector<std::string> {};
            job = pool.Prepare(items, literals, {}, std::nullopt);
            break;
        }
        case Work::Printed:
            printed = pool.Printed({});
            break;
        case Work::Remove:
            removed = pool.RemoveFile(store->ReadQuery()->Files.at(0), literal, {});
            break;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    Require(!failure || Expected(failure));
    const Look look = LookAt(*store);

    switch (work) {
    case Work::Cycle: {
        // The pending job's two codes and its literal are stored together, once it is stored; a
        // shortage or a refusal forgets it.
        Require(look.pending.size() <= 1);
        const bool stored = !look.pending.empty() && Flag(look.pending[0], "stored");
        Require(look.taken.size() == (stored ? 3u : 0u));
        // One chunk of five: answered and dropped whole, or still out whole.
        Require(look.out == 0 || look.out == 5);
        if (!failure) {
            Require(look.out == 0 && (look.pending.empty() || (stored && Flag(look.pending[0], "received"))));
        }
        // Whatever counts the feed left are shown as whole, non-negative numbers or not at all.
        for (const Tamsel::HonestProduct& line : HonestCodeStore::PoolProducts(*store->ReadQuery())) {
            Require(line.Free >= 0 && line.Printed >= 0 && line.Loaded >= line.Free);
        }
        break;
    }
    case Work::Take: {
        const std::size_t wanted = literal ? 4 : 3;
        if (failure) {
            // Stopped before its codes were stored, or after, before "received" was answered.
            Require(look.pending.size() == 1);
            const bool stored = Flag(look.pending[0], "stored");
            Require(look.taken.size() == (stored ? wanted : 0u) && !Flag(look.pending[0], "received"));
        } else if (job.Job && !job.Refused) {
            Require(look.taken.size() == wanted && look.pending.size() == 1 && Flag(look.pending[0], "stored")
                && Flag(look.pending[0], "received"));
        } else {
            Require(look.taken.empty() && look.pending.empty() && (job.Refused || job.Short));
        }
        break;
    }
    case Work::Printed: {
        Require(Read(path) == before);
        std::set<std::string> keys;
        for (const HonestPool::PrintedCode& code : printed) {
            Require(keys.insert(code.Key).second && code.Owner == Owner);
        }
        break;
    }
    case Work::Remove:
        Require(look.fileKept == (failure || !removed));
        break;
    }
    return 0;
}
