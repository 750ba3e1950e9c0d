// A fresh directory per test, removed afterwards, and helpers for the files in it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testsupport {

// Makes a directory of its own under the system's temporary directory, reads and writes whole
// files in it by name, and deletes the tree on destruction. The second class keeps an environment
// variable's earlier state on construction and puts it back at the end of its scope. Neither can
// be copied or used to restore twice by accident in the first case, since a copy would delete the
// same directory.
class TempDir {
public:
    TempDir() {
        // mkdtemp fills in the six X in this buffer, so it must be writable and path_ is taken
        // from it after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "qmx-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            ADD_FAILURE() << "mkdtemp failed";
        path_ = pattern;
    }
    ~TempDir() {
        // With an error_code a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::string &Path() const { return path_; }
    std::string operator/(const std::string &name) const { return path_ + "/" + name; }

    void Write(const std::string &name, const std::string &bytes) const {
        std::ofstream(*this / name, std::ios::binary) << bytes;
    }
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::string Read(const std::string &name) const {
        std::ifstream in(*this / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(path_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string path_;
};

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const std::string &value) : name_(name) {
        // The old value is copied before setenv, which may invalidate getenv's pointer; hadOld_
        // tells a variable set to nothing from one not set.
        if (const char *old = std::getenv(name))
            old_ = old, hadOld_ = true;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (hadOld_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept: the name must outlive the object.
    const char *name_;
    std::string old_;
    bool hadOld_ = false;
};

} // namespace testsupport
