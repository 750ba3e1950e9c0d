#include "platform/system/files.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace {

using testsupport::TempDir;

TEST(Files, ANameIsFoundWhateverItsCaseAndTheExactNameWins) {
    TempDir dir;
    dir.Write("ni199505.vlm", "a");
    EXPECT_EQ(platform::FindFileNoCase(dir.Path(), "NI199505.VLM"), "ni199505.vlm");
    EXPECT_EQ(platform::ResolveFileNoCase(dir.Path() + "/", "NI199505.VLM"), dir / "ni199505.vlm");
    dir.Write("NI199505.VLM", "b");
    EXPECT_EQ(platform::FindFileNoCase(dir.Path(), "NI199505.VLM"), "NI199505.VLM");
    EXPECT_EQ(platform::FindFileNoCase(dir.Path(), "NI199506.VLM"), std::nullopt);
    EXPECT_EQ(platform::ResolveFileNoCase(dir.Path(), "NI199506.VLM"), dir / "NI199506.VLM");
    std::filesystem::create_directory(dir / "todo.txt");
    EXPECT_EQ(platform::FindFileNoCase(dir.Path(), "Todo.txt"), std::nullopt); // not a file
    EXPECT_EQ(platform::FindFileNoCase(dir / "missing", "Todo.txt"), std::nullopt);
}

TEST(Files, ReplacingKeepsPermissionsAndLinks) {
    TempDir dir;
    dir.Write("target", "old");
    ::chmod((dir / "target").c_str(), 0640);
    std::filesystem::create_symlink(dir / "target", dir / "link");
    ASSERT_TRUE(platform::ReplaceFileAtomically(dir / "link", "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link"));
    EXPECT_EQ(dir.Read("target"), "new");
    struct stat st {};
    ::stat((dir / "target").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"link", "target"}));
}

TEST(Files, AFailedReplacementLeavesTheOldFileAndNoTemporary) {
    TempDir dir;
    int error = 0;
    EXPECT_FALSE(platform::ReplaceFileAtomically(dir / "missing/file", "x", &error));
    EXPECT_EQ(error, ENOENT);
    dir.Write("file", "old");
    platform::FailNextFileReplacements(1);
    EXPECT_FALSE(platform::ReplaceFileAtomically(dir / "file", "new", &error));
    EXPECT_EQ(error, EIO);
    EXPECT_EQ(dir.Read("file"), "old");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"file"});
}

TEST(Files, ReadWholeFileReportsWhy) {
    TempDir dir;
    std::string bytes = "stale";
    int error = 0;
    EXPECT_FALSE(platform::ReadWholeFile(dir / "none", bytes, &error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(platform::ReadWholeFile(dir.Path(), bytes, &error));
    EXPECT_EQ(error, EISDIR);
    dir.Write("f", std::string("a\0b", 3));
    EXPECT_TRUE(platform::ReadWholeFile(dir / "f", bytes, &error));
    EXPECT_EQ(bytes, std::string("a\0b", 3));
}

} // namespace
