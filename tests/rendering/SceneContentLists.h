// Item lists built by hand for scene content, which holds its paths, glyphs and codes as shared, immutable lists.
#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace SceneContentLists {

template <class Item>
std::shared_ptr<const std::vector<Item>> ListOf(std::vector<Item> items)
{
    return std::make_shared<const std::vector<Item>>(std::move(items));
}

}
