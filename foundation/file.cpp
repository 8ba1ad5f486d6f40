/*
 * Turns records into a flat byte buffer with a cursor and back. Writers add fields through Append
 * and readers fetch them through Take; fields carry no type mark, so the reading order must match
 * the writing order. Close turns the written bytes into stored text or a raw file, and the
 * constructor reverses that for reading. Records kept in preferences are also listed in an index
 * string per tag, which the dump and removal functions walk. The tag is joined to the name at
 * construction, so a later UseTag does not affect a file already open.
 */
#include "foundation/file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "foundation/base64.h"
#include "foundation/compress.h"
#include "foundation/debug_console.h"
#include "platform/engine/log.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/player_prefs.h"

namespace {

constexpr const char* kIndexSuffix = "__files__";

std::vector<std::string> SplitIndex(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // Runs one step past the end so that a last name without a semicolon is still taken. Empty
    // pieces are dropped: "a;;b" gives a and b.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ';') {
            if (i > start) out.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

// Ends each name with a semicolon, so a name must not contain one or SplitIndex would return it as
// two.
std::string JoinIndex(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += n + ";";
    return out;
}

// Follows the current tag: after UseTag("a") the key is "a___files__", so each tag has its own
// index.
std::string IndexKey() {
    return Util_File::TAG() + kIndexSuffix;
}

// Data-folder files by a name from outside: a name that would leave the folder reads as missing.
bool DataFileExists(const std::string& name) {
    const auto path = DataFolder::Resolve(name);
    // The error_code overload reports a file system failure as false instead of throwing.
    std::error_code ec;
    return path && std::filesystem::is_regular_file(*path, ec);
}

std::optional<Util_File::Bytes> ReadDataFile(const std::string& name) {
    const auto path = DataFolder::Resolve(name);
    if (!path) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return std::nullopt;
    return Util_File::Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteDataFile(const std::string& name, const Util_File::Bytes& bytes) {
    const auto path = DataFolder::Resolve(name);
    if (!path || !DataFolder::Ensure()) {
        Log::Error("Util_File: cannot write " + name);
        return;
    }
    std::ofstream out(*path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state and turns the write into a no-op, so this
    // one check covers both.
    if (!out) Log::Error("Util_File: cannot write " + name);
}

void DeleteDataFile(const std::string& name) {
    const auto path = DataFolder::Resolve(name);
    std::error_code ec;
    if (path) std::filesystem::remove(*path, ec);
}

// Valid UTF-8 kept, every invalid sequence replaced by U+FFFD.
std::string SanitizeUtf8(const std::uint8_t* p, std::size_t n) {
    std::string out;
    out.reserve(n);
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t c = p[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        std::size_t len = 0;
        // Bounds for the second byte only; later bytes use 80 to BF. The narrowed bounds reject
        // overlong forms (after E0 and F0), surrogates (after ED) and code points above U+10FFFF
        // (after F4).
        std::uint8_t lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF)
            len = 2;
        else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        }
        std::size_t k = 1;
        // A byte that cannot start a sequence leaves len at 0 and k at 1, so it is replaced on its
        // own.
        if (len > 0) {
            for (; k < len && i + k < n; ++k) {
                const std::uint8_t b = p[i + k];
                if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) break;
            }
        }
        if (len > 0 && k == len) {
            out.append(reinterpret_cast<const char*>(p + i), len);
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            // Skips only the bytes that fitted, so the byte that broke the sequence is examined
            // again: E2 82 41 gives one replacement mark followed by "A".
            i += std::max<std::size_t>(k, 1);
        }
    }
    return out;
}

std::int32_t FloatToMillionths(float value) {
    // The volatile store forces the product to be rounded to float even where expressions are
    // evaluated with more precision, so the same value gives the same stored number.
    const volatile float product = value * 1000000.0f;
    const float p = product;
    if (std::isnan(p)) return 0;
    if (p >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
    if (p <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(p);  // truncates toward zero
}

}  // namespace

// ---- class-level operations ----

void Util_File::UseTag(const std::string& tag) {
    // Before the first call the prefix is empty; an empty tag still gives the prefix "_".
    _TAG = tag + "_";
}

bool Util_File::Exists(const std::string& file, bool fromPreferences) {
    // A stored empty text counts as missing, which matches the constructor: it finds nothing to
    // decode there.
    if (fromPreferences) return !PlayerPrefs::GetString(_TAG + file).empty();
    return DataFileExists(_TAG + file);
}

std::unique_ptr<Util_File> Util_File::OpenRead(const std::string& _file, bool _fromPreferences,
                                               bool _fromString) {
    // A missing record gives null here, before the constructor can throw for it. A record that
    // exists but is damaged still throws, so callers have to handle both outcomes.
    if (!_fromString && !Exists(_file, _fromPreferences)) return nullptr;
    return std::make_unique<Util_File>(_file, Type::kRead, 0, _fromPreferences, _fromString);
}

std::unique_ptr<Util_File> Util_File::OpenWrite(const std::string& _file, int _sizebuffer) {
    return std::make_unique<Util_File>(_file, Type::kWrite, _sizebuffer, false, false);
}

void Util_File::RemoveFile(const std::string& file, bool fromPreferences) {
    const std::string full = _TAG + file;
    std::vector<std::string> kept;
    for (const std::string& name : SplitIndex(PlayerPrefs::GetString(IndexKey())))
        if (name != file && name != full) kept.push_back(name);
    PlayerPrefs::SetString(IndexKey(), JoinIndex(kept));
    if (fromPreferences) {
        PlayerPrefs::DeleteKey(file);
        PlayerPrefs::DeleteKey(full);
    } else {
        DeleteDataFile(file);
    }
    PlayerPrefs::Save();
    DebugConsole::LogWarning(" *** removed " + file);
}

void Util_File::RemoveAllFiles(bool fromPreferences) {
    // Index entries already include the tag and are used as they stand; records listed under other
    // tags are untouched.
    for (const std::string& name : SplitIndex(PlayerPrefs::GetString(IndexKey()))) {
        if (fromPreferences)
            PlayerPrefs::DeleteKey(name);
        else
            DeleteDataFile(name);
    }
    PlayerPrefs::SetString(IndexKey(), "");
    PlayerPrefs::Save();
}

std::vector<std::string> Util_File::DumpFiles() {
    return SplitIndex(PlayerPrefs::GetString(IndexKey()));
}

Util_File::Bytes Util_File::GetBytes(std::string_view str) {
    Bytes out;
    out.reserve(str.size() * 2);
    auto unit = [&out](std::uint32_t u) {
        out.push_back(static_cast<std::uint8_t>(u));
        out.push_back(static_cast<std::uint8_t>(u >> 8));
    };
    // Cleaning first guarantees whole, valid sequences, which is why the decoding loop below reads
    // continuation bytes without checking bounds.
    const std::string clean = SanitizeUtf8(reinterpret_cast<const std::uint8_t*>(str.data()), str.size());
    for (std::size_t i = 0; i < clean.size();) {
        const auto c = static_cast<std::uint8_t>(clean[i]);
        std::uint32_t cp;
        std::size_t len;
        if (c < 0x80)
            cp = c, len = 1;
        else if (c < 0xE0)
            cp = c & 0x1F, len = 2;
        else if (c < 0xF0)
            cp = c & 0x0F, len = 3;
        else
            cp = c & 0x07, len = 4;
        for (std::size_t k = 1; k < len; ++k)
            cp = (cp << 6) | (static_cast<std::uint8_t>(clean[i + k]) & 0x3F);
        i += len;
        if (cp >= 0x10000) {
            // Code points above U+FFFF need a surrogate pair: U+1F600 leaves F600 after the
            // subtraction, whose upper bits give D83D and lower ten bits DE00.
            cp -= 0x10000;
            unit(0xD800 + (cp >> 10));
            unit(0xDC00 + (cp & 0x3FF));
        } else {
            unit(cp);
        }
    }
    return out;
}

std::string Util_File::GetString(const Bytes& bytes) {
    if (bytes.size() % 2 != 0) throw std::invalid_argument("GetString: odd number of bytes");
    std::string out;
    auto put = [&out](std::uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    };
    const std::size_t units = bytes.size() / 2;
    auto at = [&bytes](std::size_t i) -> std::uint32_t {
        return bytes[2 * i] | (std::uint32_t{bytes[2 * i + 1]} << 8);
    };
    for (std::size_t i = 0; i < units; ++i) {
        const std::uint32_t u = at(i);
        // A high surrogate is joined only with a low one directly after it, and the extra
        // increment then skips that second unit. A high surrogate at the very end has no partner
        // and falls through to the replacement mark.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units && at(i + 1) >= 0xDC00 && at(i + 1) <= 0xDFFF) {
            put(0x10000 + ((u - 0xD800) << 10) + (at(i + 1) - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            put(0xFFFD);  // an unpaired surrogate
        } else {
            put(u);
        }
    }
    return out;
}

// ---- a file ----

Util_File::Util_File(const std::string& file, Type type, int sizebuffer, bool fromPreferences,
                     bool fromString)
    : _fileName(_TAG + file), _currentType(type) {
    if (type == Type::kWrite) {
        // The size is only a starting capacity, with negatives taken as 0. The zeros are spare
        // room: _pos, not the buffer size, tells how much has been written.
        _buffer.assign(static_cast<std::size_t>(std::max(sizebuffer, 0)), 0);
        _hasBuffer = true;
        return;
    }
    if (!fromString && !fromPreferences) {
        auto content = ReadDataFile(_fileName);
        if (!content)
            throw std::filesystem::filesystem_error(
                "Could not find file", _fileName, std::make_error_code(std::errc::no_such_file_or_directory));
        _buffer = std::move(*content);
        _hasBuffer = true;
        return;
    }
    const std::string text = fromString ? file : PlayerPrefs::GetString(_fileName);
    // Leaves _hasBuffer false, so later reads return 0, false or an empty text instead of
    // throwing.
    if (text.empty()) return;
    // A damaged record is reported as the read error its callers handle; it is never rewritten here.
    const auto packed = Util_Base64::Decode(text);
    if (!packed || packed->empty()) Overflow();
    try {
        _buffer = Util_Compress::Decompress(*packed);
    } catch (const std::exception&) {
        Overflow();
    }
    _hasBuffer = true;
}

void Util_File::Overflow() const {
    throw Util_FileExceptionReadOverBuffer("**** Errore overflow per il file " + _fileName);
}

void Util_File::CheckWritable() const {
    if (_currentType == Type::kRead)
        throw Util_FileExceptionErrorMode("*** Error di tipo. Il file e' aperto in lettura");
}

// Ensures that size bytes fit at the cursor without moving it. Growth is by half or to the exact
// need, whichever is larger: with 100 bytes and the cursor at 90, adding 20 grows to 150, adding
// 100 grows to 190.
void Util_File::MakeRoom(std::size_t size) {
    const std::size_t need = static_cast<std::size_t>(_pos) + size;
    if (need <= _buffer.size()) return;
    Log::Warning("*** Attenzione! Buffer ricreato per " + _fileName);
    const float old = static_cast<float>(_buffer.size());
    const auto grown = static_cast<std::size_t>(old * 0.5f + old);
    _buffer.resize(std::max(grown, need), 0);
}

void Util_File::Append(const void* data, std::size_t size) {
    MakeRoom(size);
    // An empty vector may hand over a null pointer, which memcpy must not receive even for zero
    // bytes.
    if (size > 0) std::memcpy(_buffer.data() + _pos, data, size);
    _pos += static_cast<int>(size);
}

void Util_File::Write(int value) {
    CheckWritable();
    // Shifting the unsigned form stores the lowest byte first on any host: 258 is written as 02 01
    // 00 00.
    const std::uint32_t u = static_cast<std::uint32_t>(value);
    const std::uint8_t b[4] = {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                               static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)};
    Append(b, 4);
}

void Util_File::Write(unsigned int value) {
    Write(static_cast<int>(value));
}

void Util_File::Write(bool value) {
    CheckWritable();
    const std::uint8_t b = value ? 1 : 0;
    Append(&b, 1);
}

// Stored as a four-byte integer of millionths, which ReadSingle divides back; digits past the
// sixth decimal are lost.
void Util_File::Write(float value) {
    Write(static_cast<int>(FloatToMillionths(value)));
}

// The length prefix counts bytes, not characters: a two-byte UTF-8 letter is stored as 02 00 00 00
// and then its two bytes.
void Util_File::Write(const std::string& value) {
    CheckWritable();
    MakeRoom(value.size());
    Write(static_cast<int>(value.size()));
    Append(value.data(), value.size());
}

// Without this overload a string literal would pick Write(bool), since pointer to bool is a
// built-in conversion and is preferred to building a std::string.
void Util_File::Write(const char* value) {
    if (value == nullptr) {
        CheckWritable();
        DebugConsole::LogError("Value cannot be null. (Parameter 'value')");
        return;
    }
    Write(std::string(value));
}

// No length is stored, unlike for text, so the byte count cannot be recovered from the record
// itself.
void Util_File::Write(const Bytes& bytes) {
    CheckWritable();
    Append(bytes.data(), bytes.size());
}

// The bounds check comes before the cursor moves, so a failed read leaves the position unchanged.
// The returned pointer refers into _buffer and is valid only until the buffer is resized.
const std::uint8_t* Util_File::Take(std::size_t size) {
    if (static_cast<std::size_t>(_pos) + size > _buffer.size()) Overflow();
    const std::uint8_t* p = _buffer.data() + _pos;
    _pos += static_cast<int>(size);
    return p;
}

int Util_File::ReadInt32() {
    if (!_hasBuffer) return 0;
    const std::uint8_t* p = Take(4);
    return static_cast<int>(p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
                            (std::uint32_t{p[3]} << 24));
}

unsigned int Util_File::ReadUInt32() {
    return static_cast<unsigned int>(ReadInt32());
}

bool Util_File::ReadBoolean() {
    if (!_hasBuffer) return false;
    return *Take(1) != 0;
}

float Util_File::ReadSingle() {
    if (!_hasBuffer) return 0.0f;
    return static_cast<float>(ReadInt32()) / 1000000.0f;
}

std::string Util_File::ReadString() {
    if (!_hasBuffer) return "";
    const int n = ReadInt32();
    // Must be rejected before the cast to size_t, where a negative length would become a huge one.
    if (n < 0) {
        Log::Warning("Exception: size = " + std::to_string(n));
        Overflow();
    }
    const std::uint8_t* p = Take(static_cast<std::size_t>(n));
    // The cursor advances by the stored length, but the returned text can be longer: each invalid
    // byte may turn into a three-byte replacement mark.
    return SanitizeUtf8(p, static_cast<std::size_t>(n));
}

// Gives the full decoded size for a reader, wherever its cursor is, and 0 for a writer.
int Util_File::Length() const {
    return _currentType == Type::kRead && _hasBuffer ? static_cast<int>(_buffer.size()) : 0;
}

void Util_File::ResizeBuffer(int size) {
    _buffer.resize(static_cast<std::size_t>(std::max(size, 0)), 0);
    // Pulls the cursor back after shrinking, because Close copies up to _pos and would otherwise
    // run past the end.
    if (_pos > static_cast<int>(_buffer.size())) _pos = static_cast<int>(_buffer.size());
}

std::string Util_File::Close(bool toPreferences, bool toString) {
    if (_closed) return "";
    // Set before any work, so later calls return an empty text even if this one ends early or
    // throws.
    _closed = true;
    if (toPreferences || toString) {
        if (!_hasBuffer) return "";
        const Bytes record(_buffer.begin(), _buffer.begin() + _pos);
        const std::string text = Util_Base64::Encode(Util_Compress::Compress(record));
        // Returning here keeps a text-only close out of the preferences and the index. When both
        // flags are set, the record is stored and its text returned too.
        if (!toPreferences) return text;
        std::vector<std::string> names;
        // Rebuilds the index without duplicates, so saving a record again keeps a single entry for
        // it.
        for (const std::string& name : SplitIndex(PlayerPrefs::GetString(IndexKey())))
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
        if (std::find(names.begin(), names.end(), _fileName) == names.end()) names.push_back(_fileName);
        PlayerPrefs::SetString(IndexKey(), JoinIndex(names));
        PlayerPrefs::SetString(_fileName, text);
        PlayerPrefs::Save();
        return text;
    }
    // Data-folder files hold the raw bytes, neither compressed nor encoded, and are not added to
    // the index. A reader writes nothing.
    if (_currentType == Type::kWrite)
        WriteDataFile(_fileName, Bytes(_buffer.begin(), _buffer.begin() + _pos));
    _pos = 0;
    return "";
}
