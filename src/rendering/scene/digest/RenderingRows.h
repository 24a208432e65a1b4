// The members of every digested row, once, in writing order: the compact writer and the comparison
// of rows by their text both walk these tables, so the two cannot drift apart.
#pragma once

#include "barcode/BarcodeRecord.h"
#include "barcode/VectorRect.h"
#include "rendering/scene/model/GlyphRecord.h"
#include "rendering/scene/digest/SceneBody.h"
#include "rendering/scene/model/ScenePath.h"

#include <concepts>

namespace Orvane::Rendering::RenderingRows {

// Calls visit(name, member of each row...) for every member in order. `name` is the member's JSON
// name with its quotes and colon, and the separator before it. Given one row, it writes; given two,
// it compares member by member.
template <class Visit, std::same_as<SceneBody>... Rows>
void ForEachMember(Visit&& visit, const Rows&... rows)
{
    // The first name carries no comma and each later one brings its own, so the writer joins
    // members without tracking position. A member placed ahead of this one has to take over the
    // form without the comma.
    visit("\"wp\":", rows.wp...);
    visit(",\"hp\":", rows.hp...);
    visit(",\"clipSvg\":", rows.clipSvg...);
    visit(",\"TextStyles\":", rows.TextStyles...);
    // This list and the next two are shared pointers: the writer tells null from an empty list,
    // and the comparison skips the items when both bodies hold the same pointer.
    visit(",\"Paths\":", rows.Paths...);
    visit(",\"Glyphs\":", rows.Glyphs...);
    visit(",\"Codes\":", rows.Codes...);
    visit(",\"Images\":", rows.Images...);
    // Position counts here: ["a","b"] and ["b","a"] are different texts, so the same elements in
    // another order give another digest.
    visit(",\"Order\":", rows.Order...);
}

// The exact row type picks the table, so the overloads never compete. An Id of t1, a Size of 12
// and empty Family and Face come out as {"Id":"t1","Size":12,"Family":"","Face":""}, the braces
// being added by RenderingJson::Object. Renaming, adding or moving a member changes that text and
// so the digest.
template <class Visit, std::same_as<TextStyleRow>... Rows>
void ForEachMember(Visit&& visit, const Rows&... rows)
{
    visit("\"Id\":", rows.Id...);
    visit(",\"Size\":", rows.Size...);
    visit(",\"Family\":", rows.Family...);
    visit(",\"Face\":", rows.Face...);
}

template <class Visit, std::same_as<ImageRow>... Rows>
void ForEachMember(Visit&& visit, const Rows&... rows)
{
    visit("\"ElementId\":", rows.ElementId...);
    // The picture itself is not written; the hash taken from its asset stands for it in the text.
    visit(",\"Hash\":", rows.Hash...);
    visit(",\"X\":", rows.X...);
    visit(",\"Y\":", rows.Y...);
    visit(",\"W\":", rows.W...);
    visit(",\"H\":", rows.H...);
    visit(",\"Angle\":", rows.Angle...);
    visit(",\"Hidden\":", rows.Hidden...);
}

template <class Visit, std::same_as<A4PageBody>... Rows>
void ForEachMember(Visit&& visit, const Rows&... rows)
{
    // SceneBody's table does not lead here, so FiniteRows::Require never visits these members; a
    // floating one that is not finite is refused when the text is written.
    visit("\"sourceScene\":", rows.sourceScene...);
    visit(",\"widthMM\":", rows.widthMM...);
    visit(",\"heightMM\":", rows.heightMM...);
    visit(",\"xMM\":", rows.xMM...);
    visit(",\"yMM\":", rows.yMM...);
    visit(",\"scale\":", rows.scale...);
}

template <class Visit, std::same_as<Tamsel::ScenePath>... Rows>
void ForEachMember(Visit&& visit, const Rows&... rows)
{
    visit("\"ElementId\":", rows.ElementId...);
    visit(",\"Kind\":", rows.Kind...);
    visit(",\"Svg\":", rows.Svg...);
    visit(",\"StrokeWidth\":", rows.StrokeWidth...);
    visit(",\"Color\":", rows.Color...);
    visit(",\"EvenOdd\":", rows.EvenOdd...);
}

template <class Visit, std::same_as<Tamsel::GlyphRecord>... Rows>
void ForEachMember(Visit&& visit, const Rows&... rows)
{
    visit("\"FontHash\":", rows.FontHash...);
    visit(",\"Glyph\":", rows.Glyph...);
    visit(",\"Cluster\":", rows.Cluster...);
    visit(",\"X\":", rows.X...);
    visit(",\"Y\":", rows.Y...);
    visit(",\"AdvanceX\":", rows.AdvanceX...);
    visit(",\"AdvanceY\":", rows.AdvanceY...);
    visit(",\"OffsetX\":", rows.OffsetX...);
    visit(",\"OffsetY\":", rows.OffsetY...);
    visit(",\"Script\":", rows.Script...);
    visit(",\"Language\":", rows.Language...);
    visit(",\"Features\":", rows.Features...);
    visit(",\"FaceIndex\":", rows.FaceIndex...);
}

template <class Visit, std::same_as<Tamsel::BarcodeRecord>... Rows>
void ForEachMember(Visit&& visit, const Rows&... rows)
{
    // These are accessor calls, and a value returned as a temporary lives only until visit
    // returns, so a visitor must not keep references to what it is handed.
    visit("\"Kind\":", rows.Kind()...);
    visit(",\"Payload\":", rows.Payload()...);
    visit(",\"Symbology\":", rows.Symbology()...);
    visit(",\"InputMode\":", rows.InputMode()...);
    visit(",\"Option1\":", rows.Option1()...);
    visit(",\"Option2\":", rows.Option2()...);
    visit(",\"Option3\":", rows.Option3()...);
    visit(",\"OutputOptions\":", rows.OutputOptions()...);
    visit(",\"Status\":", rows.Status()...);
    visit(",\"Rows\":", rows.Rows()...);
    visit(",\"Modules\":", rows.Modules()...);
    visit(",\"EngineWidth\":", rows.EngineWidth()...);
    visit(",\"EngineHeight\":", rows.EngineHeight()...);
    visit(",\"ModuleMM\":", rows.ModuleMM()...);
    // Each rectangle in the list walks the VectorRect table below, so its members are written,
    // compared and checked for finite values one by one.
    visit(",\"Rects\":", rows.Rects()...);
    visit(",\"Caption\":", rows.Caption()...);
    visit(",\"SymbolHeight\":", rows.SymbolHeight()...);
}

template <class Visit, std::same_as<Tamsel::VectorRect>... Rows>
void ForEachMember(Visit&& visit, const Rows&... rows)
{
    visit("\"X\":", rows.X()...);
    visit(",\"Y\":", rows.Y()...);
    visit(",\"W\":", rows.W()...);
    visit(",\"H\":", rows.H()...);
}

}
