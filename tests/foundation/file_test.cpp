/*
 * Writes typed values into binary records, closes them to a destination and reads them back in the
 * order they were written. Two flags pick the route on opening and closing: true, false means
 * preferences, false, true means the encoded text itself, and false, false means a plain file in
 * the data folder. Stored names start with the current tag and an underscore, and each tag has its
 * own index of names. Tag, preferences and data folder are shared by the whole process, so the
 * fixture resets them before each of its tests.
 */
#include "foundation/file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "foundation/base64.h"
#include "foundation/compress.h"
#include "foundation/debug_console.h"
#include "platform/engine/log.h"
#include "platform/headless/headless_driver.h"
#include "platform/storage/data_folder.h"
#include "platform/storage/player_prefs.h"

namespace {

// Pins the stored format byte for byte: a change to the field layout, the compression or the
// Base64 step breaks the match, and with it the reading of records stored earlier.
constexpr const char* kGoldenText = "EAEAAABwb5gABAAAAHRlc3QCIAcCAAEA";

class RecordFile : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::UseMemoryStore();
        // One folder per process: ctest runs these tests side by side, and each removes its folder at the
        // end.
        _folder =
            std::filesystem::path(::testing::TempDir()) / ("record_file_test-" + std::to_string(::getpid()));
        // Process ids get reused, so a run that ended before TearDown may have left a folder of
        // the same name.
        std::filesystem::remove_all(_folder);
        DataFolder::SetRoot(_folder);
        // The tag is static and one test ends with it set to "42"; without this reset, the bare
        // "_" prefix expected elsewhere would depend on test order.
        Util_File::UseTag("");
    }
    void TearDown() override { std::filesystem::remove_all(_folder); }
    std::filesystem::path _folder;
    HeadlessDriver _driver;
    // Takes the full key, tag prefix included, and bypasses Util_File so that a test sees the text
    // exactly as stored.
    static std::string Stored(const std::string& key) { return PlayerPrefs::GetString(key); }
    // Builds the encoded form of hand-made bytes, which lets a test feed the reader records that
    // the writer would not produce.
    static std::string Pack(const Util_File::Bytes& record) {
        return Util_Base64::Encode(Util_Compress::Compress(record));
    }
};

TEST_F(RecordFile, GoldenRecordStoresItsExactTextAndReadsBack) {
    auto file = Util_File::OpenWrite("golden.bin", 32768);
    file->Write(1);
    file->Write(9.99f);
    file->Write(std::string("test"));
    file->Write(2);
    file->Write(false);
    file->Write(true);
    file->Write(false);
    // Two ints and a float take 4 bytes each, the string a 4-byte count plus 4 characters, and the
    // bools 1 byte each: 12 + 8 + 3 = 23.
    EXPECT_EQ(file->Position(), 23);
    EXPECT_EQ(file->Close(true, false), kGoldenText);
    EXPECT_EQ(file->Close(true, false), "");  // a second close does nothing
    EXPECT_EQ(Stored("_golden.bin"), kGoldenText);

    auto read = Util_File::OpenRead("golden.bin", true, false);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Length(), 23);
    EXPECT_EQ(read->ReadInt32(), 1);
    EXPECT_EQ(read->ReadSingle(), 9.99f);
    EXPECT_EQ(read->ReadString(), "test");
    EXPECT_EQ(read->ReadInt32(), 2);
    EXPECT_FALSE(read->ReadBoolean());
    EXPECT_TRUE(read->ReadBoolean());
    EXPECT_FALSE(read->ReadBoolean());
    // All 23 bytes are consumed by now, so one more read runs past the end and has to throw
    // instead of returning a default.
    EXPECT_THROW(read->ReadBoolean(), Util_FileExceptionReadOverBuffer);
}

TEST_F(RecordFile, IndexListsEachNameOnceAndRemoveTakesBareOrFullName) {
    for (int round = 0; round < 2; ++round) {
        auto file = Util_File::OpenWrite("update.bin", 32768);
        file->Write(7);
        file->Close(true, false);
    }
    EXPECT_FALSE(Stored("_update.bin").empty());
    // The index sits under the tag prefix "_" followed by "__files__", and ends each name with a
    // semicolon. Two rounds of writing the same name must still leave one entry.
    EXPECT_EQ(Stored("___files__"), "_update.bin;");
    EXPECT_EQ(Util_File::DumpFiles(), std::vector<std::string>{"_update.bin"});

    DebugConsole* console = GameObject::Create("Console")->AddComponent<DebugConsole>();
    // Each pass writes the record afresh, since the pass before has removed it. The console line
    // repeats the name as the caller gave it, with or without the prefix.
    for (const std::string name : {"update.bin", "_update.bin"}) {
        auto file = Util_File::OpenWrite("update.bin", 32768);
        file->Write(7);
        file->Close(true, false);
        Util_File::RemoveFile(name, true);
        EXPECT_TRUE(Stored("_update.bin").empty()) << name;
        EXPECT_EQ(Stored("___files__"), "") << name;
        EXPECT_FALSE(Util_File::Exists("update.bin", true));
        EXPECT_EQ(console->Logs().back()._text, "*  *** removed " + name);
    }
}

TEST_F(RecordFile, TagsKeepSeparateIndexesAndRemoveAllEmptiesOne) {
    Util_File::UseTag("42");
    EXPECT_EQ(Util_File::TAG(), "42_");
    for (const char* name : {"a.bin", "b.bin"}) {
        auto file = Util_File::OpenWrite(name, 16);
        file->Write(1);
        file->Close(true, false);
    }
    EXPECT_EQ(Stored("42___files__"), "42_a.bin;42_b.bin;");
    Util_File::UseTag("");
    EXPECT_TRUE(Util_File::DumpFiles().empty());
    // RemoveAllFiles works on the current tag, so "42" has to be selected again before its two
    // records can be cleared.
    Util_File::UseTag("42");
    Util_File::RemoveAllFiles(true);
    EXPECT_TRUE(Stored("42_a.bin").empty());
    EXPECT_TRUE(Stored("42_b.bin").empty());
    EXPECT_TRUE(Util_File::DumpFiles().empty());
}

TEST_F(RecordFile, MissingOrEmptyRecordsReadDefaults) {
    EXPECT_EQ(Util_File::OpenRead("never.bin", true, false), nullptr);
    // An empty text still gives a usable file of length 0 whose reads return defaults, unlike a
    // name absent from preferences, which gives null. Closing it stores nothing, and the index
    // stays empty.
    auto empty = Util_File::OpenRead("", false, true);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->ReadInt32(), 0);
    EXPECT_EQ(empty->ReadString(), "");
    EXPECT_FALSE(empty->ReadBoolean());
    EXPECT_EQ(empty->ReadSingle(), 0.0f);
    EXPECT_EQ(empty->Length(), 0);
    EXPECT_EQ(empty->Close(true, false), "");
    EXPECT_TRUE(Util_File::DumpFiles().empty());
}

TEST_F(RecordFile, BufferGrowsForLongStringsAndReadsBackIntact) {
    const std::string text(100, 'q');
    LogCapture log;
    // The starting size is no limit: the int fills 4 of the 8 bytes, and the string then needs 4 +
    // 100 more, which forces a larger buffer and the logged warning. The bytes already written
    // must survive the move.
    auto file = Util_File::OpenWrite("grow.bin", 8);
    file->Write(5);
    file->Write(text);
    file->Write(3.5f);
    EXPECT_TRUE(log.Contains("*** Attenzione! Buffer ricreato per _grow.bin"));
    const std::string stored = file->Close(false, true);
    EXPECT_TRUE(Util_File::DumpFiles().empty());  // to a string only: nothing stored

    auto read = Util_File::OpenRead(stored, false, true);
    EXPECT_EQ(read->ReadInt32(), 5);
    EXPECT_EQ(read->ReadString(), text);
    EXPECT_EQ(read->ReadSingle(), 3.5f);
    EXPECT_EQ(read->Length(), 4 + 4 + 100 + 4);
}

TEST_F(RecordFile, BadStringCountsRaiseReadOverBuffer) {
    // Count -1 (with a warning), then a count beyond the end (without).
    const struct {
        Util_File::Bytes record;
        bool warns;
    } cases[] = {{{0xFF, 0xFF, 0xFF, 0xFF, 'a'}, true}, {{9, 0, 0, 0, 'a', 'b'}, false}};
    // Counts are little-endian, so four 0xFF bytes read as -1, while 9, 0, 0, 0 promises nine
    // characters where two follow. Both end in the same exception, but the negative count alone is
    // logged.
    for (const auto& [record, warns] : cases) {
        LogCapture log;
        auto read = Util_File::OpenRead(Pack(record), false, true);
        try {
            read->ReadString();
            ADD_FAILURE() << "no error";
        } catch (const Util_FileExceptionReadOverBuffer& e) {
            EXPECT_EQ(e.Message().rfind("**** Errore overflow per il file ", 0), 0u);
        }
        EXPECT_EQ(log.Contains("Exception: size = -1"), warns);
    }
}

TEST_F(RecordFile, FloatsAreMillionthsSaturatedAtTheInt32Ends) {
    const struct {
        float value;
        std::int32_t stored;
        float readBack;
    } cases[] = {
        {9.99f, 9990000, 9.99f},
        {2147.5f, std::numeric_limits<std::int32_t>::max(), 2147.4836f},
        {-3000.0f, std::numeric_limits<std::int32_t>::min(), -2147.4836f},
        {std::nanf(""), 0, 0.0f},
        {-1.0000009f, -1000000, -1.0f},  // truncated toward zero
    };
    // Reading the float's bytes back as an int exposes the stored form: 9.99 becomes 9990000, and
    // 2147.5 would be 2147500000, above the int32 maximum, so it is clamped to 2147483647.
    for (const auto& c : cases) {
        auto file = Util_File::OpenWrite("f.bin", 16);
        file->Write(c.value);
        file->Write(true);
        auto read = Util_File::OpenRead(file->Close(false, true), false, true);
        EXPECT_EQ(read->ReadInt32(), c.stored) << c.value;
        // The reading side is checked apart from the writer by building the four bytes by hand,
        // lowest first.
        auto again = Util_File::OpenRead(
            Pack({static_cast<std::uint8_t>(c.stored), static_cast<std::uint8_t>(c.stored >> 8),
                  static_cast<std::uint8_t>(c.stored >> 16), static_cast<std::uint8_t>(c.stored >> 24)}),
            false, true);
        EXPECT_FLOAT_EQ(again->ReadSingle(), c.readBack) << c.value;
    }
}

TEST_F(RecordFile, UndecodableStoredTextRaisesReadOverBufferAndIsKept) {
    // Valid Base64 around broken compressed data: the first announces a longer literal run than
    // the two bytes that follow, the second opens with a reference back into output that does not
    // exist yet.
    const std::string cutLzf = Util_Base64::Encode(Util_Compress::Bytes{0x05, 'a', 'b'});
    const std::string refFirst = Util_Base64::Encode(Util_Compress::Bytes{0x20, 0x00, 0x01});
    for (const std::string& text : {std::string("not base64!"), cutLzf, refFirst}) {
        PlayerPrefs::SetString("_bad.bin", text);
        try {
            Util_File::OpenRead("bad.bin", true, false);
            ADD_FAILURE() << text;
        } catch (const Util_FileExceptionReadOverBuffer& e) {
            EXPECT_NE(e.Message().find("_bad.bin"), std::string::npos);
        }
        // The same text handed over directly must fail in the same way as when it is looked up in
        // preferences.
        EXPECT_THROW(Util_File::OpenRead(text, false, true), Util_FileExceptionReadOverBuffer);
        EXPECT_EQ(Stored("_bad.bin"), text);  // reading never destroys the stored record
    }
    PlayerPrefs::DeleteKey("_bad.bin");
}

TEST_F(RecordFile, ModeErrorsAndNullText) {
    auto read = Util_File::OpenRead(kGoldenText, false, true);
    EXPECT_THROW(read->Write(1), Util_FileExceptionErrorMode);
    EXPECT_THROW(read->Write(std::string("x")), Util_FileExceptionErrorMode);
    EXPECT_EQ(read->ReadInt32(), 1);  // nothing was written

    auto file = Util_File::OpenWrite("n.bin", 16);
    file->Write(static_cast<const char*>(nullptr));
    // A null text writes nothing at all, not even a count, so the position stays at 0. The literal
    // then takes a 4-byte count plus 3 characters, which makes 7.
    EXPECT_EQ(file->Position(), 0);
    file->Write("lit");  // a literal is a text, not a bool
    EXPECT_EQ(file->Position(), 7);
}

TEST_F(RecordFile, ReadFileClosedToPreferencesStoresWhatWasRead) {
    auto read = Util_File::OpenRead(kGoldenText, false, true);
    read->ReadInt32();
    read->ReadSingle();
    const std::string text = read->Close(true, false);
    // A file opened from text has that text as its name, so closing it to preferences stores it
    // under the tag plus the whole text. Just the 8 bytes read so far are kept, not all 23.
    auto back = Util_File::OpenRead(Stored(Util_File::TAG() + kGoldenText), false, true);
    EXPECT_EQ(back->Length(), 8);
    EXPECT_EQ(back->ReadInt32(), 1);
    EXPECT_EQ(text, Stored(Util_File::TAG() + kGoldenText));
}

TEST_F(RecordFile, RecordsShorterThanTwoBytesAreNotStored) {
    auto file = Util_File::OpenWrite("short.bin", 16);
    file->Write(true);
    // A single bool makes a 1-byte record, too short to store. The failed close still counts as
    // the close, so the second call returns an empty text, and neither record nor index entry
    // appears.
    EXPECT_THROW(file->Close(true, false), std::out_of_range);
    EXPECT_EQ(file->Close(true, false), "");
    EXPECT_FALSE(Util_File::Exists("short.bin", true));
    EXPECT_TRUE(Util_File::DumpFiles().empty());
}

TEST_F(RecordFile, RawModeWritesTheDataFolder) {
    auto file = Util_File::OpenWrite("raw.bin", 16);
    file->Write(0x01020304);
    EXPECT_EQ(file->Close(false, false), "");
    EXPECT_TRUE(Util_File::Exists("raw.bin", false));
    // The constructor is called directly with both storage flags false to read the plain file.
    // Once that file is removed, the same call throws a filesystem error, where a name absent from
    // preferences gives null from OpenRead.
    Util_File read("raw.bin", Util_File::Type::kRead, 0, false, false);
    EXPECT_EQ(read.Length(), 4);
    EXPECT_EQ(read.ReadInt32(), 0x01020304);
    Util_File::RemoveFile("_raw.bin", false);
    EXPECT_FALSE(Util_File::Exists("raw.bin", false));
    EXPECT_THROW(Util_File("raw.bin", Util_File::Type::kRead, 0, false, false),
                 std::filesystem::filesystem_error);
}

TEST(RecordFileText, Utf16BytesRoundTrip) {
    const std::string text = "a\xC3\xA8\xE2\x82\xAC\xF0\x9F\x98\x80";  // a, è, €, an emoji
    const Util_File::Bytes bytes = Util_File::GetBytes(text);
    // Units are stored low byte first: € is 20AC and becomes AC 20, and the emoji needs the
    // surrogate pair D83D DE00. Five units make 10 bytes, so an odd count such as 3 cannot be
    // valid.
    EXPECT_EQ(bytes, (Util_File::Bytes{'a', 0, 0xE8, 0, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE}));
    EXPECT_EQ(Util_File::GetString(bytes), text);
    EXPECT_THROW(Util_File::GetString({1, 2, 3}), std::invalid_argument);
}

}  // namespace
