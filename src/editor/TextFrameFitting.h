// The fitting pass inside every committed edit: automatic text frames keep the natural size of their
// text (around their alignment anchor), a frame the user resized becomes fixed, and the document's
// "featureNames" name the features it uses.
#pragma once

#include "core/json/JsonFwd.h"

#include <functional>
#include <memory>

namespace Tamsel {

class TextShaper;

class TextFrameFitting {
public:
    // The document with its field tokens filled as they show now.
    using Filling = std::function<Orvane::Core::Json(const Orvane::Core::Json& document)>;

    // Without a filling: the tokens filled for the present time, counters at their next numbers.
    explicit TextFrameFitting(std::shared_ptr<TextShaper> shaper, Filling filling = {});

    // `next` is the edited document, changed in place; `before` the document before the edit. Texts
    // are measured only when something that changes their size changed, the filled copy made at
    // most once. Measuring fails as it fails, and so the edit.
    void operator()(Orvane::Core::Json& next, const Orvane::Core::Json& before) const;

    // "featureNames" naming which of the printer binding, automatic frames and shrinking texts the
    // document uses; other names in it stay; removed when it ends up empty.
    static void UpdateFeatureNames(Orvane::Core::Json& document);

private:
    std::shared_ptr<TextShaper> shaper_;
    Filling filling_;
};

}
