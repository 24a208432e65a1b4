// The compact JSON writer of digested scene rows: one fixed writer per row type, text only.
#pragma once

#include "barcode/BarcodeRecord.h"
#include "barcode/VectorRect.h"
#include "core/digests/Sha256.h"
#include "rendering/scene/digest/SceneBody.h"
#include "rendering/scene/model/GlyphRecord.h"
#include "rendering/scene/model/ScenePath.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Orvane::Rendering {

// No whitespace; members in declaration order under their own names; absent values as null.
// Floating members in their shortest round-trip form at their own precision. Texts come out as
// pure ASCII: the backslash and \b \t \n \f \r as short escapes, " & ' + < > ` and everything
// outside printable ASCII as \uXXXX of their UTF-16 code units.
class RenderingJson {
public:
    template <class Row>
    static std::string Text(const Row& row)
    {
        RenderingJson writer(nullptr);
        writer.Write(row);
        return std::move(writer.text_);
    }

    // The hash of the row's text, fed to SHA-256 in pieces rather than built whole.
    template <class Row>
    static std::string Digest(const Row& row)
    {
        Core::Sha256 hasher;
        RenderingJson writer(&hasher);
        writer.Write(row);
        writer.Flush();
        return hasher.Final();
    }

    void Write(const SceneBody& body);
    void Write(const TextStyleRow& row);
    void Write(const std::vector<TextStyleRow>& rows);
    void Write(const ImageRow& row);
    void Write(const std::vector<ImageRow>& rows);
    void Write(const A4PageBody& body);
    void Write(const Tamsel::ScenePath& path);
    void Write(const Tamsel::ScenePathList& paths);
    void Write(const Tamsel::GlyphRecord& glyph);
    void Write(const Tamsel::GlyphRecordList& glyphs);
    void Write(const Tamsel::BarcodeRecord& code);
    void Write(const Tamsel::BarcodeRecordList& codes);
    void Write(const Tamsel::VectorRect& rect);
    void Write(const Tamsel::VectorRectList& rects);
    void Write(const std::vector<std::string>& texts);
    void Write(bool value);
    void Write(double value);
    void Write(float value);
    void Write(std::int32_t value);
    void Write(std::uint32_t value);
    void Write(std::string_view text);
    void Write(const std::string& text) { Write(std::string_view(text)); }
    void Write(const char* text) { Write(std::string_view(text)); }
    void Write(const Tamsel::ScenePathData& data);
    void Write(const std::optional<std::string>& text);

private:
    explicit RenderingJson(Core::Sha256* hasher);

    // The row's members as listed in RenderingRows, between braces.
    template <class Row>
    void Object(const Row& row);
    template <class Item>
    void List(const std::vector<Item>& items);
    template <class Item>
    void SharedList(const std::shared_ptr<const std::vector<Item>>& items);
    // Hands the text to the hasher once enough of it has piled up.
    void Pace();
    void Flush();

    std::string text_;
    Core::Sha256* hasher_;
};

}
