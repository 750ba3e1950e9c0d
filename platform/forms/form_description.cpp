// The reader of form descriptions (format in form_description.h).
#include "platform/forms/form_description.h"
#include "base/utf8.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace forms {
namespace {

constexpr std::size_t kMaxNameLength = 40;
constexpr int kMaxIndex = 32767;
constexpr int kMaxMenuDepth = 8;
constexpr std::size_t kMaxLineLength = 64 * 1024;

bool IsNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsNameChar(char c) {
    return IsNameStart(c) || (c >= '0' && c <= '9');
}

// A cursor over one line, which it only views, so the text must outlive it. The reading methods
// skip blanks first, except Quoted. After a failed read the position may have moved; the caller
// gives up on the line and does not try another form.
class LineReader {
public:
    explicit LineReader(std::string_view line) : s_(line) {}

    void SkipBlanks() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t'))
            ++pos_;
    }
    // An apostrophe here starts a comment. One inside a quoted value does not get this far,
    // because Quoted has already consumed it.
    bool AtEnd() {
        SkipBlanks();
        return pos_ >= s_.size() || s_[pos_] == '\'';
    }
    bool Word(std::string &out) {
        SkipBlanks();
        const std::size_t start = pos_;
        if (pos_ >= s_.size() || !IsNameStart(s_[pos_]))
            return false;
        while (pos_ < s_.size() && IsNameChar(s_[pos_]))
            ++pos_;
        out.assign(s_.substr(start, pos_ - start));
        // A name of 40 characters passes; one of 41 is read to its end and then refused, not cut
        // short.
        return out.size() <= kMaxNameLength;
    }
    // A run of non-blank characters (a library file name).
    bool Token(std::string &out) {
        // A quoted token may hold blanks. An unquoted one ends only at a blank, so an apostrophe
        // in it belongs to the token.
        SkipBlanks();
        if (pos_ < s_.size() && s_[pos_] == '"')
            return Quoted(out);
        const std::size_t start = pos_;
        while (pos_ < s_.size() && s_[pos_] != ' ' && s_[pos_] != '\t')
            ++pos_;
        out.assign(s_.substr(start, pos_ - start));
        return !out.empty();
    }
    // The caller has already seen the opening quote at the position. A doubled quote stands for
    // one, so "a""b" gives a"b; false means the line ended before the closing quote.
    bool Quoted(std::string &out) {
        out.clear();
        ++pos_; // opening quote
        while (pos_ < s_.size()) {
            const char c = s_[pos_++];
            if (c == '"') {
                if (pos_ < s_.size() && s_[pos_] == '"') {
                    out += '"';
                    ++pos_;
                } else {
                    return true;
                }
            } else {
                out += c;
            }
        }
        return false;
    }
    // False only means that the character is not there, which callers use for optional parts such
    // as an index.
    bool Char(char c) {
        SkipBlanks();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    // Unsigned digits only, at least one. Checking after each digit keeps v small however long the
    // run is: 32768 is refused at its last digit.
    bool Index(int &index) {
        SkipBlanks();
        const std::size_t start = pos_;
        long v = 0;
        while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') {
            v = v * 10 + (s_[pos_] - '0');
            if (v > kMaxIndex)
                return false;
            ++pos_;
        }
        index = static_cast<int>(v);
        return pos_ > start;
    }
    // The first character picks the kind of value: a quote, &H, a letter for True or False,
    // otherwise a number. On failure out is left as it was. What follows the value is not looked
    // at, so the caller has to check AtEnd: 12abc reads as 12 here.
    bool ValueText(Value &out) {
        SkipBlanks();
        if (pos_ >= s_.size())
            return false;
        const char c = s_[pos_];
        if (c == '"') {
            std::string text;
            if (!Quoted(text))
                return false;
            out = Value(std::move(text));
            return true;
        }
        // The closing & is optional. &HFFFF& gives 65535, while &HFFFFFFFF fills all 32 bits and
        // gives -1.
        if (c == '&' && pos_ + 1 < s_.size() && (s_[pos_ + 1] == 'H' || s_[pos_ + 1] == 'h')) {
            pos_ += 2;
            uint64_t v = 0;
            const std::size_t start = pos_;
            while (pos_ < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[pos_]))) {
                // A ninth digit is refused, leading zeros included, so v fits the 32-bit cast
                // below.
                if (pos_ - start >= 8)
                    return false;
                const char d = s_[pos_++];
                // Setting bit 0x20 turns a capital into its small letter: B becomes b, and 'b' -
                // 'a' + 10 = 11.
                v = v * 16 + static_cast<uint64_t>(d <= '9' ? d - '0' : (d | 0x20) - 'a' + 10);
            }
            if (pos_ == start)
                return false;
            if (pos_ < s_.size() && s_[pos_] == '&')
                ++pos_;
            // Eight digits are a 32-bit value with the top bit as its sign.
            out = Value(static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(v))));
            return true;
        }
        if (IsNameStart(c)) {
            std::string word;
            if (!Word(word))
                return false;
            // Exact spelling only; true or TRUE is refused.
            if (word == "True")
                out = Value(true);
            else if (word == "False")
                out = Value(false);
            else
                return false;
            return true;
        }
        const std::size_t start = pos_;
        if (c == '-' || c == '+')
            ++pos_;
        // Taken after the sign, so that a sign alone does not count as a digit below.
        const std::size_t digits = pos_;
        while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9')
            ++pos_;
        bool fraction = false;
        if (pos_ < s_.size() && s_[pos_] == '.') {
            fraction = true;
            ++pos_;
            while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9')
                ++pos_;
        }
        // Refuses a missing number and a lone point; .5 and 5. both pass, having a digit on one
        // side.
        if (pos_ == digits || (pos_ == digits + 1 && fraction))
            return false;
        const std::string number(s_.substr(start, pos_ - start));
        // Eighteen digits always fit in 64 bits, so strtoll cannot overflow. The point counts
        // towards the limit too.
        if (pos_ - digits > 18)
            return false;
        if (fraction)
            out = Value(std::strtod(number.c_str(), nullptr));
        else
            out = Value(static_cast<int64_t>(std::strtoll(number.c_str(), nullptr, 10)));
        return true;
    }

private:
    std::string_view s_;
    std::size_t pos_ = 0;
};

// Fail always returns false, so a fault can be recorded and returned in one statement. The error
// object belongs to the caller.
struct Reader {
    FormReadError *error;
    bool Fail(int line, std::string message) {
        error->line = line;
        error->message = std::move(message);
        return false;
    }
};

// NAME or NAME(INDEX) at the reader's position.
bool NameWithIndex(LineReader &r, std::string &name, int &index) {
    if (!r.Word(name))
        return false;
    // Stays -1 when no parenthesis follows, the mark for a control outside any array.
    index = -1;
    if (r.Char('(')) {
        if (!r.Index(index) || !r.Char(')'))
            return false;
    }
    return true;
}

} // namespace

bool ReadFormDescription(std::string_view text, FormDescription &description,
                         FormReadError &error) {
    description = FormDescription{};
    error = FormReadError{};
    Reader reader{&error};
    if (!base::IsValidUtf8(text))
        return reader.Fail(0, "UTF-8 として正しくない文字が含まれています。");

    // The open blocks: the form, then a control or a chain of menus.
    enum class Block { None, Form, Control, Menu, Done };
    Block state = Block::None;
    ControlDescription *control = nullptr;
    std::vector<ControlDescription *> menus; // the open menu chain
    std::map<std::string, bool> isArray;     // every control and menu name seen
    std::set<std::pair<std::string, int>> elements;

    std::size_t pos = 0;
    int lineNumber = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.size() > kMaxLineLength)
            return reader.Fail(lineNumber, "行が長すぎます。");
        LineReader r(line);
        r.SkipBlanks();
        if (r.AtEnd() || line.find_first_not_of(" \t") == std::string_view::npos ||
            line[line.find_first_not_of(" \t")] == '#')
            continue;
        if (state == Block::Done)
            return reader.Fail(lineNumber, "フォームの End の後に文があります。");

        std::string word;
        if (!r.Word(word))
            return reader.Fail(lineNumber, "文の始まりが読めません。");

        if (word == "Form") {
            if (state != Block::None)
                return reader.Fail(lineNumber, "Form は一つだけ、最初に書きます。");
            if (!r.Word(description.name) || !r.AtEnd())
                return reader.Fail(lineNumber, "Form の名前が読めません。");
            state = Block::Form;
            continue;
        }
        if (state == Block::None)
            return reader.Fail(lineNumber, "最初の文は Form でなければなりません。");

        if (word == "End") {
            if (!r.AtEnd())
                return reader.Fail(lineNumber, "End の後に余分な文字があります。");
            if (state == Block::Menu) {
                menus.pop_back();
                if (menus.empty())
                    state = Block::Form;
            } else if (state == Block::Control) {
                state = Block::Form;
                control = nullptr;
            } else {
                state = Block::Done;
            }
            continue;
        }

        if (word == "Control" || word == "Custom" || word == "Menu") {
            ControlDescription c;
            c.line = lineNumber;
            if (word == "Control") {
                c.kind = ControlDescription::Kind::Standard;
                if (!r.Word(c.type))
                    return reader.Fail(lineNumber, "コントロールの種類が読めません。");
            } else if (word == "Custom") {
                c.kind = ControlDescription::Kind::Custom;
                if (!r.Token(c.library))
                    return reader.Fail(lineNumber,
                                       "カスタムコントロールのライブラリ名が読めません。");
                if (!r.Word(c.type))
                    return reader.Fail(lineNumber, "カスタムコントロールのクラス名が読めません。");
            } else {
                c.kind = ControlDescription::Kind::Menu;
                c.type = "Menu";
            }
            if (!NameWithIndex(r, c.name, c.index) || !r.AtEnd())
                return reader.Fail(lineNumber, "コントロールの名前または番号が読めません。");

            if (c.name == description.name)
                return reader.Fail(lineNumber,
                                   "コントロールにフォームと同じ名前は付けられません。");
            if (const auto it = isArray.find(c.name);
                it != isArray.end() &&
                (!it->second || c.index == -1 || elements.contains({c.name, c.index})))
                return reader.Fail(lineNumber, "同じ名前のコントロールが既にあります: " + c.name);
            isArray[c.name] = c.index != -1;
            elements.insert({c.name, c.index});
            if (c.kind == ControlDescription::Kind::Menu) {
                if (state == Block::Control)
                    return reader.Fail(lineNumber, "メニューはコントロールの中には書けません。");
                if (menus.size() >= kMaxMenuDepth)
                    return reader.Fail(lineNumber, "メニューの入れ子が深すぎます。");
                std::vector<ControlDescription> &siblings =
                    menus.empty() ? description.menus : menus.back()->children;
                siblings.push_back(std::move(c));
                menus.push_back(&siblings.back());
                state = Block::Menu;
            } else {
                if (state != Block::Form)
                    return reader.Fail(lineNumber, "コントロールはフォームの直下に書きます。");
                description.controls.push_back(std::move(c));
                control = &description.controls.back();
                state = Block::Control;
            }
            continue;
        }

        // A property: NAME [ (INDEX) ] = VALUE
        PropertySetting setting;
        setting.name = word;
        setting.line = lineNumber;
        if (r.Char('(')) {
            if (!r.Index(setting.index) || !r.Char(')'))
                return reader.Fail(lineNumber, "プロパティの番号が読めません。");
        }
        if (!r.Char('='))
            return reader.Fail(lineNumber, "プロパティの = がありません。");
        if (!r.ValueText(setting.value))
            return reader.Fail(lineNumber, "プロパティの値が読めません。");
        if (!r.AtEnd())
            return reader.Fail(lineNumber, "値の後に余分な文字があります。");
        if (state == Block::Menu)
            menus.back()->properties.push_back(std::move(setting));
        else if (state == Block::Control)
            control->properties.push_back(std::move(setting));
        else
            description.properties.push_back(std::move(setting));
    }
    if (state == Block::None)
        return reader.Fail(0, "Form がありません。");
    if (state != Block::Done)
        return reader.Fail(lineNumber, "End が足りません。");
    return true;
}

} // namespace forms
