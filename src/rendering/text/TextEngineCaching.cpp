// The layout and text caches: results kept with the budget charges they cost, replayed on every hit
// so that a cached result costs an operation what computing it did.
#include "rendering/text/RecordingBudget.h"

#include "core/json/Json.h"
#include "rendering/text/TextCaches.h"

#include <bit>
#include <memory>

namespace Orvane::Rendering {
namespace {

// Puts caches in front of costly results. A layout or text is looked up under a key built from its
// exact inputs; a hit replays the recorded charges on the caller's budget, and a miss computes
// through a recording budget and stores the result with its charges. Barcodes and outlines are
// plain lookups under a key the caller supplies. The number of resolved fonts is part of the
// layout and text keys, so loading a font makes earlier entries unreachable while the count
// differs.
constexpr char KeySeparator = '\x01';

// The float's bit pattern read as a signed 32-bit integer: keys tell -0 from 0 and NaNs apart.
std::string FloatKey(float value)
{
    return std::to_string(std::bit_cast<std::int32_t>(value));
}

std::string ElementText(const Core::Json* element)
{
    return element != nullptr ? Core::CompactText(*element) : std::string();
}

}

TextLayout TextEngine::Layout(const std::string& id, std::string_view text, TextFrame frame, std::int32_t glyphLimit,
                              Tamsel::ITextBudget* budget, float size, const Core::Json* element, LayoutPaths paths)
{
    // Declared outside the branch because budget and the recorder below point into it until the
    // function returns.
    std::unique_ptr<Tamsel::ITextBudget> ownBudget;
    if (budget == nullptr) {
        ownBudget = budgetFactory_();
        budget = ownBudget.get();
    }
    // Every input of the layout, including how many fonts were resolved: a font resolved since may
    // have replaced a cached one.
    std::string key = id;
    // The count is taken before LayoutNow resolves the font: a layout that loads the first font is
    // stored under count 0, while the same call afterwards looks under count 1.
    for (const auto& part : {std::string(text), FloatKey(frame.x), FloatKey(frame.y), FloatKey(frame.width),
                             FloatKey(frame.height), std::to_string(glyphLimit), FloatKey(size),
                             std::to_string(ResolvedFontCount()), ElementText(element)}) {
        key += KeySeparator;
        key += part;
    }
    // One extra separator at the end keeps a layout without paths from answering a request for a
    // drawn one.
    if (paths == LayoutPaths::None) {
        key += KeySeparator;
    }
    if (const auto cached = caches_.Layouts.Find(key)) {
        // Replaying comes before the return, so a failure raised by the budget leaves here without
        // a result, as it would while computing.
        Replay(cached->Charges, *budget);
        return cached->Result;
    }
    // The recorder passes charges on to the caller's budget as they happen. If LayoutNow throws,
    // nothing is stored.
    RecordingBudget recorder(*budget);
    auto result = LayoutNow(id, text, frame, glyphLimit, recorder, size, element, paths);
    auto entry = std::make_shared<const RememberedLayout>(RememberedLayout{result, recorder.Charges()});
    // Measured in its own statement: inside the call below, the move could empty the pointer
    // before it is read.
    const std::size_t held = HeldBytes(*entry);
    caches_.Layouts.Store(key, std::move(entry), held);
    return result;
}

std::string TextEngine::TextKey(const Core::Json& element) const
{
    return TextKey(std::string_view(Core::CompactText(element)));
}

std::string TextEngine::TextKey(std::string_view compactElement) const
{
    // The count holds digits only, so the first separator ends it: three fonts give "3", the
    // separator, then the element's text.
    std::string key = std::to_string(ResolvedFontCount());
    key += KeySeparator;
    key += compactElement;
    return key;
}

std::shared_ptr<const RememberedText> TextEngine::Recall(const std::optional<std::string>& key,
                                                         Tamsel::ITextBudget& budget)
{
    if (!key) {
        return nullptr;
    }
    auto cached = caches_.Texts.Find(*key);
    if (cached) {
        Replay(cached->Charges, budget);
    }
    return cached;
}

void TextEngine::Remember(const std::optional<std::string>& key, Tamsel::ITextBudget& budget,
                          Tamsel::ScenePathList paths, Tamsel::GlyphRecordList glyphs,
                          std::optional<Tamsel::InkBox> ink)
{
    // Only a recording budget knows the charges so far; an entry without them could not be
    // replayed on a later hit.
    const auto* recorder = dynamic_cast<const RecordingBudget*>(&budget);
    if (!key || recorder == nullptr) {
        return;
    }
    auto entry = std::make_shared<const RememberedText>(
        RememberedText{std::move(paths), std::move(glyphs), std::move(ink), recorder->Charges()});
    const std::size_t held = HeldBytes(*entry);
    caches_.Texts.Store(*key, std::move(entry), held);
}

std::shared_ptr<const RememberedBarcode> TextEngine::RecallBarcode(const std::string& key) const
{
    // No budget is involved, so unlike Recall a hit charges nothing here.
    return caches_.Barcodes.Find(key);
}

void TextEngine::RememberBarcode(const std::string& key, std::shared_ptr<const RememberedBarcode> entry)
{
    // The entry must not be null: its size is read before it is handed over.
    const std::size_t held = entry->Bytes;
    caches_.Barcodes.Store(key, std::move(entry), held);
}

std::shared_ptr<const RememberedOutline> TextEngine::RecallOutline(const std::string& key) const
{
    return caches_.Outlines.Find(key);
}

void TextEngine::RememberOutline(const std::string& key, std::shared_ptr<const RememberedOutline> entry)
{
    const std::size_t held = HeldBytes(*entry);
    caches_.Outlines.Store(key, std::move(entry), held);
}

std::size_t TextEngine::LayoutCacheCount() const
{
    return caches_.Layouts.Count();
}

std::size_t TextEngine::TextCacheCount() const
{
    return caches_.Texts.Count();
}

std::size_t TextEngine::BarcodeCacheCount() const
{
    return caches_.Barcodes.Count();
}

std::size_t TextEngine::PictureCount() const
{
    return caches_.Pictures.Count();
}

void TextEngine::Replay(std::span<const std::int64_t> charges, Tamsel::ITextBudget& budget)
{
    for (const auto charge : charges) {
        // The sign tells the two kinds of charge apart. A path charge is stored as its complement,
        // so -1 replays path value 0 and -6 replays 5; a plain negation could not tell a path
        // value of 0 from a reservation of 0.
        if (charge < 0) {
            budget.ReplayPath(static_cast<std::int32_t>(~charge));
        } else {
            budget.Reserve(charge);
        }
    }
}

}
