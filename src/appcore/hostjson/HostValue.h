// How each kind of value of the host's records is written and read, and the member table of a
// record: its JSON names in declaration order, each bound to the record's member.
#pragma once

#include "core/json/Json.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Tamsel {

// Input that breaks the contract's rules: malformed JSON, a token of the wrong kind, a number out
// of range, an unknown member under a strict option set.
class HostJsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct HostJsonOptions {
    // Else an unknown member is skipped with its whole value.
    bool unknownMembersFail = false;
    // Objects and arrays nested at most this deep.
    std::size_t depthLimit = 64;
};

// Specialised for each record with `static const HostRecord<Record>& Get()`.
template <typename Record> struct HostTable;

template <typename T, typename = void> struct HostValue;

// A kind that can be read back; some are written only (their records have readers of their own).
template <typename T>
concept HostReadable = requires(const Orvane::Core::Json& node, const HostJsonOptions& options) {
    HostValue<T>::Read(node, options);
};

template <> struct HostValue<std::int32_t> {
    static Orvane::Core::Json Write(std::int32_t value) { return value; }
    // Only a number token without fraction or exponent, within range.
    static std::int32_t Read(const Orvane::Core::Json& node, const HostJsonOptions&)
    {
        if (node.is_number_unsigned()) {
            if (node.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
                return static_cast<std::int32_t>(node.get<std::uint64_t>());
            }
        } else if (node.is_number_integer()) {
            const auto value = node.get<std::int64_t>();
            if (value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max()) {
                return static_cast<std::int32_t>(value);
            }
        }
        throw HostJsonError("JSON: ожидается целое 32-битное число.");
    }
};

template <> struct HostValue<double> {
    static Orvane::Core::Json Write(double value) { return value; }
    static double Read(const Orvane::Core::Json& node, const HostJsonOptions&)
    {
        if (!node.is_number()) {
            throw HostJsonError("JSON: ожидается число.");
        }
        return node.get<double>();
    }
};

template <> struct HostValue<bool> {
    static Orvane::Core::Json Write(bool value) { return value; }
    static bool Read(const Orvane::Core::Json& node, const HostJsonOptions&)
    {
        if (!node.is_boolean()) {
            throw HostJsonError("JSON: ожидается true или false.");
        }
        return node.get<bool>();
    }
};

// Text: null reads as none, which a member always supplied holds as empty text.
template <> struct HostValue<std::string> {
    static Orvane::Core::Json Write(const std::string& value) { return value; }
    static std::string Read(const Orvane::Core::Json& node, const HostJsonOptions&)
    {
        if (node.is_null()) {
            return {};
        }
        if (!node.is_string()) {
            throw HostJsonError("JSON: ожидается строка.");
        }
        return node.get<std::string>();
    }
};

// Any JSON value, kept as it is.
template <> struct HostValue<Orvane::Core::Json> {
    static Orvane::Core::Json Write(const Orvane::Core::Json& value) { return value; }
    static Orvane::Core::Json Read(const Orvane::Core::Json& node, const HostJsonOptions&) { return node; }
};

// A value or none: null both ways.
template <typename T> struct HostValue<std::optional<T>> {
    static Orvane::Core::Json Write(const std::optional<T>& value)
    {
        return value ? HostValue<T>::Write(*value) : Orvane::Core::Json(nullptr);
    }
    static std::optional<T> Read(const Orvane::Core::Json& node, const HostJsonOptions& options)
        requires HostReadable<T>
    {
        if (node.is_null()) {
            return std::nullopt;
        }
        return HostValue<T>::Read(node, options);
    }
};

// Lists and arrays: null reads as none, held as an empty list.
template <typename T> struct HostValue<std::vector<T>> {
    static Orvane::Core::Json Write(const std::vector<T>& values)
    {
        Orvane::Core::Json array = Orvane::Core::Json::array();
        for (const T& value : values) {
            array.push_back(HostValue<T>::Write(value));
        }
        return array;
    }
    static std::vector<T> Read(const Orvane::Core::Json& node, const HostJsonOptions& options)
        requires HostReadable<T>
    {
        std::vector<T> values;
        if (node.is_null()) {
            return values;
        }
        if (!node.is_array()) {
            throw HostJsonError("JSON: ожидается массив.");
        }
        for (const auto& item : node) {
            values.push_back(HostValue<T>::Read(item, options));
        }
        return values;
    }
};

// Maps from text, entries written in the map's order; a repeated key's last value stands, as the
// parser left it.
template <typename T, typename Less> struct HostValue<std::map<std::string, T, Less>> {
    static Orvane::Core::Json Write(const std::map<std::string, T, Less>& values)
    {
        Orvane::Core::Json object = Orvane::Core::Json::object();
        for (const auto& [key, value] : values) {
            object.emplace(key, HostValue<T>::Write(value));
        }
        return object;
    }
    static std::map<std::string, T, Less> Read(const Orvane::Core::Json& node, const HostJsonOptions& options)
        requires HostReadable<T>
    {
        std::map<std::string, T, Less> values;
        if (node.is_null()) {
            return values;
        }
        if (!node.is_object()) {
            throw HostJsonError("JSON: ожидается объект.");
        }
        for (const auto& [key, value] : node.items()) {
            values.insert_or_assign(key, HostValue<T>::Read(value, options));
        }
        return values;
    }
};

// A map kept in its own order, as pairs.
template <typename T> struct HostValue<std::vector<std::pair<std::string, T>>> {
    static Orvane::Core::Json Write(const std::vector<std::pair<std::string, T>>& values)
    {
        Orvane::Core::Json object = Orvane::Core::Json::object();
        for (const auto& [key, value] : values) {
            object[key] = HostValue<T>::Write(value);
        }
        return object;
    }
};

template <typename Record> class HostRecord {
public:
    using Json = Orvane::Core::Json;

    struct Member {
        std::string name;
        std::function<Json(const Record&)> write;
        // Empty for a computed member: recognised on reading, its value ignored.
        std::function<void(Record&, const Json&, const HostJsonOptions&)> read;
        // Empty: always written.
        std::function<bool(const Record&)> written;
    };

    explicit HostRecord(std::vector<Member> members) : members_(std::move(members)) {}

    // A member of a kind written only is, on reading, recognised and its value ignored.
    template <typename T> static Member Field(std::string name, T Record::*member)
    {
        Member field {std::move(name), [member](const Record& record) { return HostValue<T>::Write(record.*member); },
            {}, {}};
        if constexpr (HostReadable<T>) {
            field.read = [member](Record& record, const Json& node, const HostJsonOptions& options) {
                record.*member = HostValue<T>::Read(node, options);
            };
        }
        return field;
    }

    // A member written only when it holds true.
    static Member WrittenWhenTrue(std::string name, bool Record::*member)
    {
        Member field = Field(std::move(name), member);
        field.written = [member](const Record& record) { return record.*member; };
        return field;
    }

    static Member Computed(std::string name, std::function<Json(const Record&)> write)
    {
        return {std::move(name), std::move(write), {}, {}};
    }

    Json Write(const Record& record) const
    {
        Json object = Json::object();
        for (const Member& member : members_) {
            if (!member.written || member.written(record)) {
                object.emplace(member.name, member.write(record));
            }
        }
        return object;
    }

    // Members absent from the object keep the record's defaults.
    Record Read(const Json& object, const HostJsonOptions& options) const
    {
        if (!object.is_object()) {
            throw HostJsonError("JSON: ожидается объект.");
        }
        Record record {};
        for (const auto& [name, value] : object.items()) {
            const Member* member = Find(name);
            if (!member) {
                if (options.unknownMembersFail) {
                    throw HostJsonError("JSON: неизвестное поле " + name + ".");
                }
            } else if (member->read) {
                member->read(record, value, options);
            }
        }
        return record;
    }

private:
    const Member* Find(const std::string& name) const
    {
        for (const Member& member : members_) {
            if (member.name == name) {
                return &member;
            }
        }
        return nullptr;
    }

    std::vector<Member> members_;
};

// A record with a member table: null reads as a record of defaults (as none for an optional one).
template <typename Record> struct HostValue<Record, std::void_t<decltype(HostTable<Record>::Get())>> {
    static Orvane::Core::Json Write(const Record& record) { return HostTable<Record>::Get().Write(record); }
    static Record Read(const Orvane::Core::Json& node, const HostJsonOptions& options)
    {
        return node.is_null() ? Record {} : HostTable<Record>::Get().Read(node, options);
    }
};

}
