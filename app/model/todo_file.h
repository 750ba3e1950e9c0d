// The to-do file "Todo.txt" in the program directory: CP932 text with CR LF,
// shown whole in the main window's to-do box.
#pragma once

#include <cstddef>
#include <string>

#include "app/model/text_file_status.h"

namespace velmarl {

// The to-do file's read or save result.
using TodoFileError = TextFileError;
using TodoFileStatus = TextFileStatus;

// The box's text from the file's bytes: each line followed by CR LF, so a
// last line without a line end gets one.
std::string TodoTextFromBytes(const std::string &bytes);

// The largest to-do file the box is given: a larger one would keep the
// program from answering for seconds, then minutes.
inline constexpr std::size_t kMaxTodoBytes = std::size_t{4} << 20;

// The box's text of the file at path; a missing file gives an empty text, one
// larger than kMaxTodoBytes TooLarge.
Result<std::string, TodoFileError> LoadTodoFile(const std::string &path);

// Writes text unchanged (no line end added) in place of the file at path, in
// one replacement. unreadable: the file was not read at load, so only an
// empty text may be written over it (nothing is written then).
TodoFileStatus SaveTodoFile(const std::string &path, const std::string &text, bool unreadable);

} // namespace velmarl
