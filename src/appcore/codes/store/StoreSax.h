// The store's strict streaming reader: the products and the journal go straight into records,
// every other member of the root is kept as a node for the steps that follow.
#pragma once

#include "appcore/codes/store/StoreReading.h"
#include "core/json/Json.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace Tamsel {

class StoreSax {
public:
    // The longest member name any part of the store uses is far below this.
    static constexpr std::size_t NameLimit = 1024;

    struct Result {
        // The root's members other than the streamed ones, in file order.
        std::map<std::string, Orvane::Core::Json, std::less<>> members;
        // Set when "products" was streamed into the content (the file said version 2 first).
        bool productsStreamed = false;
        bool journalStreamed = false;
    };

    StoreSax(HonestCodeStore::Data& content, const StoreCodeRules& rules) : content_(content), rules_(rules) {}

    // Damage (StoreDamage) for malformed text, depth over 8, repeated or oversized names, NUL in
    // names and members of the wrong type; the entry texts pass through.
    Result Read(std::string_view text);

    // The events of the JSON parser.
    void Null();
    void Boolean(bool value);
    void Number(std::string_view token, bool whole);
    void Text(std::string&& value);
    void Key(std::string&& name);
    void StartObject() { Open(true); }
    void EndObject() { Close(); }
    void StartArray() { Open(false); }
    void EndArray() { Close(); }

private:
    enum class Kind { Root, Products, Product, Codes, Entry, Journal, Line, Node };

    struct Frame {
        Kind kind;
        bool object;
        // Names seen in this object (the code map checks its entries instead).
        std::unordered_set<std::string> names;
        std::string name;
        // The node being built, for Node frames.
        Orvane::Core::Json node;
        // The entry members seen, one bit each.
        std::uint32_t seen = 0;
    };

    // `node` makes the value's node only where one is kept.
    template <typename MakeNode> void Scalar(const StoreScalar& value, MakeNode&& node);
    void Open(bool object);
    void Close();
    void Place(Orvane::Core::Json node);
    void AddToNode(Frame& frame, Orvane::Core::Json node);
    void AcceptProductHeader();
    void EndProduct();
    void EndLine();
    Frame& Top() { return frames_.back(); }

    HonestCodeStore::Data& content_;
    const StoreCodeRules& rules_;
    Result result_;
    std::vector<Frame> frames_;
    bool versionTwoFirst_ = false;

    // The product being read.
    HonestCodeStore::Product product_;
    bool gtinSeen_ = false, nameSeen_ = false, codesSeen_ = false;
    std::optional<Orvane::Core::Json> heldCodes_;
    std::unordered_set<std::string> gtins_;
    StoreRawEntry entry_;
    std::optional<std::string> lineAt_, lineText_;
};

}
