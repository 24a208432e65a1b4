// The geometry of a scene path: numbers first, the SVG path data text written from them on demand.
#include "rendering/scene/model/ScenePathData.h"

#include "core/text/Utf16.h"
#include "rendering/geometry/SvgPathData.h"

#include <utility>

namespace Tamsel {

namespace Geometry = Orvane::Rendering::Geometry;

namespace {

// Keeps a path's geometry in a State shared by copies, which starts with either a source outline
// or a given text. Text, size and Outline derive what is missing on demand and store it in atomic
// slots of that State, so every copy benefits. One of source and text is always set, which is why
// the text can be written from source without a null check. HeldBytes adds up what is present at
// the moment, so its result can grow after a call to Text or Outline.
std::size_t BytesOf(const Geometry::Path& path) noexcept
{
    return sizeof path + path.Points().capacity() * sizeof(Geometry::PointF)
         + path.Verbs().capacity() * sizeof(Geometry::PathVerb);
}

// The first value stored wins, so that what callers were handed stays alive with the state.
template <class Value>
std::shared_ptr<const Value> KeepFirst(std::atomic<std::shared_ptr<const Value>>& slot,
                                       std::shared_ptr<const Value> fresh)
{
    // The exchange expects an empty slot. When another thread filled it first, the exchange fails
    // and loads that thread's value into stored, so both callers end up with the same object.
    std::shared_ptr<const Value> stored;
    if (slot.compare_exchange_strong(stored, fresh, std::memory_order_acq_rel)) {
        return fresh;
    }
    return stored;
}

}

ScenePathData::ScenePathData(std::string text)
{
    auto state = std::make_shared<State>();
    // Relaxed order is enough because no other thread can see the state yet.
    state->text.store(std::make_shared<const std::string>(std::move(text)), std::memory_order_relaxed);
    state_ = std::move(state);
}

ScenePathData ScenePathData::FromOutline(Geometry::Path outline, Geometry::FillRule fillRule)
{
    auto state = std::make_shared<State>();
    state->source = std::make_shared<const Geometry::Path>(std::move(outline));
    const Geometry::Path& source = *state->source;
    // When writing would change a coordinate, the outline must be the rounded one, so that it
    // agrees with the text. Otherwise the source serves as it is, or as a copy that differs only
    // in its fill rule.
    if (!Geometry::ReadsBackUnchanged(source)) {
        state->written = std::make_shared<const Geometry::Path>(Geometry::WrittenPath(source, fillRule));
    } else if (source.GetFillRule() == fillRule) {
        state->written = state->source;
    } else {
        auto ruled = std::make_shared<Geometry::Path>(source);
        ruled->SetFillRule(fillRule);
        state->written = std::move(ruled);
    }
    return ScenePathData(std::shared_ptr<const State>(std::move(state)));
}

const ScenePathData::State& ScenePathData::Held() const
{
    if (state_) {
        return *state_;
    }
    // A default-constructed object has no state; all such objects borrow this one, whose text is
    // set and empty, so the other methods need no null case.
    static const ScenePathData empty{std::string()};
    return *empty.state_;
}

const std::string& ScenePathData::Text() const
{
    const State& state = Held();
    if (const std::shared_ptr<const std::string> text = state.text.load(std::memory_order_acquire)) {
        return *text;
    }
    // The reference outlives the temporary pointer because the slot keeps the same string for as
    // long as the state lives.
    return *KeepFirst(state.text, std::make_shared<const std::string>(Geometry::WriteSvgPathData(*state.source)));
}

std::size_t ScenePathData::size() const
{
    const State& state = Held();
    if (const std::shared_ptr<const std::string> text = state.text.load(std::memory_order_acquire)) {
        return text->size();
    }
    // Threads may measure at the same time, but they store the same number and nothing else
    // depends on its order.
    std::size_t length = state.length.load(std::memory_order_relaxed);
    if (length == NotMeasured) {
        length = Geometry::SvgPathDataLength(*state.source);
        state.length.store(length, std::memory_order_relaxed);
    }
    return length;
}

std::size_t ScenePathData::Utf16Length() const
{
    // Given text may hold non-ASCII characters, so its units have to be counted.
    return Held().source ? size() : Orvane::Core::Utf16::Length(Text());
}

bool ScenePathData::empty() const
{
    const State& state = Held();
    return state.source ? state.source->IsEmpty() : Text().empty();
}

std::shared_ptr<const Geometry::Path> ScenePathData::Outline(Geometry::FillRule fillRule) const
{
    const State& state = Held();
    std::shared_ptr<const Geometry::Path> outline = state.written;
    if (!outline) {
        outline = state.read.load(std::memory_order_acquire);
    }
    if (!outline) {
        // The kept outline carries the fill rule of whichever call read it first. A throwing read
        // never reaches the slot, so the next call tries again.
        outline = KeepFirst(state.read, std::make_shared<const Geometry::Path>(Geometry::ReadSvgPathData(Text(), fillRule)));
    }
    if (outline->GetFillRule() == fillRule) {
        return outline;
    }
    // The kept outline is shared and must not change, so the other fill rule gets a new copy on
    // each such call.
    auto ruled = std::make_shared<Geometry::Path>(*outline);
    ruled->SetFillRule(fillRule);
    return ruled;
}

std::size_t ScenePathData::HeldBytes() const noexcept
{
    if (!state_) {
        return 0;
    }
    std::size_t bytes = sizeof(State);
    if (state_->source) {
        bytes += BytesOf(*state_->source);
    }
    // Both pointers may name one object, which must be counted once.
    if (state_->written && state_->written != state_->source) {
        bytes += BytesOf(*state_->written);
    }
    if (const auto read = state_->read.load(std::memory_order_acquire)) {
        bytes += BytesOf(*read);
    }
    if (const auto text = state_->text.load(std::memory_order_acquire)) {
        bytes += text->capacity() + 1;
    }
    return bytes;
}

bool operator==(const ScenePathData& a, const ScenePathData& b)
{
    if (a.state_ == b.state_) {
        return true;
    }
    // Held lets a default-constructed object equal one made from an empty text.
    const ScenePathData::State& first = a.Held();
    const ScenePathData::State& second = b.Held();
    if (first.source && second.source) {
        // Equal coordinates write equal text (0 and -0 both as "0"). Texts that read back as
        // different numbers differ; only coordinates below 1/32 can read back alike and still be
        // written differently, which the texts decide.
        if (first.source->Verbs() == second.source->Verbs() && first.source->Points() == second.source->Points()) {
            return true;
        }
        if (first.written->Verbs() != second.written->Verbs() || first.written->Points() != second.written->Points()) {
            return false;
        }
    }
    // Reached when at least one side was given as text, or when both read back alike. Comparing
    // sizes first avoids writing text for paths of different length.
    return a.size() == b.size() && a.Text() == b.Text();
}

}
