// An Ed25519 key pair made for one test run, in the place of the vendor's signing key.
#pragma once

#include <span>
#include <string>
#include <string_view>

class TestSigningKey {
public:
    // A new random key pair.
    TestSigningKey();
    TestSigningKey(const TestSigningKey&) = delete;
    TestSigningKey& operator=(const TestSigningKey&) = delete;
    ~TestSigningKey();

    // The 32-byte public key in Base64 (44 characters), as the program keeps the vendor's.
    std::string PublicKey() const;
    // The 64-byte detached signature of the bytes, in Base64.
    std::string Sign(std::span<const unsigned char> bytes) const;
    std::string Sign(std::string_view text) const;

private:
    void* key_; // EVP_PKEY
};
