/*
 * Carries the to-do text between its CP932 file and the UTF-8 text of the box. Loading limits the
 * size, decodes and unifies line ends; saving encodes the whole text first and replaces the file
 * only if every character fits. The caller passes a failed load on to SaveTodoFile as unreadable,
 * which keeps the unread file from being overwritten.
 */
#include "app/model/todo_file.h"

#include <cerrno>

#include "platform/system/cp932.h"
#include "platform/system/files.h"

namespace velmarl {

// "a\rb\n\nc" becomes "a\r\nb\r\n\r\nc\r\n": empty lines survive, and a last line without an end
// gets one.
std::string TodoTextFromBytes(const std::string &bytes) {
    // A line ends at CR LF, or at a CR or LF alone, as the line reader of the
    // original platform took them; the box speaks CR LF throughout.
    const std::string text = platform::Cp932ToUtf8(bytes);
    std::string out;
    out.reserve(text.size() + 2);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            out.append(text, start, std::string::npos);
            out += "\r\n";
            break;
        }
        out.append(text, start, end - start);
        out += "\r\n";
        // CR LF is skipped as a pair, or it would yield an extra empty line. A CR as the very last
        // character compares unequal and counts as one.
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return out;
}

Result<std::string, TodoFileError> LoadTodoFile(const std::string &path) {
    std::string bytes;
    if (int error = 0; !platform::ReadWholeFile(path, bytes, &error, kMaxTodoBytes)) {
        // A missing file is an empty list, not a failure, so a first save can create it.
        if (error == ENOENT)
            return std::string();
        if (error == EFBIG)
            return Fail(TodoFileError::TooLarge, "やることファイル " + path +
                                                     " は大きすぎるため開きません (やることの欄に" +
                                                     "表示できるのは " + SizeText(kMaxTodoBytes) +
                                                     " までです)。このファイルは変更しません。");
        return Fail(TodoFileError::ReadFailed,
                    "やることファイル " + path + " を読み込めませんでした (" +
                        platform::FileErrorText(error) +
                        ")。このファイルを上書きしないよう、やることの欄は保存しません。",
                    error);
    }
    return TodoTextFromBytes(bytes);
}

TodoFileStatus SaveTodoFile(const std::string &path, const std::string &text, bool unreadable) {
    if (unreadable) {
        // With nothing typed there is nothing to lose, so this counts as success and the file
        // stays untouched.
        if (text.empty())
            return {};
        return Fail(TodoFileError::Unreadable,
                    "やることファイル " + path +
                        " を読み込めなかったため、上書きせずに保存を中止しました。");
    }
    const platform::Cp932Text encoded = platform::Utf8ToCp932(text);
    if (!encoded.Complete())
        return Fail(
            TodoFileError::Unencodable,
            "次の文字はやることファイルに保存できません: " + ListedCharacters(encoded.Unencodable) +
                "。これらの文字を書き換えてから保存してください。");
    if (int error = 0; !platform::ReplaceFileAtomically(path, encoded.Bytes, &error))
        return Fail(TodoFileError::WriteFailed,
                    "やることファイル " + path + " を保存できませんでした (" +
                        platform::FileErrorText(error) + ")。",
                    error);
    return {};
}

} // namespace velmarl
