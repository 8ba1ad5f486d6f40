#pragma once
// Keeps a small secret (the remembered password) encrypted under a per-install key file that only the
// user can read. The sealed text is what gets stored; it never contains the secret.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class Secrets {
public:
    static constexpr const char* kKeyFileName = "secret.key";

    // The key file lives in `folder` (created on first use with mode 0600).
    explicit Secrets(std::filesystem::path folder);

    // Base64 text of a fresh nonce and the encrypted secret; empty when no key could be had.
    std::string Seal(std::string_view secret) const;
    // The secret, or nullopt ("no secret") for an empty, damaged or foreign sealed text or a wrong key.
    std::optional<std::string> Open(std::string_view sealed) const;

    const std::filesystem::path& KeyFile() const { return _keyFile; }

private:
    bool LoadKey(unsigned char* key) const;
    std::filesystem::path _keyFile;
};
