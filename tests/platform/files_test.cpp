/*
 * Checks file handling against real descriptors and real files in temporary directories. The first
 * tests cover UniqueFd, which owns one descriptor and must close it exactly once. The rest cover
 * finding names regardless of case, reading whole files, and replacing a file through a temporary
 * beside it that is renamed into place. Failures come back as false plus an errno-like code, which
 * FileErrorText turns into Japanese. The last test plays the start after a crash, when temporaries
 * of ended processes are either removed or kept under a visible name.
 */
#include "platform/system/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/system/unique_fd.h"
#include "tests/support/temp_dir.h"

namespace {

// F_GETFD only asks, so the probe changes nothing; it fails on a closed number. The kernel hands
// out freed numbers again, so the answer means something only while nothing else has been opened
// since.
bool IsOpen(int fd) {
    return ::fcntl(fd, F_GETFD) != -1;
}

TEST(UniqueFd, ClosesWhenItsOwnerGoesAndAfterAMoveOnlyOnce) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    {
        platform::UniqueFd reader(pipeEnds[0]);
        platform::UniqueFd moved(std::move(reader));
        // Reading the moved-from object is intended: it must be empty, or both destructors would
        // close the same number.
        EXPECT_FALSE(reader);
        EXPECT_EQ(moved.Get(), pipeEnds[0]);
        platform::UniqueFd assigned(pipeEnds[1]);
        assigned = std::move(moved); // the writer is closed here, the reader taken over
        EXPECT_FALSE(IsOpen(pipeEnds[1]));
        EXPECT_TRUE(IsOpen(pipeEnds[0]));
    }
    EXPECT_FALSE(IsOpen(pipeEnds[0]));
}

TEST(UniqueFd, CloseTellsHowItWentAndLeavesNothingToCloseAgain) {
    platform::UniqueFd none;
    EXPECT_TRUE(none.Close()); // nothing open: nothing failed
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    platform::UniqueFd writer(pipeEnds[1]);
    ::close(pipeEnds[0]);
    EXPECT_TRUE(writer.Close());
    EXPECT_FALSE(writer);
    EXPECT_FALSE(IsOpen(pipeEnds[1]));
    // No descriptor may be opened between the Close above and this one, or the number could belong
    // to something else and the close would succeed.
    platform::UniqueFd stale(pipeEnds[1]); // already closed behind its back
    EXPECT_FALSE(stale.Close());
    EXPECT_EQ(errno, EBADF);
}

using testsupport::TempDir;

TEST(Files, ANameIsFoundWhateverItsCaseAndTheExactNameWins) {
    TempDir dir;
    dir.Write("ni199505.vlm", "a");
    EXPECT_EQ(platform::FindFileNoCase(dir.Path(), "NI199505.VLM"), "ni199505.vlm");
    // The trailing slash on the directory must not end up doubled in the result.
    EXPECT_EQ(platform::ResolveFileNoCase(dir.Path() + "/", "NI199505.VLM"), dir / "ni199505.vlm");
    dir.Write("NI199505.VLM", "b");
    EXPECT_EQ(platform::FindFileNoCase(dir.Path(), "NI199505.VLM"), "NI199505.VLM");
    EXPECT_EQ(platform::FindFileNoCase(dir.Path(), "NI199506.VLM"), std::nullopt);
    // With no match, Find gives nullopt while Resolve gives the path spelled as it was asked for.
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
    // The call goes through the link. A rename onto the link's own path would turn it into a
    // regular file and leave the target with the old text.
    ASSERT_TRUE(platform::ReplaceFileAtomically(dir / "link", "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link"));
    EXPECT_EQ(dir.Read("target"), "new");
    struct stat st {};
    ::stat((dir / "target").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // The full listing also shows that no temporary stayed behind.
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"link", "target"}));
}

TEST(Files, APrivateFileIsTheOwnersAloneWhateverItWasBefore) {
    TempDir dir;
    // The umask belongs to the whole process. It is put back before the ASSERT below, which could
    // leave the function early and let later tests run with mask 0; that is why the result is held
    // in a variable first.
    const ::mode_t mask = ::umask(0); // the widest default: still owner-only
    dir.Write("pw", "old\n");
    ::chmod((dir / "pw").c_str(), 0644);
    const bool replaced = platform::ReplacePrivateFile(dir / "pw", "new\n");
    ::umask(mask);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(dir.Read("pw"), "new\n");
    struct stat st {};
    ::stat((dir / "pw").c_str(), &st);
    // The earlier 0644 is not carried over, unlike the 0640 that ReplaceFileAtomically keeps in
    // the test above.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"pw"});
}

TEST(Files, AFailedReplacementLeavesTheOldFileAndNoTemporary) {
    TempDir dir;
    int error = 0;
    EXPECT_FALSE(platform::ReplaceFileAtomically(dir / "missing/file", "x", &error));
    EXPECT_EQ(error, ENOENT);
    dir.Write("file", "old");
    // Makes the next replacement fail with EIO, a failure that is hard to bring about on a real
    // disk. The count of 1 is used up by the call that follows.
    platform::FailNextFileReplacements(1);
    EXPECT_FALSE(platform::ReplaceFileAtomically(dir / "file", "new", &error));
    EXPECT_EQ(error, EIO);
    EXPECT_EQ(dir.Read("file"), "old");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"file"});
}

TEST(Files, ReadWholeFileReportsWhy) {
    TempDir dir;
    // Filled beforehand to show that a failed read empties the buffer instead of leaving old
    // contents that could pass for the file's.
    std::string bytes = "stale";
    int error = 0;
    EXPECT_FALSE(platform::ReadWholeFile(dir / "none", bytes, &error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(platform::ReadWholeFile(dir.Path(), bytes, &error));
    EXPECT_EQ(error, EISDIR);
    // The explicit length keeps the NUL and the b; built from the literal alone, the string would
    // end after the a.
    dir.Write("f", std::string("a\0b", 3));
    EXPECT_TRUE(platform::ReadWholeFile(dir / "f", bytes, &error));
    EXPECT_EQ(bytes, std::string("a\0b", 3));
}

TEST(Files, ALinkThatLeadsNowhereIsRefusedAndStaysALink) {
    TempDir dir;
    std::filesystem::create_symlink(dir / "gone", dir / "dangling");
    std::filesystem::create_symlink(dir / "loop2", dir / "loop1");
    std::filesystem::create_symlink(dir / "loop1", dir / "loop2");
    struct Case {
        const char *Name;
        int Error;
    };
    // Both links exist but lead to no file. Each gets a code other than ENOENT from the write and
    // from the read alike, so a caller that takes ENOENT to mean "no file yet" does not mistake
    // them for that.
    for (const Case c : {Case{"dangling", platform::kDanglingLinkError}, Case{"loop1", ELOOP}}) {
        int error = 0;
        EXPECT_FALSE(platform::ReplaceFileAtomically(dir / c.Name, "text", &error)) << c.Name;
        EXPECT_EQ(error, c.Error) << c.Name;
        EXPECT_TRUE(std::filesystem::is_symlink(dir / c.Name)) << c.Name;
        std::string bytes;
        EXPECT_FALSE(platform::ReadWholeFile(dir / c.Name, bytes, &error)) << c.Name;
        EXPECT_EQ(error, c.Error) << "not a missing file: " << c.Name;
    }
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"dangling", "loop1", "loop2"}));
    EXPECT_EQ(platform::FileErrorText(platform::kDanglingLinkError),
              "シンボリックリンクの指す先がありません");

    // A link to a link to a file in another directory: the file at the end is
    // replaced, its temporary beside it.
    TempDir other;
    other.Write("real", "old");
    std::filesystem::create_symlink(other / "real", dir / "first");
    // A relative target counts from the directory that holds the link, not from the working
    // directory, so second leads to first and on to real in the other directory.
    std::filesystem::create_symlink("first", dir / "second"); // relative
    ASSERT_TRUE(platform::ReplaceFileAtomically(dir / "second", "new"));
    EXPECT_EQ(other.Read("real"), "new");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "second"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "first"));
}

// What is not a regular file, named or linked to, is never replaced by one: a
// FIFO stays a FIFO (and no reader is waited for), a directory a directory.
TEST(Files, OnlyARegularFileIsReplaced) {
    TempDir dir;
    // Opening a FIFO for writing normally blocks until a reader comes. Nobody reads this one, so a
    // replacement that opened it that way would hang the test.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder");
    std::filesystem::create_symlink(dir / "fifo", dir / "to-fifo");
    std::filesystem::create_symlink("/dev/null", dir / "to-null");
    struct Case {
        const char *Name;
        int Error;
    } cases[] = {{"fifo", EINVAL}, {"to-fifo", EINVAL}, {"to-null", EINVAL}, {"folder", EISDIR}};
    for (const Case &c : cases) {
        int error = 0;
        EXPECT_FALSE(platform::ReplaceFileAtomically(dir / c.Name, "text", &error)) << c.Name;
        EXPECT_EQ(error, c.Error) << c.Name;
        EXPECT_FALSE(platform::ReplaceShortLivedFile(dir / c.Name, "text", &error)) << c.Name;
    }
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "fifo"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "to-null"));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"fifo", "folder", "to-fifo", "to-null"}));
    EXPECT_EQ(platform::FileErrorText(EINVAL), "通常のファイルではありません");
}

TEST(Files, ErrorTextsAreJapaneseForEveryCode) {
    // The range takes in negative numbers, 0 and numbers above the last Linux errno, so unknown
    // codes need a text too. The system's own English wording would be caught by its Latin
    // letters.
    for (int code = -2; code < 140; ++code) {
        const std::string text = platform::FileErrorText(code);
        EXPECT_FALSE(text.empty()) << code;
        EXPECT_EQ(text.find_first_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"),
                  std::string::npos)
            << code << ": " << text;
    }
}

TEST(Files, ATooLargeFileIsNotRead) {
    TempDir dir;
    dir.Write("f", std::string(100, 'x'));
    std::string bytes;
    int error = 0;
    // The limit is inclusive: 100 bytes fail at 99 and pass at 100.
    EXPECT_FALSE(platform::ReadWholeFile(dir / "f", bytes, &error, 99));
    EXPECT_EQ(error, EFBIG);
    EXPECT_TRUE(platform::ReadWholeFile(dir / "f", bytes, &error, 100));
}

TEST(Files, TemporaryNames) {
    struct Case {
        const char *Name;
        std::optional<std::string> Of;
    };
    const Case cases[] = {
        {".NI199505.VLM.1234.AbC123", "NI199505.VLM"},
        {".NI199505.VLM.AbC123", "NI199505.VLM"}, // earlier versions: no process id
        {".Todo.txt.77.recovery", "Todo.txt"},
        {".VELMAR.INI.1.x", "VELMAR.INI"},
        {"NI199505.VLM", std::nullopt},
        {".hidden", std::nullopt},
        {"..", std::nullopt},
        {".", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(platform::TemporaryOf(c.Name), c.Of) << c.Name;
}

// A process that has ended: its id names the temporaries it left.
std::string DeadPid() {
    const pid_t pid = ::fork();
    // _exit skips the exit handlers and the flushing of buffers copied from the parent, which
    // would otherwise run or be written twice.
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    // The child has been waited for by now. Until then it would be a zombie, whose id still counts
    // as an existing process.
    return std::to_string(pid);
}

TEST(Files, LeftoverTemporariesAreRemovedOrKeptWhenTheyMayHoldNewerText) {
    TempDir dir;
    const std::string dead = DeadPid();
    const std::string self = std::to_string(::getpid());
    // Older than the file: superseded by a later save.
    dir.Write(".NI199505.VLM." + dead + ".old111", "older text");
    // The time is set back by an hour because files written moments apart could carry nearly equal
    // times, and the age decides here: this text differs from the file's but is older, so it is
    // dropped.
    std::filesystem::last_write_time(dir / (".NI199505.VLM." + dead + ".old111"),
                                     std::filesystem::file_time_type::clock::now() -
                                         std::chrono::hours(1));
    dir.Write("NI199505.VLM", "saved");
    dir.Write(".NI199505.VLM." + dead + ".same11", "saved");       // what the file holds
    dir.Write(".NI199505.VLM." + dead + ".empty1", "");            // cut off at once
    dir.Write(".NI199505.VLM." + dead + ".newer1", "new text");    // the rename never came
    dir.Write(".NI199505.VLM." + self + ".mine11", "in progress"); // a running save
    dir.Write(".NI199505.VLM.X.recovery", "");                     // not a process id
    dir.Write(".NI1995051.VLM." + dead + ".other1", "another file's");
    dir.Write(".NI199505.VLM." + dead + ".recovery", "an entry kept at the end");

    const std::vector<std::string> kept = platform::CleanLeftoverTemporaries(dir / "NI199505.VLM");
    // Of the five temporaries with the dead id, old111, same11 and empty1 go; newer1 and recovery
    // hold text found nowhere else and stay.
    ASSERT_EQ(kept.size(), 2u);
    std::vector<std::string> contents;
    for (const std::string &path : kept) {
        std::ifstream in(path, std::ios::binary);
        contents.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // Tests for a prefix: a kept text now has a name without the leading dot, so it is visible
        // and no longer looks like a temporary.
        EXPECT_EQ(path.rfind(dir / "NI199505.VLM.", 0), 0u) << path;
    }
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"an entry kept at the end", "new text"}));
    std::vector<std::string> left;
    for (const std::string &name : dir.Names())
        if (name[0] == '.')
            left.push_back(name);
    // These three are left alone: another file's, a running process's, and one without a process
    // id. The list is sorted below because a dot sorts before the 1 in ".NI1995051".
    std::vector<std::string> expected{".NI1995051.VLM." + dead + ".other1",
                                      ".NI199505.VLM." + self + ".mine11",
                                      ".NI199505.VLM.X.recovery"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
    EXPECT_EQ(dir.Read("NI199505.VLM"), "saved");
    // A second start finds nothing more to do.
    EXPECT_TRUE(platform::CleanLeftoverTemporaries(dir / "NI199505.VLM").empty());
}

} // namespace
