// The schematic picture of a template: a thermal label in its shape with a sketched barcode, or an
// office sheet format with its grid of label cells.
#pragma once

#include "core/json/Json.h"
#include "toolkit/kit/DropShadow.h"

#include <QBrush>
#include <QPainter>
#include <QWidget>

#include <optional>
#include <string>
#include <string_view>

namespace Tamsel {

class TemplateDiagram : public QWidget {
    Q_OBJECT

public:
    // Reads the dark look's colour file on the first construction (TemplateSourceColors::Dark).
    explicit TemplateDiagram(QWidget* parent = nullptr);

    // A sheet format (a member "sheet" that is an object) or a label template ("document"."ziver");
    // none draws nothing. The diagram keeps its own copy.
    void SetSource(std::optional<Orvane::Core::Json> source);
    const std::optional<Orvane::Core::Json>& Source() const noexcept { return source_; }

    // "Dark", "Gray", or any other text for the light look.
    void SetTheme(std::string theme);
    const std::string& Theme() const noexcept { return theme_; }

    // The unit written after the page sizes, and how many millimetres one such unit holds.
    void SetUnitCaption(std::string caption);
    const std::string& UnitCaption() const noexcept { return unitCaption_; }
    void SetUnitMillimetres(double millimetres);
    double UnitMillimetres() const noexcept { return unitMillimetres_; }

    // The thumbnail look: tight padding and no barcode sketch.
    void SetCompact(bool compact);
    bool Compact() const noexcept { return compact_; }

    // The sheet preview look: size captions and solid cell outlines.
    void SetDetailed(bool detailed);
    bool Detailed() const noexcept { return detailed_; }

    // The label outline, or the sheet's cells, in the error colour. Setting the current value again
    // does not repaint.
    void SetInvalid(bool invalid);
    bool Invalid() const noexcept { return invalid_; }

    // Draws the diagram into the control's bounds. All of the source's numbers are read before
    // anything is drawn, so a source that lacks one (TamselError INVALID_NUMBER) draws nothing.
    void Render(QPainter& painter) const;

    // The brush of a colour name ("invalid", "sheetGrid", "sheetBorder", "thermalBorder") in the
    // current theme; any other name has the border colour.
    QBrush Color(std::string_view name) const;
    // The paper's shadow, which differs between sheets and labels.
    DropShadow Shadow(bool forSheet) const;
    // The caption of a page size: the value in units, as "0.##" writes it in the current culture,
    // a space and the unit caption.
    std::string Size(double millimetres) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void RenderSheet(QPainter& painter, const Orvane::Core::Json& sheet) const;
    void RenderLabel(QPainter& painter, const Orvane::Core::Json& ziver) const;
    void DrawSizeCaptions(QPainter& painter, const QRectF& paper, double width, double height) const;

    std::optional<Orvane::Core::Json> source_;
    std::string theme_ = "Dark";
    std::string unitCaption_ = "мм";
    double unitMillimetres_ = 1;
    bool compact_ = false;
    bool detailed_ = false;
    bool invalid_ = false;
};

}
