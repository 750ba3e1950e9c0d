// The to-do file "Todo.txt" in the program directory: CP932 text with CR LF,
// shown whole in the main window's to-do box.
#pragma once

#include <string>

namespace velmarl {

enum class TodoFileError {
    None,
    ReadFailed,  // the file exists and could not be read
    Unreadable,  // save refused: the file was not read, saving would replace it
    Unencodable, // save refused: characters the file cannot hold
    WriteFailed, // the file could not be written; the old one is unchanged
};

struct TodoFileStatus {
    TodoFileError Error = TodoFileError::None;
    std::string Path;
    int SystemError = 0;
    std::u32string Characters; // for Unencodable
    bool Ok() const { return Error == TodoFileError::None; }
};

// The box's text from the file's bytes: each line followed by CR LF, so a
// last line without a line end gets one.
std::string TodoTextFromBytes(const std::string &bytes);

// Reads the file at path into text; a missing file gives an empty text.
TodoFileStatus LoadTodoFile(const std::string &path, std::string &text);

// Writes text unchanged (no line end added) in place of the file at path, in
// one replacement. unreadable: the file was not read at load, so only an
// empty text may be written over it (nothing is written then).
TodoFileStatus SaveTodoFile(const std::string &path, const std::string &text, bool unreadable);

// A clear Japanese text for a failure.
std::string TodoFileMessage(const TodoFileStatus &status);

} // namespace velmarl
