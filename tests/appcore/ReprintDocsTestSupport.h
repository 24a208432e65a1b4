// Stand-ins for the marking-code store's sealing and reprint journal, and a run of coded labels.
#pragma once

#include "appcore/reprints/CodeVault.h"
#include "appcore/reprints/ReprintJournal.h"
#include "appcore/runs/PrintJob.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"

#include <cstdint>
#include <memory>
#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ReprintDocsTestSupport {

using Orvane::Core::Json;

inline constexpr std::string_view SealMark = "sealed:";
inline constexpr const char* CounterId = "c1";
inline constexpr const char* CodeId = "h1";

// Seals by a visible mark, so that tests can tell sealed bytes on disk; opening a file whose mark
// is damaged fails as the real store does for a damaged seal.
class FakeVault final : public Tamsel::CodeVault {
public:
    std::vector<unsigned char> Seal(std::span<const unsigned char> bytes) const override
    {
        const std::string sealed = std::string(SealMark) + std::string(bytes.begin(), bytes.end());
        return {sealed.begin(), sealed.end()};
    }

    std::vector<unsigned char> Open(std::span<const unsigned char> bytes, const std::string& path) const override
    {
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (text.starts_with(SealMark)) {
            return {bytes.begin() + static_cast<std::ptrdiff_t>(SealMark.size()), bytes.end()};
        }
        if (text.starts_with("sealed")) {
            throw Tamsel::InvalidDataError("Защищённые данные повреждены: " + path);
        }
        return {bytes.begin(), bytes.end()};
    }
};

// Keeps every call; throws `failure` instead when one is set.
class FakeJournal final : public Tamsel::ReprintJournal {
public:
    struct Call {
        std::string runId;
        std::string title;
        std::string queue;
        std::int32_t total = 0;
        std::vector<Tamsel::ReprintZiver> labels;
    };

    std::vector<Call> calls;
    std::exception_ptr failure;

    void Remember(const std::string& runId, const std::string& title, const std::string& queue, std::int32_t total,
        std::span<const Tamsel::ReprintZiver> labels) override
    {
        if (failure) {
            std::rethrow_exception(failure);
        }
        calls.push_back({runId, title, queue, total, {labels.begin(), labels.end()}});
    }
};

inline Json CounterVariable(std::int64_t start, std::int64_t step)
{
    return {{"id", CounterId}, {"name", "Номер"}, {"kind", "counter"}, {"start", start}, {"step", step},
        {"digits", 4}};
}

inline Json CodeVariable()
{
    return {{"id", CodeId}, {"name", "Код"}, {"kind", "honestSign"}, {"gtin", "04607004650642"}};
}

// A label whose text shows the counter and whose text line shows the marking code.
inline Json CodedLabel(const std::string& title, std::int64_t start = 10, std::int64_t step = 1)
{
    return {{"version", 1}, {"title", title}, {"widthMm", 58}, {"heightMm", 40},
        {"elements",
            Json::array({{{"id", "t1"}, {"kind", "text"}, {"text", "№ {Номер}"}},
                {{"id", "t2"}, {"kind", "text"}, {"text", "{Код}"}}})},
        {"variables", Json::array({CounterVariable(start, step), CodeVariable()})}};
}

inline std::string Code(int label)
{
    return "0104607004650642215Label" + std::to_string(label);
}

// A run of `total` labels, counter first at `first`, each label with its own code.
inline Tamsel::PrintJob CodedRun(std::int32_t total, std::int64_t first = 10, const std::string& title = "")
{
    Tamsel::PrintJob run;
    run.Id = "run1";
    run.Title = title;
    run.Queue = "Xprinter";
    run.Total = total;
    run.Document = std::make_shared<const Orvane::Core::Json>(CodedLabel("  Молоко 1 л  ", first));
    run.FirstNumbers = {{CounterId, first}};
    for (int label = 0; label < total; ++label) {
        run.Codes[CodeId].push_back(Code(label));
    }
    return run;
}

}
