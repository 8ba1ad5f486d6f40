/*
 * Encrypts a small secret with libsodium's secretbox and encodes it as base64 text, and reverses
 * that. Seal and Open both get their key from LoadKey, which reads the key file or creates it on
 * first need. The sealed text carries its own nonce, so the key file is all that Open needs
 * besides the text. Losing or replacing that file makes earlier sealed texts unreadable.
 */
#include "platform/services/secrets.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/services/service_log.h"

namespace {

constexpr std::size_t kKeySize = crypto_secretbox_KEYBYTES;

// Succeeds only when the file holds exactly `size` bytes. A read may return fewer bytes than
// asked, hence the loop; end of file before `size` is a failure.
bool ReadAll(int fd, unsigned char* out, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        ssize_t n = ::read(fd, out + got, size - got);
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    unsigned char extra;
    return ::read(fd, &extra, 1) == 0;  // a longer file is not ours
}

// Loops because one write may accept only part of the data.
bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool SodiumReady() {
    // sodium_init returns 0 the first time, 1 if already done and -1 on failure; the static keeps
    // the answer for later calls.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

}  // namespace

Secrets::Secrets(std::filesystem::path folder) : _keyFile(std::move(folder) / kKeyFileName) {}

// Fills `key` with kKeySize bytes or returns false. An existing file of the wrong length is
// reported and left in place, not replaced by a new key.
bool Secrets::LoadKey(unsigned char* key) const {
    if (!SodiumReady()) return false;
    int fd = ::open(_keyFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
        bool ok = ReadAll(fd, key, kKeySize);
        struct stat st {};
        // Tighten a key file that others could read; its contents stay valid.
        if (ok && ::fstat(fd, &st) == 0 && (st.st_mode & 077) != 0) ::fchmod(fd, 0600);
        ::close(fd);
        if (!ok)
            ServiceLog(ServiceLogLevel::kWarning, "Secrets: key file " + _keyFile.string() + " is damaged");
        return ok;
    }
    std::error_code ec;
    std::filesystem::create_directories(_keyFile.parent_path(), ec);
    // O_EXCL makes creation fail if the file already exists, so a key that could not be opened
    // above is not overwritten.
    fd = ::open(_keyFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        ServiceLog(ServiceLogLevel::kError, "Secrets: cannot create key file " + _keyFile.string());
        return false;
    }
    crypto_secretbox_keygen(key);
    // The key reaches the disk before it is used; otherwise a crash could leave stored text sealed
    // under a lost key.
    bool ok = WriteAll(fd, key, kKeySize) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) {
        // A partly written file would be read as damaged on every later call.
        std::filesystem::remove(_keyFile, ec);
        ServiceLog(ServiceLogLevel::kError, "Secrets: cannot write key file " + _keyFile.string());
    }
    return ok;
}

std::string Secrets::Seal(std::string_view secret) const {
    unsigned char key[kKeySize];
    if (!LoadKey(key)) return {};
    // Layout: nonce (24 bytes), then authentication tag (16), then the encrypted bytes. An 8-byte
    // secret makes a 48-byte box and 64 base64 characters.
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + secret.size());
    unsigned char* nonce = box.data();
    // A nonce must not repeat under the same key, so each call draws a new one; sealing the same
    // secret twice gives different texts.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(secret.data()), secret.size(), nonce, key);
    sodium_memzero(key, sizeof key);
    std::string text(sodium_base64_encoded_len(box.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), box.data(), box.size(), sodium_base64_VARIANT_ORIGINAL);
    text.resize(text.size() - 1);  // the terminator
    return text;
}

std::optional<std::string> Secrets::Open(std::string_view sealed) const {
    if (sealed.empty()) return std::nullopt;
    // Decoded base64 is shorter than its text, so the text's length is room enough.
    std::vector<unsigned char> box(sealed.size());
    std::size_t size = 0;
    if (sodium_base642bin(box.data(), box.size(), sealed.data(), sealed.size(), nullptr, &size, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        size < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
        return std::nullopt;
    }
    unsigned char key[kKeySize];
    if (!LoadKey(key)) return std::nullopt;
    std::string secret(size - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(secret.data()),
                                        box.data() + crypto_secretbox_NONCEBYTES,
                                        size - crypto_secretbox_NONCEBYTES, box.data(), key);
    sodium_memzero(key, sizeof key);
    // The tag did not match: the text was altered or sealed under another key.
    if (rc != 0) return std::nullopt;
    return secret;
}
