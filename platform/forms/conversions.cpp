// What the runtime translates between the program and the toolkit: twips and
// pixels, UTF-8 and QString, CR LF and line feeds, key codes, font faces.
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

#include "platform/forms/runtime_p.h"
#include "platform/gdi/gdi.h"
#include "platform/windows/system_colors.h"

namespace forms::detail {

double TwipsPerPixelXF() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    return 1440.0 / (dpi > 0 ? dpi : 96.0);
}
double TwipsPerPixelYF() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return 1440.0 / (dpi > 0 ? dpi : 96.0);
}
int ToPixelsX(double twips) {
    return static_cast<int>(std::lround(twips / TwipsPerPixelXF()));
}
int ToPixelsY(double twips) {
    return static_cast<int>(std::lround(twips / TwipsPerPixelYF()));
}
int32_t ToTwipsX(int pixels) {
    return static_cast<int32_t>(std::lround(pixels * TwipsPerPixelXF()));
}
int32_t ToTwipsY(int pixels) {
    return static_cast<int32_t>(std::lround(pixels * TwipsPerPixelYF()));
}

QString Q(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
std::string U(const QString &text) {
    return text.toStdString();
}

// Faces the forms name ("ＭＳ 明朝") are drawn with the installed family the
// platform's aliases give. Each face is resolved once, and the font is given
// the installed family itself: Qt then matches a family it has, and every
// control of one face and size shares one font engine and one fallback list.
void SetFontFamily(QFont &font, std::string_view face) {
    static std::map<std::string, QString, std::less<>> resolved;
    auto it = resolved.find(face);
    if (it == resolved.end()) {
        char family[128] = {};
        const std::string faceText(face);
        QString installed = Q(face);
        if (!faceText.empty() &&
            platform::ResolveFontFamily(faceText.c_str(), family, sizeof family))
            installed = QString::fromUtf8(family);
        it = resolved.emplace(faceText, installed).first;
    }
    font.setFamily(it->second);
}

Result SetFontProperty(QFont &font, std::optional<std::string> &faceName, std::string_view p,
                       const Value &value) {
    if (p == "FontName") {
        faceName = value.AsString();
        SetFontFamily(font, *faceName);
    } else if (p == "FontSize") {
        const double size = value.AsDouble();
        if (!(size > 0 && size < 2048))
            return Error(kErrInvalidValue);
        font.setPointSizeF(size);
    } else if (p == "FontBold")
        font.setBold(value.AsBool());
    else if (p == "FontItalic")
        font.setItalic(value.AsBool());
    else if (p == "FontUnderline")
        font.setUnderline(value.AsBool());
    else
        font.setStrikeOut(value.AsBool());
    return {};
}

QColor ColorOf(int64_t c) {
    const COLORREF v = ResolveColor(static_cast<uint32_t>(c));
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

// Line ends are converted in one pass: the toolkit's replace with a text of
// another length moves the rest of the string again for every so many line
// ends, which grows with the square of a large to-do file.
QString FromCrLf(std::string_view text) {
    std::size_t at = text.find("\r\n");
    if (at == std::string_view::npos)
        return Q(text);
    std::string plain;
    plain.reserve(text.size());
    std::size_t from = 0;
    for (; at != std::string_view::npos; at = text.find("\r\n", from)) {
        plain.append(text, from, at - from);
        plain += '\n';
        from = at + 2;
    }
    plain.append(text, from, std::string_view::npos);
    return Q(plain);
}
std::string ToCrLf(const QString &text) {
    std::string utf8;
    if (text.contains(QChar(0x2029))) { // a text document's paragraph separators
        QString lines = text;
        lines.replace(QChar(0x2029), QChar('\n')); // the same length: in place
        utf8 = U(lines);
    } else {
        utf8 = U(text);
    }
    std::string out;
    out.reserve(utf8.size() + utf8.size() / 16 + 2);
    const char *from = utf8.data();
    const char *const end = from + utf8.size();
    while (const auto *lf = static_cast<const char *>(std::memchr(from, '\n', end - from))) {
        out.append(from, lf);
        out += "\r\n";
        from = lf + 1;
    }
    out.append(from, end);
    return out;
}

int VirtualKey(const QKeyEvent &event) {
    const int k = event.key();
    if (event.modifiers() & Qt::KeypadModifier && k >= Qt::Key_0 && k <= Qt::Key_9)
        return 96 + (k - Qt::Key_0);
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return 'A' + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return '0' + (k - Qt::Key_0);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return kKeyF1 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return kKeyReturn;
    case Qt::Key_Escape:
        return kKeyEscape;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return kKeyTab;
    case Qt::Key_Backspace:
        return kKeyBack;
    case Qt::Key_Space:
        return kKeySpace;
    case Qt::Key_PageUp:
        return kKeyPageUp;
    case Qt::Key_PageDown:
        return kKeyPageDown;
    case Qt::Key_End:
        return kKeyEnd;
    case Qt::Key_Home:
        return kKeyHome;
    case Qt::Key_Left:
        return kKeyLeft;
    case Qt::Key_Up:
        return kKeyUp;
    case Qt::Key_Right:
        return kKeyRight;
    case Qt::Key_Down:
        return kKeyDown;
    case Qt::Key_Insert:
        return kKeyInsert;
    case Qt::Key_Delete:
        return kKeyDelete;
    case Qt::Key_Shift:
        return kKeyShiftKey;
    case Qt::Key_Control:
        return kKeyControlKey;
    case Qt::Key_Alt:
        return kKeyMenu;
    case Qt::Key_Semicolon:
        return 186;
    case Qt::Key_Equal:
        return 187;
    case Qt::Key_Comma:
        return 188;
    case Qt::Key_Minus:
        return 189;
    case Qt::Key_Period:
        return 190;
    case Qt::Key_Slash:
        return 191;
    case Qt::Key_QuoteLeft:
        return 192;
    case Qt::Key_BracketLeft:
        return 219;
    case Qt::Key_Backslash:
        return 220;
    case Qt::Key_BracketRight:
        return 221;
    case Qt::Key_Apostrophe:
        return 222;
    default:
        return 0;
    }
}

int ShiftState(Qt::KeyboardModifiers modifiers) {
    int shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= kShiftMask;
    if (modifiers & Qt::ControlModifier)
        shift |= kCtrlMask;
    if (modifiers & Qt::AltModifier)
        shift |= kAltMask;
    return shift;
}

} // namespace forms::detail
