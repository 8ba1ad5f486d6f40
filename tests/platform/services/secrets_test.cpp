/*
 * Seals strings with a key kept in a file under a folder of the running test, opens them again,
 * then tries altered text, a second folder's key and a key file cut short. Several Secrets objects
 * on the same folder take the place of separate runs, so whatever one seals and another opens
 * depends on the key on disk.
 */
#include "platform/services/secrets.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "support/temp_dir.h"

namespace {

class SecretsTest : public testing::Test {
protected:
    ScopedTempDir _temp{testing::UnitTest::GetInstance()->current_test_info()->name()};
    // Built from _temp, so it must stay declared after it.
    std::filesystem::path _dir = _temp / "data";
};

TEST_F(SecretsTest, SealedFormHidesTheSecretAndOpensBack) {
    Secrets secrets(_dir);
    const std::string password = "hunter2-pässwörd";
    std::string sealed = secrets.Seal(password);
    ASSERT_FALSE(sealed.empty());
    EXPECT_EQ(sealed.find(password), std::string::npos);
    EXPECT_EQ(sealed.find("hunter2"), std::string::npos);
    EXPECT_NE(secrets.Seal(password), sealed);  // a fresh nonce each time
    EXPECT_EQ(Secrets(_dir).Open(sealed), password);
    EXPECT_EQ(secrets.Open(secrets.Seal("")), "");

    struct stat st {};
    ASSERT_EQ(::stat(secrets.KeyFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SecretsTest, WrongKeyOrDamagedTextGivesNoSecret) {
    std::string sealed = Secrets(_dir).Seal("secret");
    std::string flipped = sealed;
    // The new letter always differs from the old one ('A' becomes 'B', anything else becomes 'A')
    // and is still a base64 character, so the text stays decodable and only its content is wrong.
    flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
    for (const std::string& text : {std::string(), std::string("not base64 !!"), std::string("AAAA"), flipped,
                                    sealed.substr(0, sealed.size() - 4)}) {
        EXPECT_EQ(Secrets(_dir).Open(text), std::nullopt) << text;
    }

    // Another install's key cannot open it.
    Secrets other(_dir / "other");
    EXPECT_EQ(other.Open(sealed), std::nullopt);

    // A damaged key file gives no secret rather than garbage, and is not silently replaced.
    std::ofstream(_dir / Secrets::kKeyFileName, std::ios::trunc) << "short";
    EXPECT_EQ(Secrets(_dir).Open(sealed), std::nullopt);
    EXPECT_TRUE(Secrets(_dir).Seal("x").empty());
}

}  // namespace
