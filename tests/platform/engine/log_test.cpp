/*
 * Checks how the log shortens and escapes text from outside, and how it keeps its file within a
 * size limit. Echo and the open file are static state of Log, shared between tests, so a test that
 * turns the echo off turns it on again before it ends. The file test closes the log before it
 * measures and reads what was written.
 */
#include "platform/engine/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"

namespace {

TEST(Log, ExcerptCutsAndEscapesWhatAServerSent) {
    // The length is given because the text holds zero bytes; built from the pointer alone, the
    // string would end after the first eight bytes.
    const std::string png = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"<result><error id=\"0\"/></result>", "<result><error id=\"0\"/></result>"},
        {"line one\nline two\r\n\ttab", "line one\\nline two\\r\\n\\ttab"},
        {png, "\\x89PNG\\r\\n\\x1a\\n\\x00\\x00\\x00\\rIHDR"},
        {"città, perché \\ ok", "città, perché \\\\ ok"},
        {std::string("bell\x07 del\x7f", 10), "bell\\x07 del\\x7f"},
        {"cut \xe2\x82", "cut \\xe2\\x82"},  // a character broken off at the end
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Log::Excerpt(c.text), c.shown) << c.shown;

    // Long replies keep their head and say how long they were; no character is split at the cut.
    const std::string reply = std::string(299, 'a') + "é" + std::string(31 << 20, 'b');
    // In UTF-8 the é takes bytes 299 and 300, counted from zero, so a cut at 300 would halve it.
    // It is dropped whole and 299 bytes stay, while the suffix still gives the full length.
    EXPECT_EQ(Log::Excerpt(reply),
              std::string(299, 'a') + " ... (" + std::to_string(reply.size()) + " bytes)");
    EXPECT_EQ(Log::Excerpt(std::string(400, 'x')), std::string(300, 'x') + " ... (400 bytes)");
    // Exactly 300 bytes still fit, so there is no cut and no suffix.
    EXPECT_EQ(Log::Excerpt(std::string(300, 'x')), std::string(300, 'x'));

    LogCapture log;
    Log::SetEcho(false);
    Log::Reply(reply);
    Log::SetEcho(true);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_LT(log.Lines()[0].text.size(), 400u);
}

TEST(Log, FileStaysBoundedWithOneOlderFile) {
    ScopedTempDir dir("log");
    const std::string path = (dir / "kotril.log").string();
    const std::string line(1000, 'l');
    Log::SetEcho(false);
    // A file already past the limit from earlier runs is set aside when opened.
    {
        std::ofstream earlier(path);
        earlier << std::string(Log::kMaxFileBytes + 10, 'e');
    }
    Log::OpenFile(path);
    EXPECT_LT(std::filesystem::file_size(path), 100u);
    EXPECT_EQ(std::filesystem::file_size(path + ".1"), Log::kMaxFileBytes + 10);
    // Three times the limit forces more than one changeover, so the older file has to be replaced
    // and not joined by a third.
    for (std::uintmax_t written = 0; written < 3 * Log::kMaxFileBytes; written += line.size())
        Log::Info(line);
    Log::Info("last");
    Log::CloseFile();
    Log::SetEcho(true);
    EXPECT_LE(std::filesystem::file_size(path), Log::kMaxFileBytes);
    EXPECT_LE(std::filesystem::file_size(path + ".1"), Log::kMaxFileBytes + line.size() + 10);
    // A changeover comes when the next line would not fit, so the older file is at most one line
    // short of the limit. A line takes 1008 bytes here, the text plus "[info] " and the newline,
    // which the extra 10 covers.
    EXPECT_GT(std::filesystem::file_size(path + ".1"), Log::kMaxFileBytes - line.size() - 10);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) (void)entry, ++files;
    EXPECT_EQ(files, 2);
    std::ifstream in(path);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(content.find("[info] last\n"), std::string::npos);
}

}  // namespace
