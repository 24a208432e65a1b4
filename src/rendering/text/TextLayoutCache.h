// The text engine's result caches, all behind one lock.
#pragma once

#include "rendering/geometry/Path.h"
#include "rendering/text/TextResults.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace Orvane::Rendering {

// Each cache is emptied at once when an insertion finds it full; nothing else removes entries. The
// lock is held only for a single lookup or insertion, never while a result is computed.
class TextLayoutCache {
public:
    static constexpr std::size_t LayoutLimit = 8192;
    static constexpr std::size_t TextLimit = 4096;
    // Each entry holds two copies of one glyph's outline, about 2 KiB each.
    static constexpr std::size_t ClipLimit = 4096;
    // Whole barcode elements: a label's few symbols for many templates, and at most 32 MiB.
    static constexpr std::size_t BarcodeLimit = 512;
    static constexpr std::size_t BarcodeByteLimit = 32 * 1024 * 1024;

    // Null when the key is not cached.
    std::shared_ptr<const RememberedLayout> FindLayout(const std::string& key) const;
    std::shared_ptr<const RememberedText> FindText(const std::string& key) const;
    std::shared_ptr<const ClippedGlyph> FindClip(const std::string& key) const;
    std::shared_ptr<const RememberedBarcode> FindBarcode(const std::string& key) const;
    // Stores under the key, replacing what was there.
    void StoreLayout(const std::string& key, std::shared_ptr<const RememberedLayout> entry);
    void StoreText(const std::string& key, std::shared_ptr<const RememberedText> entry);
    void StoreClip(const std::string& key, std::shared_ptr<const ClippedGlyph> entry);
    // Emptied first when the entry would pass either limit; an entry larger than the byte limit
    // alone is not kept.
    void StoreBarcode(const std::string& key, std::shared_ptr<const RememberedBarcode> entry);

    std::size_t LayoutCount() const;
    std::size_t TextCount() const;
    std::size_t BarcodeCount() const;

private:
    template <class Value>
    using Map = std::unordered_map<std::string, std::shared_ptr<const Value>>;

    template <class Value>
    std::shared_ptr<const Value> Find(const Map<Value>& map, const std::string& key) const;
    template <class Value>
    void Store(Map<Value>& map, std::size_t limit, const std::string& key, std::shared_ptr<const Value> entry);

    mutable std::mutex lock_;
    Map<RememberedLayout> layouts_;
    Map<RememberedText> texts_;
    Map<ClippedGlyph> clips_;
    Map<RememberedBarcode> barcodes_;
    std::size_t barcodeBytes_ = 0;
};

}
