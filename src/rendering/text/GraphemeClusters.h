// A UTF-16 text split into grapheme clusters, the units that shaping and line breaking work in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Orvane::Rendering {

// Extended grapheme clusters as ICU segments them. The text must outlive the object.
class GraphemeClusters {
public:
    explicit GraphemeClusters(std::u16string_view text);

    std::size_t Count() const noexcept { return starts_.size(); }
    // UTF-16 offset of the cluster's first code unit, and of the code unit after its last.
    std::int32_t Start(std::size_t index) const { return starts_[index]; }
    std::int32_t End(std::size_t index) const;
    std::u16string_view Text(std::size_t index) const;
    // "\n", "\r\n" and "\r": the only clusters that end a line by themselves.
    bool IsHardBreak(std::size_t index) const;
    std::u16string_view Whole() const noexcept { return text_; }

private:
    std::u16string_view text_;
    std::vector<std::int32_t> starts_;
};

}
