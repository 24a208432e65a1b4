// What the data cards and the bind menu read of marking codes: the label's own code summary, the
// store's products and a free code of a product, behind one seam so that the store can be missing.
#pragma once

#include "appcore/codes/store/HonestProduct.h"
#include "core/json/JsonFwd.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

class StoreAnswer;

// One product of a label's code summary.
struct LabelCodeProduct {
    std::string Gtin;
    std::string Name;
    int Free = 0;
    int Loaded = 0;
};

class CardCodes {
public:
    virtual ~CardCodes() = default;
    // The products with codes that the label's code summary lists, in its order.
    virtual std::vector<LabelCodeProduct> LabelCodes(const Orvane::Core::Json& document) const = 0;
    // The store's product lines; empty when the store cannot be read.
    virtual std::vector<HonestProduct> Products() const = 0;
    // The first free code of the product's ordinary stock, not reserved by looking; none when
    // there is none or the store cannot be read.
    virtual std::optional<std::string> FirstFree(std::string_view gtin) const = 0;
};

// The marking-code store as the data panel's last answer holds it: a damaged or missing store gives
// nothing, and nothing here reads the store itself. The label's code summary is kept with the
// label's sources and handed in.
class StoreCardCodes final : public CardCodes {
public:
    using Answer = std::function<std::shared_ptr<const StoreAnswer>()>;
    using LabelLines = std::function<std::vector<LabelCodeProduct>(const Orvane::Core::Json& document)>;

    StoreCardCodes(Answer answer, LabelLines lines)
        : answer_(std::move(answer))
        , lines_(std::move(lines))
    {
    }
    std::vector<LabelCodeProduct> LabelCodes(const Orvane::Core::Json& document) const override;
    std::vector<HonestProduct> Products() const override;
    std::optional<std::string> FirstFree(std::string_view gtin) const override;

private:
    Answer answer_;
    LabelLines lines_;
};
}
