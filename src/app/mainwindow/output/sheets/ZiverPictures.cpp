// Filling the empty label pictures of a composition file.
#include "mainwindow/output/sheets/ZiverPictures.h"

#include "appcore/scenes/FilePicture.h"
#include "appcore/scenes/SceneBuilder.h"
#include "core/json/CautiousJson.h"
#include "core/json/Json.h"
#include "core/json/StrictJson.h"

#include <map>
#include <memory>
#include <optional>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

// Lives for one call: it changes the parsed tree in place and keeps the pictures drawn so far, so
// equal labels anywhere in the file share one drawing.
class PictureFiller {
public:
    explicit PictureFiller(TextShaper* shaper) : shaper_(shaper) { }

    void Walk(Json& node, int depth)
    {
        // Arrays count as levels too: with the root at 0, an object in an array under a root key
        // stands at 2. Level 8 is still handled, 9 is not.
        if (depth > ZiverPictures::Depth) {
            return;
        }
        if (node.is_object()) {
            // Filled before its children are walked, so the picture is drawn from the document as
            // it was read, not with nested pictures already put in.
            Fill(node);
            for (auto& [key, value] : node.items()) {
                Walk(value, depth + 1);
            }
        } else if (node.is_array()) {
            for (Json& value : node) {
                Walk(value, depth + 1);
            }
        }
    }

private:
    void Fill(Json& object)
    {
        const auto document = object.find("document");
        const auto picture = object.find("previewPNGBase64");
        if (document == object.end() || !document->is_object() || picture == object.end() || !picture->is_string()
            || !picture->get_ref<const std::string&>().empty()) {
            return;
        }
        if (const std::optional<std::string> drawn = PictureOf(*document)) {
            *picture = *drawn;
        }
    }

    // Equal documents, as copies of one label on a sheet are, are drawn once.
    std::optional<std::string> PictureOf(const Json& document)
    {
        const std::string text = Orvane::Core::CautiousJson::Compact(document);
        const auto known = pictures_.find(text);
        if (known != pictures_.end()) {
            return known->second;
        }
        std::optional<std::string> picture;
        try {
            const std::unique_ptr<Scene> scene = SceneBuilder::Build(std::make_shared<const Json>(document), shaper_);
            picture = FilePicture::Base64(*scene);
        } catch (...) {
            // A label that cannot be drawn goes without a picture, as a file saved without one.
        }
        // A failure is kept as well, so further copies of a label that cannot be drawn are not
        // tried again.
        pictures_.emplace(text, picture);
        return picture;
    }

    TextShaper* shaper_;
    std::map<std::string, std::optional<std::string>, std::less<>> pictures_;
};

}

std::string ZiverPictures::WithZiverPictures(std::string_view bytes, TextShaper* shaper)
{
    try {
        Json root = Orvane::Core::StrictJson::ParseComposition(bytes);
        if (!root.is_object()) {
            return std::string(bytes);
        }
        PictureFiller(shaper).Walk(root, 0);
        // The text is written anew even when nothing was filled, so spacing may differ from the
        // input.
        return Orvane::Core::CautiousJson::Compact(root);
    } catch (...) {
        // Only the parsed copy was changed, so a half-finished walk leaves no trace.
        return std::string(bytes);
    }
}

}
