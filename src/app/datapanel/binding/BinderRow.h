// The inspector's "Данные" row of a selected text or barcode: one chip per field it shows, each
// with a button that takes the field off this object, and "+" for the bind menu.
#pragma once

#include "core/json/Json.h"
#include "data/TableData.h"

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class UButton;
class UiContext;

struct BinderInput {
    const Orvane::Core::Json& Object;
    // "text" or "barcodeValue".
    std::string Slot;
    // The label's fields the object shows, in the order of "variables".
    const std::vector<Orvane::Core::Json>& Fields;
    // The label's joined table, none without one; the chosen source's icon, "" without a source.
    const TableData* Table = nullptr;
    std::string SourceIcon;
    // Typing on the label runs: "+" then leaves the focus where it is.
    bool Typing = false;
    // A chip's × (the object's id, the field's id) and "+" (the button as the menu's anchor).
    std::function<void(const std::string& objectId, const std::string& fieldId)> Remove;
    std::function<void(UButton& add)> Add;
};

// A column field whose column the table lacks, or any column field without a table.
bool ChipMissing(const Orvane::Core::Json& field, const TableData* table);

// The "Данные" property row, made without a parent.
QWidget* Binder(UiContext& context, const BinderInput& input);

}
