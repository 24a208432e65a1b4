// Labels with fields for the tests of fields made while a text is edited on the label.
#pragma once

#include "appcore/fields/FieldMaking.h"
#include "core/json/Json.h"

#include <string>
#include <vector>

namespace FieldsTesting {

using Orvane::Core::Json;

// A label with the fields and one text element "t1" that shows "{a}".
inline Json LabelWith(std::vector<Json> fields)
{
    Json text = {{"id", "t1"}, {"kind", "text"}, {"text", "{a}"}};
    Json label = {{"elements", Json::array()}};
    label["elements"].push_back(std::move(text));
    if (!fields.empty()) {
        label["variables"] = Json::array();
        for (Json& field : fields) {
            label["variables"].push_back(std::move(field));
        }
    }
    return label;
}

// A field of the column, named as given.
inline Json ColumnNamed(const std::string& name, const std::string& column)
{
    Json field = Tamsel::FieldMaking::NewField("column", name);
    field["column"] = column;
    return field;
}

}
