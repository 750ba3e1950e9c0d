#include "app/model/todo_file.h"

#include <cerrno>

#include "platform/system/cp932.h"
#include "platform/system/files.h"

namespace velmarl {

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
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return out;
}

TodoFileStatus LoadTodoFile(const std::string &path, std::string &text) {
    TodoFileStatus status;
    status.Path = path;
    text.clear();
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes, &status.SystemError, kMaxTodoBytes)) {
        if (status.SystemError == EFBIG) {
            status.Error = TodoFileError::TooLarge;
            status.Limit = kMaxTodoBytes;
        } else if (status.SystemError != ENOENT) {
            status.Error = TodoFileError::ReadFailed;
        }
        status.SystemError = status.Error == TodoFileError::None ? 0 : status.SystemError;
        return status;
    }
    text = TodoTextFromBytes(bytes);
    return status;
}

TodoFileStatus SaveTodoFile(const std::string &path, const std::string &text, bool unreadable) {
    TodoFileStatus status;
    status.Path = path;
    if (unreadable) {
        if (!text.empty())
            status.Error = TodoFileError::Unreadable;
        return status;
    }
    const platform::Cp932Text encoded = platform::Utf8ToCp932(text);
    if (!encoded.Complete()) {
        status.Error = TodoFileError::Unencodable;
        status.Characters = encoded.Unencodable;
        return status;
    }
    if (!platform::ReplaceFileAtomically(path, encoded.Bytes, &status.SystemError))
        status.Error = TodoFileError::WriteFailed;
    return status;
}

std::string TodoFileMessage(const TodoFileStatus &status) {
    switch (status.Error) {
    case TodoFileError::None:
        return {};
    case TodoFileError::ReadFailed:
        return "やることファイル " + status.Path + " を読み込めませんでした (" +
               platform::FileErrorText(status.SystemError) +
               ")。このファイルを上書きしないよう、やることの欄は保存しません。";
    case TodoFileError::Unreadable:
        return "やることファイル " + status.Path +
               " を読み込めなかったため、上書きせずに保存を中止しました。";
    case TodoFileError::Unencodable: {
        return "次の文字はやることファイルに保存できません: " +
               ListedCharacters(status.Characters) +
               "。これらの文字を書き換えてから保存してください。";
    }
    case TodoFileError::WriteFailed:
        return "やることファイル " + status.Path + " を保存できませんでした (" +
               platform::FileErrorText(status.SystemError) + ")。";
    case TodoFileError::ChangedOnDisk:
        return "やることファイル " + status.Path +
               " は読み込んだ後にほかのプログラムで変更されたため、上書きせずに保存を中止しました"
               "。";
    case TodoFileError::TooLarge:
        return "やることファイル " + status.Path + " は大きすぎるため開きません (やることの欄に" +
               "表示できるのは " + SizeText(status.Limit) +
               " までです)。このファイルは変更しません。";
    }
    return {};
}

} // namespace velmarl
