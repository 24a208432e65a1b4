// Automatic placement: the missing copies of every source go into free cells, page after page,
// on a private copy that is committed as one edit only if nothing changed meanwhile.
#include "sheet/AutomaticPlacement.h"

#include "core/json/CautiousJson.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "sheet/BlankPage.h"
#include "sheet/Composition.h"
#include "sheet/CompositionReads.h"
#include "sheet/SheetLayout.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Orvane::SheetComposition {

void AutomaticPlacement::promise_type::unhandled_exception() noexcept
{
    try {
        throw;
    } catch (const Cancelled&) {
        cancelled = true;
    } catch (...) {
        failure = std::current_exception();
    }
}

AutomaticPlacement::AutomaticPlacement(AutomaticPlacement&& other) noexcept
    : steps_(std::exchange(other.steps_, {}))
    , state_(other.state_)
    , failure_(std::move(other.failure_))
{
}

AutomaticPlacement& AutomaticPlacement::operator=(AutomaticPlacement&& other) noexcept
{
    if (this != &other) {
        if (steps_) {
            steps_.destroy();
        }
        steps_ = std::exchange(other.steps_, {});
        state_ = other.state_;
        failure_ = std::move(other.failure_);
    }
    return *this;
}

AutomaticPlacement::~AutomaticPlacement()
{
    if (steps_) {
        steps_.destroy();
    }
}

AutomaticPlacement::State AutomaticPlacement::Resume()
{
    if (state_ != State::Yielded || !steps_) {
        return state_;
    }
    steps_.resume();
    if (!steps_.done()) {
        return state_;
    }
    const promise_type& promise = steps_.promise();
    if (promise.cancelled) {
        state_ = State::Cancelled;
    } else if (promise.failure) {
        state_ = State::Failed;
        failure_ = promise.failure;
    } else {
        state_ = State::Completed;
    }
    steps_.destroy();
    steps_ = {};
    return state_;
}

AutomaticPlacement::State AutomaticPlacement::Finish()
{
    while (Resume() == State::Yielded) { }
    return state_;
}

namespace {

using Core::Json;
using Core::ValueRules;

constexpr std::int64_t YieldEvery = 64;
constexpr std::int64_t MaxVariantCopies = 1'000'000;

struct Unit {
    Json source;
    std::string id;
    std::int64_t count = 0;
    Json variants; // an array of label documents, or null
};

void CheckCancel(const std::stop_token& cancel)
{
    if (cancel.stop_requested()) {
        throw AutomaticPlacement::Cancelled {};
    }
}

[[noreturn]] void Fail(const char* message)
{
    throw Tamsel::InvalidDataError(message);
}

// The placements of every source by the source's id, counted in one pass: a run adds copies of
// one source only, and source ids are unique, so the counts of the other units stay valid.
std::unordered_map<std::string, std::int64_t> PlacedCopies(const Json& value)
{
    std::unordered_map<std::string, std::int64_t> placed;
    for (const Json& page : value.at("sheets")) {
        for (const Json& placement : CompositionReads::At(page, "placements")) {
            const Json* id = CompositionReads::NonNull(placement, "sourceDocumentID");
            if (id != nullptr && id->is_string()) {
                ++placed[id->get_ref<const std::string&>()];
            }
        }
    }
    return placed;
}

std::vector<std::int32_t> FreeCells(const Json& page)
{
    const std::int32_t cells = SheetLayout::Columns(page) * SheetLayout::Rows(page);
    // A key names a cell only in its canonical form, which CellKey alone reads back.
    std::vector<bool> taken(static_cast<std::size_t>(std::max(cells, 0)));
    for (const std::int32_t cell : Composition::Blocked(page)) {
        if (cell >= 0 && cell < cells) {
            taken[static_cast<std::size_t>(cell)] = true;
        }
    }
    const Json& placements = CompositionReads::At(page, "placements");
    for (auto item = placements.begin(); item != placements.end(); ++item) {
        const auto cell = CompositionReads::CellKey(item.key());
        if (cell && *cell >= 0 && *cell < cells) {
            taken[static_cast<std::size_t>(*cell)] = true;
        }
    }
    std::vector<std::int32_t> free;
    for (std::int32_t cell = 0; cell < cells; ++cell) {
        if (!taken[static_cast<std::size_t>(cell)]) {
            free.push_back(cell);
        }
    }
    return free;
}

// The copies of one unit for the cells of one page. Every cell of a page has the same size, so a
// copy is the placement made for the first cell of its variant with a fresh id; each variant's
// placement is made once per page, when its first copy is placed there.
class PageCopies {
public:
    PageCopies(const Unit& unit, const Json& page, bool allowReduction)
        : unit_(unit)
        , page_(page)
        , allowReduction_(allowReduction)
    {
    }

    struct Copy {
        Json placement;
        std::size_t textSize;
    };

    Copy Make(std::size_t variant, std::int32_t cell)
    {
        auto model = models_.find(variant);
        if (model == models_.end()) {
            Json placement = Composition::Placement(Source(variant), page_, cell, allowReduction_);
            // Every id has the same length, so the size holds for every copy.
            const std::size_t textSize = Core::CautiousJson::CompactSize(placement);
            model = models_.emplace(variant, Copy {std::move(placement), textSize}).first;
        }
        Copy copy = model->second;
        // Written into the copied id's text, which already has the room.
        copy.placement.at("id").get_ref<std::string&>().assign(Core::GuidText::New());
        return copy;
    }

private:
    Json Source(std::size_t variant) const
    {
        Json source = unit_.source;
        if (!unit_.variants.is_null()) {
            source["document"] = unit_.variants.at(variant);
        }
        return source;
    }

    const Unit& unit_;
    const Json& page_;
    bool allowReduction_;
    // By variant index: only the variants placed on the page.
    std::unordered_map<std::size_t, Copy> models_;
};

std::size_t PreviewBytes(const Json& source)
{
    const Json* preview = CompositionReads::NonNull(source, "previewPNGBase64");
    return preview != nullptr && preview->is_string() ? preview->get_ref<const std::string&>().size() : 0;
}

}

AutomaticPlacement Composition::Automatic(
    bool existingPagesOnly, std::stop_token cancel, PlacementProgress progress, bool allowReduction)
{
    // Preparation.
    const std::int64_t startRevision = revision_;
    const std::string startContext = OperationContext();
    const std::int32_t startPage = activeIndex_;
    Json working = value_;
    std::vector<std::string> workingIds = pageIds_;

    std::vector<Unit> units;
    for (const Json* source : CurrentSources()) {
        const std::string id = ValueRules::S(*source, "id");
        const auto copies = copies_.find(id);
        units.push_back({*source, id, copies == copies_.end() ? 0 : copies->second, nullptr});
    }
    if (std::any_of(units.begin(), units.end(), [](const Unit& unit) { return unit.count > MaxCopies; })) {
        Fail("Количество источника должно быть 0–999999");
    }
    std::erase_if(units, [](const Unit& unit) { return unit.count <= 0; });
    std::int64_t total = 0;
    for (Unit& unit : units) {
        if (copyVariants_) {
            Json variants = copyVariants_(unit.source);
            if (variants.is_array() && !variants.empty()) {
                unit.variants = std::move(variants);
                // Every variant is printed `count` times.
                unit.count = std::min(unit.count * static_cast<std::int64_t>(unit.variants.size()), MaxVariantCopies);
            }
        }
        total += unit.count;
    }
    if (total > static_cast<std::int64_t>(CompositionSchema::MaxPlacements)) {
        Fail("В раскладке больше 100 000 размещений. Уменьшите число этикеток или разделите раскладку на части.");
    }
    std::size_t estimate = Core::CautiousJson::CompactSize(working);

    // Placing.
    const auto placedBefore = PlacedCopies(working);
    std::int64_t placed = 0;
    for (const Unit& unit : units) {
        const auto before = placedBefore.find(unit.id);
        std::int64_t remaining
            = std::max<std::int64_t>(0, unit.count - (before == placedBefore.end() ? 0 : before->second));
        const std::size_t copyBytes
            = Core::CautiousJson::CompactSize(CompositionReads::At(unit.source, "document")) + PreviewBytes(unit.source);
        auto pageIndex = static_cast<std::size_t>(startPage);
        while (remaining > 0) {
            CheckCancel(cancel);
            Json& sheets = working.at("sheets");
            if (pageIndex >= sheets.size()) {
                if (existingPagesOnly) {
                    break;
                }
                if (workingIds.size() >= CompositionSchema::MaxPages) {
                    Fail("В раскладке больше 512 листов. Уменьшите число листов или разделите раскладку на части.");
                }
                sheets.push_back(BlankPage(CurrentSheet()));
                workingIds.push_back(Core::GuidText::New());
            }
            Json& page = sheets.at(pageIndex);
            const std::vector<std::int32_t> free = FreeCells(page);
            PageCopies copies(unit, page, allowReduction);
            // Keys live in a vector that copies every placement when it grows: make room once.
            auto& placements = CompositionReads::At(page, "placements").get_ref<Json::object_t&>();
            placements.reserve(
                placements.size() + std::min<std::size_t>(free.size(), static_cast<std::size_t>(remaining)));
            for (const std::int32_t cell : free) {
                if (remaining == 0) {
                    break;
                }
                if (copyBytes + estimate > MaxBytes) {
                    Fail("Слишком много данных. Уменьшите количество");
                }
                // The variants follow each other; a second run continues the cycle where it stopped.
                const auto variant = unit.variants.is_null() ? std::size_t {0}
                                                             : static_cast<std::size_t>((unit.count - remaining)
                                                                 % static_cast<std::int64_t>(unit.variants.size()));
                PageCopies::Copy copy = copies.Make(variant, cell);
                std::string key = std::to_string(cell);
                // The placement, its key, two quotes, a colon and a comma.
                estimate += copy.textSize + key.size() + 4;
                if (estimate > MaxBytes) {
                    Fail("Слишком много данных");
                }
                // The cell was free, so its key is new: append it without the map's linear search.
                placements.Container::emplace_back(std::move(key), std::move(copy.placement));
                --remaining;
                ++placed;
                if (placed % YieldEvery == 0) {
                    if (progress) {
                        progress(placed, total);
                    }
                    co_await std::suspend_always {};
                    CheckCancel(cancel);
                }
            }
            ++pageIndex;
        }
    }

    // Commit.
    CheckCancel(cancel);
    if (revision_ != startRevision || OperationContext() != startContext) {
        Fail("Лист изменился. Повторите действие");
    }
    // The working copy is dropped after the commit, so its nodes are moved rather than copied.
    Edit([&](Json& value, std::vector<std::string>& ids) {
        value = Json::object();
        for (auto item = working.begin(); item != working.end(); ++item) {
            value[item.key()] = std::move(*item);
        }
        ids = std::move(workingIds);
    });
    if (progress) {
        progress(placed, total);
    }
}

}
