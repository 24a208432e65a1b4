// What a caller hands to the print window, as far as its rules read it without Qt.
#pragma once

#include "core/json/Json.h"
#include "rendering/scene/model/Scene.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Tamsel {

// Made by the caller (the print screen, sheet printing), then only read. The window's own record
// adds the preview picture and the delivery, which are the window's types.
struct PrintWindowInput {
    // The label document: its "ziver" gives the label size, its "title" the window's title, its
    // "preferredPrinter" a preferred queue.
    Orvane::Core::Json Doc = Orvane::Core::Json::object();
    // One entry per label position of the run: the data row printed there (rows may repeat).
    std::vector<std::int32_t> ZiverRows;
    // The data rows selected in the print screen's side list.
    std::set<std::int32_t> SelectedRows;
    // A data row's name for the preview caption.
    std::function<std::string(std::int32_t row)> RowName;
    // Opened for an express print of the current label: no "selected" page choice.
    bool Express = false;
    // Opened for the sheets of a sheet composition: each position is a whole sheet, counted as one.
    bool Sheets = false;
    // The scene of one label (row, number) for laid-out page previews; empty: none.
    std::function<std::unique_ptr<::Tamsel::Scene>(std::int32_t row, std::int32_t number)> Scene;
    // The label document filled with one data row's values; empty: the input's Doc serves.
    std::function<Orvane::Core::Json(std::int32_t row)> Row;
    // Told whenever the run's arrangement (the flat plan of label positions) changes; may be empty.
    std::function<void(const std::vector<std::int32_t>& positions)> Arrange;
};

}
