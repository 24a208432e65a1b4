// The store's strict streaming reader.
#include "appcore/codes/store/StoreSax.h"

#include "core/json/JsonEventParser.h"
#include "core/services/TamselError.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace Tamsel {

namespace {

// Turns parser events into store data without building a JSON tree of the whole text. A stack of
// frames records which containers are open: Key puts the member name into the top frame, Scalar or
// Open acts on that name, and Close finishes the frame and hands its result to the parent.
// Products and journal lines go straight into content_, while other root members gather as nodes
// in the result. Products are streamed only if version 2 came before them; otherwise they too
// become a node. Damage ends the reading with an exception.
[[noreturn]] void SaxDamage()
{
    throw StoreDamage {};
}

// The members of a code entry, one bit each.
std::uint32_t EntryMemberBit(std::string_view name)
{
    // The position gives the bit: "printedAt" is at index 2, so its bit is 4. If code and
    // printedAt were seen, the mask is 5, and a second printedAt is caught because 5 & 4 is not
    // zero. Zero stands for an unknown name, which Key tracks in a set instead.
    static constexpr std::string_view Names[] = {"code", "state", "printedAt", "printedJob", "computer", "pool",
        "poolJob", "owner", "remark", "test", "conflict", "job", "exportId"};
    for (std::size_t i = 0; i < std::size(Names); ++i) {
        if (Names[i] == name) {
            return 1U << i;
        }
    }
    return 0;
}

// Accepts both 2 and 2.0, since Number may deliver the version as an integer or as a double.
bool IsVersionTwo(const Orvane::Core::Json& node)
{
    return (node.is_number_integer() && node.get<std::int64_t>() == 2) || (node.is_number_float() && node.get<double>() == 2.0);
}

}

// Moves the result out, so one reader serves one text. Parse errors become store damage, while
// other exceptions from the handlers pass through unchanged.
StoreSax::Result StoreSax::Read(std::string_view text)
{
    try {
        Orvane::Core::JsonEventParser<StoreSax>(text, *this).Run();
    } catch (const JsonParseError&) {
        SaxDamage();
    }
    return std::move(result_);
}

// Each branch uses either value or node(), never both, because for text node() moves away the
// string that value views. Calling node() only where a node is kept also spares entries and
// journal lines that cost.
template <typename MakeNode> void StoreSax::Scalar(const StoreScalar& value, MakeNode&& node)
{
    if (frames_.empty()) {
        SaxDamage();
    }
    Frame& top = Top();
    switch (top.kind) {
    case Kind::Root:
        if (top.name == "products" || top.name == "journal") {
            SaxDamage();
        }
    {
        auto kept = node();
        // Only a version read before products counts, since the choice between streaming and a
        // node is made when the products array opens.
        if (top.name == "version" && !result_.members.contains("products")) {
            versionTwoFirst_ = IsVersionTwo(kept);
        }
        result_.members.insert_or_assign(top.name, std::move(kept));
        return;
    }
    case Kind::Products:
    case Kind::Journal: SaxDamage();
    case Kind::Product:
        if (top.name == "gtin" || top.name == "name") {
            // A value that yields no text leaves the member unseen, and AcceptProductHeader later
            // reports it as missing.
            auto text = StoreReading::OptionalText(value);
            if (text) {
                (top.name == "gtin" ? product_.Gtin : product_.Name) = std::move(*text);
                (top.name == "gtin" ? gtinSeen_ : nameSeen_) = true;
            }
        } else if (top.name == "codes") {
            codesSeen_ = true;
            heldCodes_ = node();
        }
        return;
    case Kind::Codes: throw InvalidDataError("Повреждена запись кода товара " + product_.Gtin);
    case Kind::Entry: entry_.Set(top.name, value); return;
    case Kind::Line:
        if (top.name == "at") {
            lineAt_ = StoreReading::OptionalText(value);
        } else if (top.name == "text") {
            lineText_ = StoreReading::OptionalText(value);
        }
        return;
    case Kind::Node: AddToNode(top, node()); return;
    }
}

void StoreSax::Null()
{
    Scalar({}, [] { return Orvane::Core::Json(nullptr); });
}

void StoreSax::Boolean(bool value)
{
    Scalar({StoreScalar::Kind::Boolean, value, {}}, [value] { return Orvane::Core::Json(value); });
}

void StoreSax::Number(std::string_view token, bool whole)
{
    // Numbers become nodes as the JSON library reads them: whole ones that fit as integers,
    // everything else as a finite double.
    const auto node = [token, whole] {
        // A whole number outside the integer range falls through to double: 18446744073709551615
        // still fits, one more does not. A token such as 1e400 becomes infinite and is refused.
        if (whole) {
            const char* end = token.data() + token.size();
            if (token.front() == '-') {
                std::int64_t value = 0;
                if (std::from_chars(token.data(), end, value).ec == std::errc {}) {
                    return Orvane::Core::Json(value);
                }
            } else {
                std::uint64_t value = 0;
                if (std::from_chars(token.data(), end, value).ec == std::errc {}) {
                    return Orvane::Core::Json(value);
                }
            }
        }
        const double value = std::strtod(std::string(token).c_str(), nullptr);
        if (!std::isfinite(value)) {
            SaxDamage();
        }
        return Orvane::Core::Json(value);
    };
    Scalar({StoreScalar::Kind::Number, false, {}}, node);
}

void StoreSax::Text(std::string&& value)
{
    Scalar({StoreScalar::Kind::String, false, value, &value}, [&value] { return Orvane::Core::Json(std::move(value)); });
}

void StoreSax::Key(std::string&& name)
{
    if (name.size() > NameLimit || name.find('\0') != std::string::npos) {
        SaxDamage();
    }
    Frame& top = Top();
    // The code map refuses a repeated name itself (an entry's key is its name); an entry's own
    // members are told apart by a bit each, which costs no allocation per code.
    if (top.kind == Kind::Entry) {
        if (const auto bit = EntryMemberBit(name)) {
            if ((top.seen & bit) != 0) {
                SaxDamage();
            }
            top.seen |= bit;
        } else if (!top.names.insert(name).second) {
            SaxDamage();
        }
    } else if (top.kind != Kind::Codes && !top.names.insert(name).second) {
        SaxDamage();
    }
    top.name = std::move(name);
}

void StoreSax::Open(bool object)
{
    // The root counts too, so with DepthLimit containers open the next one is refused.
    if (frames_.size() >= HonestCodeStore::DepthLimit) {
        SaxDamage();
    }
    const auto push = [this, object](Kind kind) {
        Frame frame {kind, object, {}, {}, {}, 0};
        if (kind == Kind::Node) {
            frame.node = object ? Orvane::Core::Json::object() : Orvane::Core::Json::array();
        }
        frames_.push_back(std::move(frame));
    };
    if (frames_.empty()) {
        if (!object) {
            SaxDamage();
        }
        push(Kind::Root);
        return;
    }
    const Frame& top = Top();
    switch (top.kind) {
    case Kind::Root:
        if (top.name == "products" && !object && versionTwoFirst_) {
            push(Kind::Products);
        } else if (top.name == "journal" && !object) {
            push(Kind::Journal);
        } else {
            push(Kind::Node);
        }
        return;
    case Kind::Products:
        if (!object) {
            SaxDamage();
        }
        // The product fields are shared by the handlers, so they are cleared before the first
        // member arrives. Otherwise a gtin seen in the previous product would count for this one.
        product_ = {};
        gtinSeen_ = nameSeen_ = codesSeen_ = false;
        heldCodes_.reset();
        push(Kind::Product);
        return;
    case Kind::Product:
        if (top.name == "codes") {
            codesSeen_ = true;
            // Codes are streamed only when gtin and name are already known, because adding an
            // entry needs its product. If codes come first, they are held as a node until
            // EndProduct.
            if (object && gtinSeen_ && nameSeen_) {
                AcceptProductHeader();
                push(Kind::Codes);
                return;
            }
        }
        push(Kind::Node);
        return;
    case Kind::Codes:
        if (!object) {
            throw InvalidDataError("Повреждена запись кода товара " + product_.Gtin);
        }
        entry_ = {};
        push(Kind::Entry);
        return;
    case Kind::Entry:
        // An unknown member may hold anything; a known one of this type is damage.
        entry_.Set(top.name, {StoreScalar::Kind::Container, false, {}});
        push(Kind::Node);
        return;
    case Kind::Journal:
        if (!object) {
            SaxDamage();
        }
        lineAt_.reset();
        lineText_.reset();
        push(Kind::Line);
        return;
    case Kind::Line:
        if (top.name == "at" || top.name == "text") {
            SaxDamage();
        }
        push(Kind::Node);
        return;
    case Kind::Node: push(Kind::Node); return;
    }
}

void StoreSax::Close()
{
    // Popped first, so that Top() below is the parent. For an entry that is the code map, whose
    // current name is the entry's key.
    Frame frame = std::move(frames_.back());
    frames_.pop_back();
    switch (frame.kind) {
    case Kind::Root: return;
    // Set for an empty array as well, which tells it apart from products that were never streamed.
    case Kind::Products: result_.productsStreamed = true; return;
    case Kind::Journal: result_.journalStreamed = true; return;
    case Kind::Product: EndProduct(); return;
    case Kind::Codes: return;
    case Kind::Entry: StoreReading::AddEntry(std::move(entry_), &Top().name, product_, content_, rules_); return;
    case Kind::Line: EndLine(); return;
    case Kind::Node: Place(std::move(frame.node)); return;
    }
}

// Hands a finished node to its parent. Containers under other members of a product, an entry or a
// journal line were read only to check their form, and are dropped here.
void StoreSax::Place(Orvane::Core::Json node)
{
    if (frames_.empty()) {
        SaxDamage();
    }
    Frame& top = Top();
    switch (top.kind) {
    case Kind::Root: result_.members.insert_or_assign(top.name, std::move(node)); return;
    case Kind::Product:
        if (top.name == "codes") {
            heldCodes_ = std::move(node);
        }
        return;
    case Kind::Node: AddToNode(top, std::move(node)); return;
    default: return;
    }
}

void StoreSax::AddToNode(Frame& frame, Orvane::Core::Json node)
{
    if (frame.object) {
        // Names are unique already: append without the ordered map's linear search.
        auto& members = static_cast<Orvane::Core::Json::object_t::Container&>(
            frame.node.get_ref<Orvane::Core::Json::object_t&>());
        members.emplace_back(frame.name, std::move(node));
    } else {
        frame.node.get_ref<Orvane::Core::Json::array_t&>().push_back(std::move(node));
    }
}

// Must run once for each product: a second call would find its own gtin in gtins_ and report a
// duplicate. Open calls it before streaming codes, and EndProduct calls it in the other case.
void StoreSax::AcceptProductHeader()
{
    if (!gtinSeen_) {
        throw TamselError("MISSING_STRING", "gtin");
    }
    if (!nameSeen_) {
        throw TamselError("MISSING_STRING", "name");
    }
    StoreReading::CheckProduct(product_);
    if (!gtins_.insert(product_.Gtin).second) {
        SaxDamage();
    }
}

void StoreSax::EndProduct()
{
    const bool streamed = codesSeen_ && !heldCodes_;
    // Held or absent codes are read now, after all members have arrived. With no codes member,
    // ReadCodes receives a null node.
    if (!streamed) {
        AcceptProductHeader();
        StoreReading::ReadCodes(heldCodes_.value_or(Orvane::Core::Json()), false, product_, content_, rules_);
    }
    content_.Products.push_back(std::move(product_));
}

// The members are checked at the end of the line because they may come in either order.
void StoreSax::EndLine()
{
    if (!lineAt_) {
        throw TamselError("MISSING_STRING", "at");
    }
    if (!lineText_) {
        throw TamselError("MISSING_STRING", "text");
    }
    content_.Journal.push_back({StoreReading::Moment(*lineAt_), std::move(*lineText_)});
}

}
