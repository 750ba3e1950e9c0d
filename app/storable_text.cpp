/*
 * Decides whether a diary entry can be kept in its month file, and words the refusal. An entry
 * fails when CP932 lacks one of its characters or when one of its lines has the form of a day
 * heading. EntryStorable tests both silently, while the two Confirm functions test one each and
 * show a message box, so a caller that wants both tests with messages has to call both.
 */
#include "app/storable_text.h"

#include <cstdio>

#include "app/month_file.h"
#include "app/program_state.h"
#include "platform/forms/services.h"
#include "platform/system/cp932.h"

namespace velmarl {
namespace {

constexpr std::size_t kMaxListed = 20;

// A character with nothing to show, or one that would disturb the line, is given by its code
// alone: U+200B gives "(U+200B)", while "é" gives "「é」(U+00E9)".
std::string Listed(char32_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    const bool visible = c >= 0x20 && !(c >= 0x7F && c <= 0x9F) && !(c >= 0x200B && c <= 0x200F) &&
                         !(c >= 0x2028 && c <= 0x202E) && c != 0xFEFF && c != 0xFFFD;
    return (visible ? "「" + platform::Utf8Of(c) + "」" : std::string()) + "(" + code + ")";
}

} // namespace

std::string UnholdableMessage(const std::u32string &characters, std::string_view where) {
    if (characters.empty())
        return {};
    std::string list;
    for (std::size_t i = 0; i < characters.size() && i < kMaxListed; ++i)
        list += (i ? " " : "") + Listed(characters[i]);
    // With 23 characters, 20 are listed and the other 3 appear as a number.
    if (characters.size() > kMaxListed)
        list += " ほか " + std::to_string(characters.size() - kMaxListed) + " 文字";
    return std::string("次の文字は") + std::string(where) + "に保存できません。" + CrLf + list +
           CrLf + CrLf + "別の文字に書き換えてから、もう一度確定してください。";
}

bool EntryStorable(std::string_view text, int year, int month, int monthDays) {
    return platform::Cp932CannotHold(text).empty() && !DayHeaderLine(text, year, month, monthDays);
}

bool ConfirmStorableEntry(std::string_view text) {
    const std::u32string unholdable = platform::Cp932CannotHold(text);
    if (unholdable.empty())
        return true;
    forms::MsgBox(UnholdableMessage(unholdable, "日記のファイル"), forms::kExclamation);
    return false;
}

bool ConfirmNoDayHeader(std::string_view text, int year, int month, int monthDays) {
    const std::optional<std::string> line = DayHeaderLine(text, year, month, monthDays);
    if (!line)
        return true;
    forms::MsgBox(std::string("次の行は日付の見出しと同じ形なので、日記のファイルに保存すると"
                              "別の日の始まりとして読まれてしまいます。") +
                      CrLf + "「" + *line + "」" + CrLf + CrLf +
                      "行の先頭に空白を入れるなどして書き換えてから、もう一度確定してください。",
                  forms::kExclamation);
    return false;
}

} // namespace velmarl
