// The data cards of the inspector: for the one selected text or barcode, its "Данные" row and a
// card with where its data comes from, the value it would print for the current row and, for a
// barcode, whether that value encodes. Rebuilt only when what they show changed.
#pragma once

#include "appcore/datapanel/CardCodes.h"
#include "appcore/datapanel/DataCard.h"
#include "core/document/DocumentFields.h"
#include "data/TableData.h"
#include "datapanel/cards/CardView.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class Binding;
class LabelSources;
class LabelTables;
class ShellServices;
class SourceCards;

// UI thread only; everything given outlives it.
class DataCards {
public:
    struct Panel {
        // The data panel brought up to date (its row status and row scene follow the row).
        std::function<void()> RefreshDataPanel;
        // The time the field samples show, and a date, time, counter or best-before field's line.
        std::function<Orvane::Core::DocumentFields::Time()> SampleNow;
        std::function<std::string(const Orvane::Core::Json& field)> FieldSummary;
    };

    DataCards(ShellServices& services, LabelTables& tables, LabelSources& sources, SourceCards& cards, Binding& binding,
        const CardCodes* codes, Panel panel);

    // The two card panels, hidden: the text one first in the text section's rows, the barcode one
    // second in the barcode section's (first when it has none). Once.
    void BuildDataCards(QWidget& textRows, QWidget& barcodeRows);
    // Rebuilds both panels when the signature of what they show changed.
    void RefreshDataCards();
    // The next refresh rebuilds.
    void Changed() { signature_.clear(); }

    QWidget* TextPanel() const noexcept { return textPanel_; }
    QWidget* BarcodePanel() const noexcept { return barcodePanel_; }
    const std::string& Signature() const noexcept { return signature_; }

private:
    std::optional<PanelTexts::DataCard> BuildCard(const Orvane::Core::DocumentFields::DocumentPtr& document,
        const Orvane::Core::Json& object, const std::string& slot, const std::optional<Orvane::Core::Json>& source,
        const std::optional<TableData>& table, std::int32_t row, const std::vector<Orvane::Core::Json>& entries);
    // The row stepper's text of the card; none without a stepper.
    static std::optional<QString> Caption(
        const PanelTexts::DataCard& card, const std::optional<TableData>& table, std::int32_t row);
    // The row shown moved by the step, wrapping at both ends.
    void Step(const std::string& documentId, std::int32_t step);

    ShellServices& services_;
    LabelTables& tables_;
    LabelSources& sources_;
    SourceCards& cards_;
    Binding& binding_;
    const CardCodes* codes_;
    Panel panel_;
    QPointer<QWidget> textPanel_;
    QPointer<QWidget> barcodePanel_;
    std::string signature_;
    // The signature but for the row.
    std::string cardKey_;
    std::unique_ptr<CardView> card_;
    // The row the card shows and the table's row count.
    std::int32_t row_ = 0;
    std::int32_t count_ = 0;
};

}
