// The note groups of a table source: marking codes of another product, empty values and repeated
// barcodes, in three passes over the rows.
#include "appcore/datapanel/DataNotes.h"

#include "appcore/codes/HonestCodeRules.h"
#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/datapanel/GtinColumn.h"
#include "appcore/datapanel/NoteInputs.h"
#include "core/document/DocumentFields.h"
#include "core/document/DocumentValues.h"
#include "core/text/Utf16.h"
#include "core/text/WhiteSpaceText.h"

#include <algorithm>
#include <array>

namespace Tamsel::PanelTexts {

namespace {

using Orvane::Core::DocumentFields;
using Orvane::Core::DocumentValues;
using Orvane::Core::Json;
using namespace NoteInputs;

// Turns a label and its table into note groups by preparing one SourceScan and running its passes
// over it. The constructor sorts the label's fillable values into those that carry marking codes
// and those that carry product barcodes, and collects the GTINs set on the marking-code fields.
// The passes are const and append to one shared vector, so the order in which SourceNoteGroups
// calls them is the order of the groups. A pass that finds nothing appends nothing. DuplicatePass
// also reads that vector, to see which columns it has already reported.
constexpr std::array<std::string_view, 9> ProductBarcodeKinds = {
    "ean13", "ean8", "upca", "gtin14", "interleaved2of5", "code128", "code128A", "code128B", "code128C"};

// Values of these kinds are read as marking codes by MismatchPass and left out of DuplicatePass.
bool CodeKind(std::string_view kind)
{
    return kind == "gs1DataMatrix" || kind == "dataMatrix";
}

// What every pass reads, prepared once.
class SourceScan {
public:
    SourceScan(const Json& document, const TableData& table, bool shop)
        : table_(table)
        , shop_(shop)
        , fillables_(Fillables(document))
        , entries_(ColumnEntries(document, table))
        , gtinColumn_(TableGtinIndex(table))
    {
        static constexpr std::array<std::string_view, 4> NameWords = {"наимен", "назван", "товар", "name"};
        nameColumn_ = NamedColumn(table, NameWords, {});
        const std::vector<std::string> columnTokens = ColumnTokens(document);
        // True when the value takes something from the table. A barcode with a constant value
        // prints the same on every row, so it cannot tell which product a row is and stays out of
        // both lists.
        const auto usesColumn = [&columnTokens](const std::string& value) {
            return std::any_of(columnTokens.begin(), columnTokens.end(), [&value](const std::string& token) { return Holds(value, token); });
        };
        for (const Fillable& fillable : fillables_) {
            if (CodeKind(fillable.Kind) && usesColumn(*fillable.Value)) {
                codeElements_.push_back(&fillable);
            }
            if (std::find(ProductBarcodeKinds.begin(), ProductBarcodeKinds.end(), fillable.Kind) != ProductBarcodeKinds.end()
                && usesColumn(*fillable.Value)) {
                productBarcodes_.push_back(&fillable);
            }
        }
        for (const Json& variable : DocumentFields::List(document)) {
            const std::string token = DocumentFields::Token(Member(variable, "name"));
            // A field counts only when its token occurs in some fillable value; one that is
            // defined but placed nowhere on the label adds no GTIN.
            if (DocumentFields::IsHonestSign(variable)
                && std::any_of(fillables_.begin(), fillables_.end(), [&token](const Fillable& fillable) { return Holds(*fillable.Value, token); })) {
                honestGtins_.emplace_back(Member(variable, "gtin"));
            }
        }
    }

    void MismatchPass(std::vector<DataNoteGroup>& groups) const
    {
        // Without a code on the label there is nothing to compare a row's product with.
        if (honestGtins_.empty() && codeElements_.empty()) {
            return;
        }
        DataNoteGroup group {.Kind = "mismatch",
            .Error = true,
            .Title = "Код «Честного знака» другого товара",
            .Explain = std::string("GTIN в коде не совпадает со штрихкодом товара. ")
                + (shop_ ? "Проверьте коды или штрихкод в кабинете магазина." : "Проверьте коды или штрихкод.")};
        // Each variant ends in a space because the cell's or barcode's own text is appended
        // straight after it.
        const std::string where = gtinColumn_ >= 0 ? "в столбце «" + table_.Columns()[static_cast<std::size_t>(gtinColumn_)] + "» "
            : shop_                                ? "на карточке "
                                                   : "на этикетке ";
        for (std::size_t row = 0; row < table_.Rows().size(); ++row) {
            std::string place;
            const std::optional<std::string> product = ProductOf(row, place);
            // A row whose product cannot be told is passed over, not reported as a mismatch.
            if (!product) {
                continue;
            }
            for (const std::string& code : CodeGtins(row)) {
                if (code != *product) {
                    group.Rows.push_back({RowLabel(row) + " — в коде " + code + ", " + where + place, static_cast<std::int32_t>(row)});
                    // One differing code is enough: a row gets at most one entry, naming the first
                    // code that does not match.
                    break;
                }
            }
        }
        if (group.Rows.empty()) {
            return;
        }
        // The group names the columns the product came from: the GTIN column alone, or every
        // column used by the product barcodes, each once and in order of first use.
        if (gtinColumn_ >= 0) {
            group.Columns.push_back(table_.Columns()[static_cast<std::size_t>(gtinColumn_)]);
        } else {
            for (const Fillable* barcode : productBarcodes_) {
                for (const std::string& column : UsedColumns(*barcode->Value)) {
                    if (std::find(group.Columns.begin(), group.Columns.end(), column) == group.Columns.end()) {
                        group.Columns.push_back(column);
                    }
                }
            }
        }
        groups.push_back(std::move(group));
    }

    void EmptyPass(std::vector<DataNoteGroup>& groups) const
    {
        for (const ColumnEntry& entry : entries_) {
            // A column matters only where a text has something besides its token. "Size: "
            // followed by the token would print a bare "Size:" for an empty cell, while a text
            // that is just the token, spaces aside, leaves nothing odd behind. The first such text
            // serves as the example in all the column's entries.
            const auto concerned = std::find_if(fillables_.begin(), fillables_.end(), [&entry](const Fillable& fillable) {
                return fillable.Kind == "text" && Holds(*fillable.Value, entry.Token) && WhiteSpaceText::Trim(*fillable.Value) != entry.Token;
            });
            if (concerned == fillables_.end()) {
                continue;
            }
            DataNoteGroup group {.Kind = "empty",
                .Error = false,
                .Title = "Нет значения «" + entry.Column + "»",
                .Explain = std::string("На этикетке останется текст без значения. ")
                    + (shop_ ? "Заполните поле в кабинете магазина." : "Заполните ячейки в таблице."),
                .Columns = {entry.Column}};
            for (std::size_t row = 0; row < table_.Rows().size(); ++row) {
                if (Cell(table_, row, entry.Index).empty()) {
                    group.Rows.push_back({RowLabel(row) + " — на этикетке «" + Shown(*concerned->Value, entries_, table_, row) + "»",
                        static_cast<std::int32_t>(row)});
                }
            }
            if (!group.Rows.empty()) {
                groups.push_back(std::move(group));
            }
        }
    }

    void DuplicatePass(std::vector<DataNoteGroup>& groups) const
    {
        for (const Fillable& fillable : fillables_) {
            // Equal texts are normal, so only barcodes are checked, and marking codes are not
            // among them.
            if (!DocumentValues::Barcode(fillable.Kind) || CodeKind(fillable.Kind)) {
                continue;
            }
            for (const std::string& column : UsedColumns(*fillable.Value)) {
                std::vector<NoteEntry> entries = DuplicateEntries(ColumnIndex(table_, column));
                // Two barcodes may use the same column. Each duplicate group holds exactly one
                // column, so comparing the first one is enough to keep the column from being
                // reported twice.
                const bool reported = std::any_of(groups.begin(), groups.end(), [&column](const DataNoteGroup& group) {
                    return group.Kind == "duplicate" && !group.Columns.empty() && group.Columns.front() == column;
                });
                if (entries.empty() || reported) {
                    continue;
                }
                // The entries come grouped by repeated value; sorting puts them in table order.
                // One value in rows 0 and 5 and another in rows 1 and 3 give 0, 5, 1, 3, which
                // becomes 0, 1, 3, 5.
                std::stable_sort(entries.begin(), entries.end(), [](const NoteEntry& a, const NoteEntry& b) { return a.Row < b.Row; });
                groups.push_back({.Kind = "duplicate",
                    .Error = false,
                    .Title = "Одинаковые штрихкоды",
                    .Explain = std::string("Один штрихкод стоит у разных товаров. ")
                        + (shop_ ? "Проверьте штрихкоды товаров в кабинете магазина." : "Проверьте штрихкоды в таблице."),
                    .Rows = std::move(entries),
                    .Columns = {column}});
            }
        }
    }

private:
    // Shop rows go by product name; a table source, a missing name column or an empty name falls
    // back to the row number.
    std::string RowLabel(std::size_t row) const
    {
        const std::string_view name = shop_ && nameColumn_ >= 0 ? Cell(table_, row, nameColumn_) : std::string_view();
        return name.empty() ? "Строка " + RowNumber(table_, row) : "«" + std::string(name) + "»";
    }

    std::vector<std::string> UsedColumns(const std::string& value) const
    {
        std::vector<std::string> columns;
        for (const ColumnEntry& entry : entries_) {
            if (Holds(value, entry.Token)) {
                columns.push_back(entry.Column);
            }
        }
        return columns;
    }

    // Gives the row's product GTIN and puts the text it was read from in place, so that the note
    // shows what the user can find in the table or on the label. With a GTIN column its cell alone
    // decides: when no GTIN can be read from it, the barcodes are not tried. Otherwise the first
    // product barcode whose filled value yields a GTIN wins.
    std::optional<std::string> ProductOf(std::size_t row, std::string& place) const
    {
        if (gtinColumn_ >= 0) {
            place = std::string(Cell(table_, row, gtinColumn_));
            return ProductGtin(place);
        }
        for (const Fillable* barcode : productBarcodes_) {
            const std::string shown = Shown(*barcode->Value, entries_, table_, row);
            if (std::optional<std::string> gtin = ProductGtin(shown)) {
                place = std::string(WhiteSpaceText::Trim(shown));
                return gtin;
            }
        }
        return std::nullopt;
    }

    // The fields' own GTINs (without a GTIN column), then the GTINs of the codes the row prints.
    std::vector<std::string> CodeGtins(std::size_t row) const
    {
        std::vector<std::string> gtins;
        const auto add = [&gtins](std::string gtin) {
            if (std::find(gtins.begin(), gtins.end(), gtin) == gtins.end()) {
                gtins.push_back(std::move(gtin));
            }
        };
        if (gtinColumn_ < 0) {
            for (const std::string& gtin : honestGtins_) {
                // Other lengths are dropped: an empty or 13-character GTIN would otherwise be
                // compared as text and could mark every row as a mismatch.
                if (Orvane::Core::Utf16::Length(gtin) == 14) {
                    add(gtin);
                }
            }
        }
        for (const Fillable* code : codeElements_) {
            const HonestCodeRules::Parsed parsed
                = HonestCodeRules::Parse(HonestCodeStore::CodeLine(Shown(*code->Value, entries_, table_, row)), false);
            // A value that does not parse as a marking code adds no GTIN, so it cannot cause a
            // mismatch by itself.
            if (parsed.Ok()) {
                add(parsed.Value().Gtin);
            }
        }
        return gtins;
    }

    // Makes one entry for each row of each repeated value, so both sides of a pair are listed and
    // each refers to the other.
    std::vector<NoteEntry> DuplicateEntries(std::int32_t column) const
    {
        std::vector<NoteEntry> entries;
        for (const RepeatedValue& repeated : Repeats(table_, column)) {
            for (const std::int32_t row : repeated.Rows) {
                // The first five others are all Listed names; the rest are only counted.
                std::vector<std::string> others;
                for (std::size_t i = 0; i < repeated.Rows.size() && others.size() < 5; ++i) {
                    const std::size_t other = static_cast<std::size_t>(repeated.Rows[i]);
                    if (repeated.Rows[i] != row) {
                        others.push_back(shop_ ? RowLabel(other) : RowNumber(table_, other));
                    }
                }
                // Counts all the other rows, not just those named: a value in 8 rows gives five
                // names and a count of 7. The count also picks the singular or plural wording.
                const std::size_t count = repeated.Rows.size() - 1;
                const std::string reference = shop_ ? "как у " + ListedOf(others, count)
                                                    : (count == 1 ? "как в строке " : "как в строках ") + ListedOf(others, count);
                entries.push_back({RowLabel(static_cast<std::size_t>(row)) + " — штрихкод " + std::string(repeated.Value) + ", " + reference, row});
            }
        }
        return entries;
    }

    // Held by reference, so the table must outlive the scan.
    const TableData& table_;
    bool shop_;
    std::vector<Fillable> fillables_;
    std::vector<ColumnEntry> entries_;
    // Negative when the table has no such column; the product is then read from productBarcodes_.
    std::int32_t gtinColumn_;
    std::int32_t nameColumn_ = -1;
    // These pointers lead into fillables_, which must not change once the constructor has filled
    // the lists.
    std::vector<const Fillable*> codeElements_;
    std::vector<const Fillable*> productBarcodes_;
    // The GTINs of the marking-code fields the label shows, in field order.
    std::vector<std::string> honestGtins_;
};

}

std::vector<DataNoteGroup> SourceNoteGroups(const Json& document, const TableData& table, bool shop)
{
    std::vector<DataNoteGroup> groups;
    // Leaves before the scan is prepared, since no pass could find anything.
    if (!NoteInputs::HasElements(document) || table.Rows().empty()) {
        return groups;
    }
    const SourceScan scan(document, table, shop);
    scan.MismatchPass(groups);
    scan.EmptyPass(groups);
    scan.DuplicatePass(groups);
    return groups;
}

}
