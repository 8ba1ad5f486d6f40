// Every test runs with its data folder in a fresh temporary directory and stored preferences in
// memory, so no test touches the user's own data.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/engine/clock.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/player_prefs.h"

namespace {
class EngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        char tmpl[] = "/tmp/kotril-tests-XXXXXX";
        if (mkdtemp(tmpl)) _dir = tmpl;
        DataFolder::SetRoot(_dir);
        PlayerPrefs::UseMemoryStore();
        Clock::UseSystem();
    }
    void TearDown() override {
        PlayerPrefs::Close();
        std::error_code ec;
        if (!_dir.empty()) std::filesystem::remove_all(_dir, ec);
    }

private:
    std::filesystem::path _dir;
};

[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new EngineEnvironment);
}  // namespace
