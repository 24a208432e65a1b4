// Incremental SHA-256 for texts too large to build whole before hashing.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace Orvane::Core {

// Feeding the bytes in pieces gives the same digest as hashing them at once.
class Sha256 {
public:
    Sha256();
    ~Sha256();

    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void Update(std::span<const unsigned char> bytes);
    void Update(std::string_view bytes);
    // 64 lower-case hexadecimal digits; the hasher starts over afterwards.
    std::string Final();

private:
    struct ContextDeleter {
        void operator()(evp_md_ctx_st* context) const noexcept;
    };

    void Start();

    std::unique_ptr<evp_md_ctx_st, ContextDeleter> context_;
};

}
