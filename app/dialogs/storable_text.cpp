/*
 * Tests text against two limits of the month file, its CP932 character set and the form of its day
 * headers. The Confirm functions explain a refusal in a message box, while EntryStorable applies
 * the same two tests silently, so a rule changed on one side must change on the other.
 */
#include "app/dialogs/storable_text.h"

#include <cstdio>

#include "app/model/month_file.h"
#include "app/model/program_state.h"
#include "app/model/text_file_status.h"
#include "platform/forms/services.h"
#include "platform/system/cp932.h"

namespace velmarl {
Status CheckHoldable(std::string_view text, std::string_view where) {
    const std::u32string unholdable = platform::Cp932CannotHold(text);
    if (unholdable.empty())
        return {};
    // The particle に follows where directly, so where must be a bare noun phrase: "日記のファイル" gives
    // "日記のファイルに保存できません".
    return Fail(std::string("次の文字は") + std::string(where) + "に保存できません。" + CrLf +
                ListedCharacters(unholdable) + CrLf + CrLf +
                "別の文字に書き換えてから、もう一度確定してください。");
}

bool EntryStorable(std::string_view text, int year, int month, int monthDays) {
    return platform::Cp932CannotHold(text).empty() && !DayHeaderLine(text, year, month, monthDays);
}

bool ConfirmStorableEntry(std::string_view text) {
    const Status holdable = CheckHoldable(text, "日記のファイル");
    if (!holdable.Ok())
        forms::MsgBox(holdable.Message(), forms::kExclamation);
    return holdable.Ok();
}

bool ConfirmNoDayHeader(std::string_view text, int year, int month, int monthDays) {
    // Carries the offending line itself, so that the message can quote it; no value means that no
    // line clashes.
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
