// The appearance records written through the host JSON contract and read back by their strict readers.
#include "appearance/styles/AppearanceJson.h"
#include "core/json/Json.h"
#include "core/json/JsonWriter.h"

#include <gtest/gtest.h>

#include <string>

// Named, not anonymous: the app's tests are compiled in batches.
namespace AppearanceJsonTest {

using namespace Tamsel;
using Orvane::Core::Json;
using Orvane::Core::JsonWriter;

TEST(AppearanceJson, PaintValuesAndProfilesAreWrittenThroughTheContract)
{
    const PaintValue red = PaintValue::Color({1, 0, 0, 0.5});
    // Display is taken from the value itself and escaped by the writer, so this pins the key order
    // and the explicit nulls for unused kinds, not the wording of Display.
    EXPECT_EQ(red.JsonText(), R"({"Rgba":[1,0,0,0.5],"Number":null,"Text":null,"Flag":null,"Display":)"
            + JsonWriter::Write(Json(red.Display())) + "}");
    EXPECT_EQ(PaintValue::FromJson(Json::parse(red.JsonText())), red);
    EXPECT_EQ(PaintValue::Str("Шрифт <b>").JsonText(),
        R"({"Rgba":null,"Number":null,"Text":"\u0428\u0440\u0438\u0444\u0442 \u003Cb\u003E","Flag":null,)"
        R"("Display":"\u0428\u0440\u0438\u0444\u0442 \u003Cb\u003E"})");

    InterfaceProfile profile;
    profile.Membership["редактор"] = "0123456789abcdef0123456789abcdef";
    profile.Values["Dark|editor.panel|backing|normal|color"] = red;
    const std::string text = JsonWriter::Write(AppearanceJson::Write(profile));
    // Just the two ends of the text are compared, so the palette, the rest of the locator colour
    // and the values are covered by the reading below.
    EXPECT_TRUE(text.starts_with(R"({"Schema":1,"SavedColors":[],"LocatorEnabled":true,"LocatorColor":{"Rgba":[0,)"));
    EXPECT_TRUE(text.ends_with(
        R"("Groups":{},"Membership":{"\u0440\u0435\u0434\u0430\u043A\u0442\u043E\u0440":"0123456789abcdef0123456789abcdef"}})"));
    // The escaped membership key must come back as the original Cyrillic.
    const InterfaceProfile back = AppearanceJson::ReadProfile(Json::parse(text));
    EXPECT_EQ(back.Membership, profile.Membership);
    EXPECT_EQ(back.Values, profile.Values);
    EXPECT_EQ(back.LocatorColor, profile.LocatorColor);
}

}
