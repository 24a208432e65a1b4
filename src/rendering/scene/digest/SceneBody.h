// The rows whose compact text is digested into a scene's digest.
#pragma once

#include "barcode/BarcodeRecord.h"
#include "core/json/JsonFwd.h"
#include "rendering/scene/model/GlyphRecord.h"
#include "rendering/scene/model/Scene.h"
#include "rendering/scene/model/ScenePath.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Orvane::Rendering {

// Members are named as they are written and declared in the order they are written.

// The font request of one text element.
struct TextStyleRow {
    std::string Id;
    double Size = 0;
    std::string Family;
    std::string Face;
};

// One picture of the scene by its asset's hash; clipping and mirroring belong to page scenes only.
struct ImageRow {
    std::string ElementId;
    std::string Hash;
    float X = 0;
    float Y = 0;
    float W = 0;
    float H = 0;
    float Angle = 0;
    bool Hidden = false;
};

// Everything a label scene shows, plus the document's element order.
struct SceneBody {
    double wp = 0;
    double hp = 0;
    std::optional<std::string> clipSvg;
    std::vector<TextStyleRow> TextStyles;
    Tamsel::ScenePathList Paths;
    Tamsel::GlyphRecordList Glyphs;
    Tamsel::BarcodeRecordList Codes;
    std::vector<ImageRow> Images;
    // The ids of the document's "elements" in document order, not the scene's drawing order.
    std::vector<std::string> Order;

    // The body of a label scene whose lists are complete; missing lists count as empty ones.
    // Element members fail with the typed-read errors ("id", "fontFamily" and "fontName" texts when
    // present, "fontSizePt" a number); a document without an "elements" array or an image without
    // a picture is a caller's fault (invalid argument).
    static SceneBody Build(const Core::Json& document, const Tamsel::Scene::Content& content);
};

// A label placed on an A4 page.
struct A4PageBody {
    std::string sourceScene;
    std::int32_t widthMM = 0;
    std::int32_t heightMM = 0;
    std::int32_t xMM = 0;
    std::int32_t yMM = 0;
    std::int32_t scale = 0;
};

}
