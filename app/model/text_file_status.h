// What became of reading or writing one of the program's CP932 text files
// (a month file, the to-do file): one kind of result for both, so that a
// failure is told the same way wherever it happens.
#pragma once

#include <string>

#include "app/model/result.h"

namespace velmarl {

enum class TextFileError {
    None,
    ReadFailed,    // the file exists and could not be read
    Unreadable,    // save refused: the file was not read, saving would replace it
    Unencodable,   // save refused: characters the file cannot hold
    WriteFailed,   // the file could not be written; the old one is unchanged
    ChangedOnDisk, // save refused: another program changed the file since it was read
    TooLarge,      // not opened: larger than the box that shows it can take
};

// The message names the file; Errno is set for ReadFailed and WriteFailed.
using TextFileStatus = Result<void, TextFileError>;

// A size in bytes as a message gives it ("4 MB", "512 KB").
std::string SizeText(std::size_t bytes);

// Characters a file cannot hold, listed for a message: each as 「c」(U+XXXX)
// (an invisible one by its code alone), at most the first 20, then how many
// more there are.
std::string ListedCharacters(const std::u32string &characters);

} // namespace velmarl
