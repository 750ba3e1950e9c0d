// Reading dialog templates.
#include "platform/dialogs/dialog_template.h"

#include <charconv>
#include <optional>

namespace platform {
namespace {

// Turns the text of a dialog template into a DialogTemplate, one line at a time. A line is cut
// into tokens, its first word picks the statement, and numbers and style words go through helpers
// that answer nullopt for what they can't take, which the parser turns into a message with the
// line number. DIALOG has to come before the other statements. The result is built in a local and
// moved to the caller at the end, so a failed parse leaves the caller's template as it was.
inline constexpr DWORD kWsPopup = 0x80000000, kWsChild = 0x40000000, kWsVisible = 0x10000000,
                       kWsDisabled = 0x08000000, kWsCaption = 0x00C00000, kWsBorder = 0x00800000,
                       kWsDlgFrame = 0x00400000, kWsSysMenu = 0x00080000, kWsGroup = 0x00020000,
                       kWsTabStop = 0x00010000;

struct StyleWord {
    std::string_view Word;
    DWORD Bits;
};
// Shared by STYLE lines and the words after a control. WS_CAPTION is WS_BORDER and WS_DLGFRAME
// together: 0x00800000 | 0x00400000 = 0x00C00000.
constexpr StyleWord kStyleWords[] = {
    {"WS_POPUP", kWsPopup},       {"WS_CHILD", kWsChild},           {"WS_VISIBLE", kWsVisible},
    {"WS_DISABLED", kWsDisabled}, {"WS_CAPTION", kWsCaption},       {"WS_BORDER", kWsBorder},
    {"WS_DLGFRAME", kWsDlgFrame}, {"WS_SYSMENU", kWsSysMenu},       {"WS_GROUP", kWsGroup},
    {"WS_TABSTOP", kWsTabStop},   {"DS_MODALFRAME", DS_MODALFRAME}, {"DS_SETFONT", DS_SETFONT},
};

struct ItemKind {
    std::string_view Word;
    const char *ClassName;
    DWORD Style;
};
// The style values mean something only with their class: BS_DEFPUSHBUTTON and SS_CENTER are both
// 1.
constexpr ItemKind kItemKinds[] = {
    {"PUSHBUTTON", "BUTTON", BS_PUSHBUTTON},
    {"DEFPUSHBUTTON", "BUTTON", BS_DEFPUSHBUTTON},
    {"CHECKBOX", "BUTTON", BS_CHECKBOX},
    {"AUTOCHECKBOX", "BUTTON", BS_AUTOCHECKBOX},
    {"GROUPBOX", "BUTTON", BS_GROUPBOX},
    {"LTEXT", "STATIC", SS_LEFT},
    {"CTEXT", "STATIC", SS_CENTER},
    {"RTEXT", "STATIC", SS_RIGHT},
    {"ICON", "STATIC", SS_ICON},
};

struct Token {
    std::string Text;
    // Keeps a text such as "12" from passing for a number or a style word.
    bool Quoted = false;
};

// Splits a line into words and quoted texts; nullopt for an unended text.
std::optional<std::vector<Token>> Tokens(std::string_view line) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        Token token;
        if (c == '"') {
            token.Quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                // A backslash takes the next character as it is, so \n gives a plain n; as the
                // last character of the line it leaves the text unended.
                if (d == '\\' && i < line.size())
                    d = line[i++];
                token.Text += d;
            }
            if (!closed)
                return std::nullopt;
        } else {
            // A quote also ends a word, so ab"cd" gives two tokens. The first character here is
            // neither blank nor quote, so an unquoted token has at least one character.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
                   line[i] != '"')
                token.Text += line[i++];
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

std::optional<int> Number(const Token &token) {
    if (token.Quoted)
        return std::nullopt;
    int value = 0;
    const char *first = token.Text.data(), *last = first + token.Text.size();
    auto [end, ec] = std::from_chars(first, last, value);
    // The whole token must be digits with an optional minus, so 12x and +5 fail, and the value
    // must fit 16 signed bits.
    if (ec != std::errc() || end != last || value < -32768 || value > 32767)
        return std::nullopt;
    return value;
}

std::optional<DWORD> Styles(const std::vector<Token> &tokens, std::size_t from) {
    DWORD style = 0;
    // With no tokens from this index on, the loop is skipped and the style is 0, which is a valid
    // answer.
    for (std::size_t i = from; i < tokens.size(); ++i) {
        bool known = false;
        for (const StyleWord &w : kStyleWords)
            if (!tokens[i].Quoted && tokens[i].Text == w.Word) {
                style |= w.Bits;
                known = true;
            }
        if (!known)
            return std::nullopt;
    }
    return style;
}

} // namespace

bool ParseDialogTemplate(std::string_view text, DialogTemplate &result, std::string *error) {
    DialogTemplate parsed;
    bool header = false;
    int lineNumber = 0;
    auto fail = [&](const char *why) {
        if (error != nullptr)
            *error = std::to_string(lineNumber) + " 行目: " + why;
        return false;
    };
    while (!text.empty()) {
        ++lineNumber;
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        auto tokens = Tokens(line);
        if (!tokens)
            return fail("文字列が閉じていません。");
        // '#' counts only at the start of the first token; further on in a line it is ordinary
        // text.
        if (tokens->empty() || (!(*tokens)[0].Quoted && (*tokens)[0].Text[0] == '#'))
            continue;
        const std::vector<Token> &t = *tokens;
        const std::string &word = t[0].Text;
        if (t[0].Quoted)
            return fail("行の初めに文字列があります。");
        if (word == "DIALOG") {
            if (header || t.size() != 4 || t[1].Quoted)
                return fail("DIALOG の書き方に誤りがあります。");
            auto w = Number(t[2]), h = Number(t[3]);
            if (!w || !h || *w < 0 || *h < 0)
                return fail("ダイアログの大きさに誤りがあります。");
            parsed.Name = t[1].Text;
            parsed.Width = *w;
            parsed.Height = *h;
            header = true;
            continue;
        }
        if (!header)
            return fail("DIALOG の行がありません。");
        if (word == "CAPTION") {
            if (t.size() != 2 || !t[1].Quoted)
                return fail("CAPTION の書き方に誤りがあります。");
            parsed.Caption = t[1].Text;
        } else if (word == "FONT") {
            // The count is checked first, so that t[1] and t[2] are read only when they exist.
            auto points = t.size() == 3 ? Number(t[1]) : std::nullopt;
            if (!points || *points <= 0 || !t[2].Quoted)
                return fail("FONT の書き方に誤りがあります。");
            parsed.PointSize = *points;
            parsed.FaceName = t[2].Text;
            parsed.Style |= DS_SETFONT;
        } else if (word == "STYLE") {
            auto style = Styles(t, 1);
            if (!style)
                return fail("STYLE に知らない語があります。");
            parsed.Style |= *style;
        } else {
            const ItemKind *kind = nullptr;
            for (const ItemKind &k : kItemKinds)
                if (word == k.Word)
                    kind = &k;
            if (kind == nullptr)
                return fail("知らない文があります。");
            // The seven fixed tokens are KIND, id, text, x, y, width and height; style words start
            // at index 7.
            if (t.size() < 7 || !t[2].Quoted)
                return fail("コントロールの書き方に誤りがあります。");
            auto id = Number(t[1]), x = Number(t[3]), y = Number(t[4]), w = Number(t[5]),
                 h = Number(t[6]);
            auto style = Styles(t, 7);
            if (!id || !x || !y || !w || !h || *w < 0 || *h < 0)
                return fail("コントロールの番号か位置に誤りがあります。");
            if (!style)
                return fail("コントロールのスタイルに知らない語があります。");
            DialogItemTemplate item;
            item.ClassName = kind->ClassName;
            // Style words can add bits but not take them away. DEFPUSHBUTTON with WS_TABSTOP gives
            // 0x40000000 | 0x10000000 | 0x1 | 0x00010000 = 0x50010001.
            item.Style = kWsChild | kWsVisible | kind->Style | *style;
            item.Id = *id;
            item.Text = t[2].Text;
            item.X = *x;
            item.Y = *y;
            item.Width = *w;
            item.Height = *h;
            parsed.Items.push_back(std::move(item));
        }
    }
    if (!header) {
        lineNumber = 0;
        return fail("DIALOG の行がありません。");
    }
    result = std::move(parsed);
    return true;
}

} // namespace platform
