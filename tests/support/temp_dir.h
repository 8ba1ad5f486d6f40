#pragma once
// A fresh folder under the test temp dir, unique to this process, removed when the object goes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

class ScopedTempDir {
public:
    explicit ScopedTempDir(const std::string& name)
        : _path(std::filesystem::path(testing::TempDir()) /
                ("kotril-" + std::to_string(::getpid()) + "-" + name)) {
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~ScopedTempDir() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    ScopedTempDir(const ScopedTempDir&) = delete;
    ScopedTempDir& operator=(const ScopedTempDir&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    std::filesystem::path operator/(const std::string& name) const { return _path / name; }

private:
    std::filesystem::path _path;
};
