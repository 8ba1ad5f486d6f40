#pragma once
// Small saved records: binary fields written and read in a fixed order, stored as Base64 of the
// LZF-compressed bytes in stored preferences (or, raw, as a file in the app's data folder). Names
// pass through a process-wide tag prefix, and an index lists the records stored under each tag.
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Util_FileExceptionErrorMode : public std::exception {
public:
    explicit Util_FileExceptionErrorMode(std::string message) : _message(std::move(message)) {}
    const std::string& Message() const { return _message; }
    const char* what() const noexcept override { return _message.c_str(); }

private:
    std::string _message;
};

class Util_FileExceptionReadOverBuffer : public std::exception {
public:
    explicit Util_FileExceptionReadOverBuffer(std::string message) : _message(std::move(message)) {}
    const std::string& Message() const { return _message; }
    const char* what() const noexcept override { return _message.c_str(); }

private:
    std::string _message;
};

class Util_File {
public:
    using Bytes = std::vector<std::uint8_t>;
    enum class Type { kWrite = 0, kRead = 1 };

    static void UseTag(const std::string& tag);
    static const std::string& TAG() { return _TAG; }
    static bool Exists(const std::string& file, bool fromPreferences);
    // No file when the record does not exist (unless the name is itself the stored text).
    static std::unique_ptr<Util_File> OpenRead(const std::string& _file, bool _fromPreferences,
                                               bool _fromString);
    static std::unique_ptr<Util_File> OpenWrite(const std::string& _file, int _sizebuffer);
    // Accepts the bare name or the full name, so names listed by DumpFiles can be passed back.
    static void RemoveFile(const std::string& file, bool fromPreferences);
    static void RemoveAllFiles(bool fromPreferences);
    static std::vector<std::string> DumpFiles();
    // UTF-16 code units as little-endian bytes (used to keep long texts in XML attributes).
    static Bytes GetBytes(std::string_view str);
    // The inverse; an odd byte count is an argument error (std::invalid_argument).
    static std::string GetString(const Bytes& bytes);

    // A stored text that does not decode (not Base64, not a whole LZF stream) raises
    // Util_FileExceptionReadOverBuffer, the error every reader already catches.
    Util_File(const std::string& file, Type type, int sizebuffer, bool fromPreferences, bool fromString);

    void Write(int value);
    void Write(unsigned int value);
    void Write(bool value);
    void Write(float value);
    void Write(const std::string& value);
    void Write(const char* value);  // a null text logs an error and writes nothing
    void Write(const Bytes& bytes);

    int ReadInt32();
    unsigned int ReadUInt32();
    bool ReadBoolean();
    float ReadSingle();
    std::string ReadString();

    int Length() const;
    void ResizeBuffer(int size);
    // Stores (or returns) Base64 of the LZF-compressed bytes 0 to _pos - 1; only the first call acts.
    std::string Close(bool toPreferences, bool toString);

    const std::string& FileName() const { return _fileName; }
    Type CurrentType() const { return _currentType; }
    int Position() const { return _pos; }

private:
    void MakeRoom(std::size_t size);
    void Append(const void* data, std::size_t size);
    const std::uint8_t* Take(std::size_t size);
    void CheckWritable() const;
    [[noreturn]] void Overflow() const;

    static inline std::string _TAG;

    Bytes _buffer;
    bool _hasBuffer = false;
    int _pos = 0;
    std::string _fileName;
    Type _currentType;
    bool _closed = false;
};
