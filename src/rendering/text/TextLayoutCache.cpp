// The text engine's result caches, all behind one lock.
#include "rendering/text/TextLayoutCache.h"

namespace Orvane::Rendering {

// Keeps finished results by string key and hands them out as shared pointers, so an entry in use
// outlives its removal from the cache. The layout, text and clip methods pass their map to the
// shared Find and Store, which take the lock themselves. Barcodes share Find but have their own
// store, because they are limited by total bytes as well as by count.
template <class Value>
std::shared_ptr<const Value> TextLayoutCache::Find(const Map<Value>& map, const std::string& key) const
{
    const std::lock_guard guard(lock_);
    const auto found = map.find(key);
    return found == map.end() ? nullptr : found->second;
}

// A full map is emptied rather than trimmed: with a limit of 2, the third store leaves one entry.
// This happens even when the key is already present and would only be replaced.
template <class Value>
void TextLayoutCache::Store(Map<Value>& map, std::size_t limit, const std::string& key,
                            std::shared_ptr<const Value> entry)
{
    const std::lock_guard guard(lock_);
    if (map.size() >= limit) {
        map.clear();
    }
    map.insert_or_assign(key, std::move(entry));
}

std::shared_ptr<const RememberedLayout> TextLayoutCache::FindLayout(const std::string& key) const
{
    return Find(layouts_, key);
}

std::shared_ptr<const RememberedText> TextLayoutCache::FindText(const std::string& key) const
{
    return Find(texts_, key);
}

std::shared_ptr<const ClippedGlyph> TextLayoutCache::FindClip(const std::string& key) const
{
    return Find(clips_, key);
}

std::shared_ptr<const RememberedBarcode> TextLayoutCache::FindBarcode(const std::string& key) const
{
    return Find(barcodes_, key);
}

void TextLayoutCache::StoreLayout(const std::string& key, std::shared_ptr<const RememberedLayout> entry)
{
    Store(layouts_, LayoutLimit, key, std::move(entry));
}

void TextLayoutCache::StoreText(const std::string& key, std::shared_ptr<const RememberedText> entry)
{
    Store(texts_, TextLimit, key, std::move(entry));
}

void TextLayoutCache::StoreClip(const std::string& key, std::shared_ptr<const ClippedGlyph> entry)
{
    Store(clips_, ClipLimit, key, std::move(entry));
}

// The entry must not be null. One that exceeds the byte limit by itself is not kept, and an older
// entry under the same key then stays.
void TextLayoutCache::StoreBarcode(const std::string& key, std::shared_ptr<const RememberedBarcode> entry)
{
    if (entry->Bytes > BarcodeByteLimit) {
        return;
    }
    const std::lock_guard guard(lock_);
    // The old entry's bytes come off first so they are not counted twice: with a limit of 100 and
    // 90 held, replacing 40 by 45 gives 95 and clears nothing.
    if (const auto replaced = barcodes_.find(key); replaced != barcodes_.end()) {
        barcodeBytes_ -= replaced->second->Bytes;
        barcodes_.erase(replaced);
    }
    if (barcodes_.size() >= BarcodeLimit || barcodeBytes_ + entry->Bytes > BarcodeByteLimit) {
        barcodes_.clear();
        barcodeBytes_ = 0;
    }
    // Added before the entry is moved into the map; barcodeBytes_ must equal the sum over the
    // stored entries.
    barcodeBytes_ += entry->Bytes;
    barcodes_.emplace(key, std::move(entry));
}

std::size_t TextLayoutCache::LayoutCount() const
{
    const std::lock_guard guard(lock_);
    return layouts_.size();
}

std::size_t TextLayoutCache::TextCount() const
{
    const std::lock_guard guard(lock_);
    return texts_.size();
}

std::size_t TextLayoutCache::BarcodeCount() const
{
    const std::lock_guard guard(lock_);
    return barcodes_.size();
}

}
