#include "app/dialogs/menu_commands.h"

#include <algorithm>
#include <cmath>

#include "app/dialogs/dialog_layout.h"
#include "app/model/program_state.h"
#include "app/model/settings.h"
#include "platform/dialogs/help.h"
#include "platform/forms/services.h"

namespace velmarl {
namespace {

constexpr int kLastDayStartHour = 23;

constexpr char kDisplayLinesPrompt[] = "日記の表示行数を1から8の間で入力して下さい";
constexpr char kDisplayLinesTitle[] = "表示行数の入力";
constexpr char kDayStartTitle[] = "日付更新時刻";
constexpr char kAboutName[] = "ベルマー Light";
constexpr char kAboutVersion[] = "Velmar Light Ver2.6";

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

void LayOutAbout(forms::Form &about) {
    const bool shown = about.Visible();
    const int32_t shownX = about.Left() + about.Width() / 2,
                  shownY = about.Top() + about.Height() / 2;
    const int32_t w = about.TextWidth("あ");
    const int32_t h = about.TextHeight("あ");
    forms::Control &icon = about("Image1");
    forms::Control &name = about("Label1");
    forms::Control &version = about("Label2");
    const int32_t textLeft = 2 * w + icon.Width();
    const int32_t textWidth =
        std::max(about.TextWidth(name.Text("Caption")), about.TextWidth(version.Text("Caption"))) +
        w;
    // A move fails only for a negative size, and every size here is a
    // positive measure of the form's own font.
    (void)icon.Move(w, h, icon.Width(), icon.Height());
    (void)name.Move(textLeft, h, textWidth, Scaled(1.4, h));
    (void)version.Move(textLeft, Scaled(2.6, h), textWidth, Scaled(1.4, h));
    const int32_t clientWidth = std::max(textLeft + textWidth + w, 16 * w);
    const int32_t buttonWidth = 5 * w;
    (void)about("Command1")
        .Move((clientWidth - buttonWidth) / 2, Scaled(4.6, h), buttonWidth, Scaled(1.6, h));
    const int32_t clientHeight = Scaled(7.0, h);
    // Width and Height are the outer size: the frame comes on top of the client area.
    (void)about.Move(0, 0, clientWidth, clientHeight);
    const int32_t frameWidth = about.Width() - static_cast<int32_t>(about.Int("ScaleWidth"));
    const int32_t frameHeight = about.Height() - static_cast<int32_t>(about.Int("ScaleHeight"));
    const int32_t width = clientWidth + frameWidth, height = clientHeight + frameHeight;
    // Shown, the box keeps the centre it was opened at (over the main window);
    // before that the screen's, until the show puts it over its owner.
    int32_t centreX = forms::ScreenWidth() / 2, centreY = forms::ScreenHeight() / 2;
    if (shown) {
        centreX = shownX;
        centreY = shownY;
    }
    (void)about.Move(centreX - width / 2, centreY - height / 2, width, height);
}

} // namespace

int16_t DisplayLinesCommand(ProgramState &state) {
    const std::string answer = forms::InputBox(kDisplayLinesPrompt, kDisplayLinesTitle,
                                               std::to_string(state.GridRowHeight));
    if (answer.empty())
        return state.GridRowHeight;
    // A whole number is taken, brought into 1..8 if it is outside; anything
    // else is refused. Either is told: nothing is changed behind the user's back.
    const std::string_view digits = Trimmed(answer);
    const bool whole = !digits.empty() && (digits[0] != '-' || digits.size() > 1) &&
                       std::all_of(digits.begin() + (digits[0] == '-' ? 1 : 0), digits.end(),
                                   [](char c) { return c >= '0' && c <= '9'; });
    if (!whole) {
        forms::MsgBox("「" + answer + "」は行数として使えません。" + CrLf +
                          "1 から 8 までの数字で入力してください。表示行数は " +
                          std::to_string(state.GridRowHeight) + " のままです。",
                      forms::kExclamation, kDisplayLinesTitle);
        return state.GridRowHeight;
    }
    const double n = LeadingNumber(answer);
    // Compared before narrowing, so a huge answer cannot wrap round.
    const double clamped =
        std::clamp(std::nearbyint(n), double{kMinGridRowHeight}, double{kMaxGridRowHeight});
    state.GridRowHeight = static_cast<int16_t>(clamped);
    if (clamped != n)
        forms::MsgBox("「" + answer + "」は 1 から 8 の範囲にないため、表示行数を " +
                          std::to_string(state.GridRowHeight) + " にしました。",
                      forms::kExclamation, kDisplayLinesTitle);
    return state.GridRowHeight;
}

bool IsDayStartAnswer(std::string_view answer) {
    std::string_view digits = Trimmed(answer);
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    while (digits.size() > 1 && digits.front() == '0')
        digits.remove_prefix(1);
    return digits.size() <= 2 && std::stoi(std::string(digits)) <= kLastDayStartHour;
}

bool DayStartCommand(ProgramState &state) {
    const std::string prompt = "日付を変更する時刻を 0～23 の間で入力してください。" + CrLf + CrLf +
                               "［例］ 3と入力しておくと午前3時に日付を次の日に進めます。";
    const std::string answer = forms::InputBox(prompt, kDayStartTitle, state.DayStart);
    if (answer.empty())
        return false;
    if (!IsDayStartAnswer(answer)) {
        forms::MsgBox("「" + answer + "」は時刻として使えません。" + CrLf +
                          "0 から 23 までの数字で入力してください。日付を変更する時刻は「" +
                          state.DayStart + "」のままです。",
                      forms::kExclamation, kDayStartTitle);
        return false;
    }
    const bool changed = answer != state.DayStart;
    state.DayStart = answer;
    return changed;
}

bool ReadTimeIns() {
    return ReadIni("COMMON", "TimeIns") == "True";
}

void HelpContentsCommand() {
    WinHelp(nullptr, kHelpFile, HELP_CONTENTS, 0);
}

void BindAbout(forms::Form &about) {
    about.On("Form", "Load", [&about](forms::Event &) {
        // A caption takes any text.
        (void)about("Label1").Set("Caption", kAboutName);
        (void)about("Label2").Set("Caption", kAboutVersion);
        LayOutAbout(about);
    });
    // Again once shown: only then is the frame known that the outer size includes.
    about.On("Form", "Activate", [&about](forms::Event &) { LayOutAbout(about); });
    about.On("Command1", "Click", [&about](forms::Event &) { about.Unload(); });
}

void ShowAbout() {
    std::string error;
    std::unique_ptr<forms::Form> about = forms::LoadForm("frmAbout", &error);
    if (!about) {
        forms::MsgBox("バージョン情報を表示できません。" + CrLf + error, forms::kExclamation);
        return;
    }
    BindAbout(*about);
    about->ShowModal();
    about->Unload();
}

} // namespace velmarl
