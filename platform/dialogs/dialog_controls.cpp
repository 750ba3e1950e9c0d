// The standard dialog controls as windows of the window layer, drawn through
// the drawing layer in the classic look: push buttons, check boxes, group
// boxes ("BUTTON") and static texts and icons ("STATIC").
#include <QImage>
#include <QPainter>
#include <map>

#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/dialogs_private.h"
#include "platform/dialogs/resource_image.h"
#include "platform/gdi/gdi.h"
#include "platform/windows/window_image.h"

namespace platform::dialogs_internal {
namespace {

// Extra bytes of a button: its state word (BST_* bits) and whether the mouse
// or the space bar is holding it.
constexpr int kStateOffset = 0;
// Follows the four bytes of the state word; together they fill the 8 extra bytes that
// RegisterControlClasses reserves.
constexpr int kHoldOffset = 4;
// The hold word is 0 when nothing holds the button. Mouse and space have separate values so that
// releasing one does not complete a press begun with the other.
constexpr int kHoldMouse = 1;
constexpr int kHoldSpace = 2;
constexpr int kCheckBoxSize = 12;

// Read from the style on each call, so a button whose style changes between plain and default is
// handled by its current kind.
UINT Kind(HWND window) {
    return static_cast<UINT>(GetWindowLong(window, GWL_STYLE)) & BS_TYPEMASK;
}

LONG ButtonState(HWND window) {
    return GetWindowLong(window, kStateOffset);
}

// Repaints only on a real change. Mouse moves and key repeats set the same state again and again
// and would otherwise flicker.
void SetButtonState(HWND window, LONG state) {
    if (state != ButtonState(window)) {
        SetWindowLong(window, kStateOffset, state);
        InvalidateRect(window, nullptr, TRUE);
    }
}

void FillColour(HDC dc, const RECT &rect, int index) {
    HBRUSH brush = CreateSolidBrush(GetSysColor(index));
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void Line(HDC dc, int x1, int y1, int x2, int y2) {
    MoveTo(dc, x1, y1);
    LineTo(dc, x2, y2);
}

// Lines in one colour; each pair of points is a line, its end not drawn.
void Lines(HDC dc, int index, std::initializer_list<int> coordinates) {
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(index));
    HGDIOBJ old = SelectObject(dc, pen);
    // Takes four numbers per line: x1, y1, x2, y2. An incomplete group at the end is ignored.
    const int *c = coordinates.begin();
    for (std::size_t i = 0; i + 3 < coordinates.size(); i += 4)
        Line(dc, c[i], c[i + 1], c[i + 2], c[i + 3]);
    // The pen must be out of the device context before it is deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Draws the window's text in the font it reports through WM_GETFONT, or in the context's current
// font if it reports none. At most 511 bytes are drawn, and an ampersand appears as itself because
// of DT_NOPREFIX.
void Text(HDC dc, HWND window, RECT rect, UINT format, bool enabled) {
    char text[512] = {};
    GetWindowText(window, text, sizeof text);
    HFONT font = reinterpret_cast<HFONT>(SendMessage(window, WM_GETFONT, 0, 0));
    HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
    // Keeps the background already painted under the letters.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    DrawText(dc, text, -1, &rect, format | DT_NOPREFIX);
    if (old != nullptr)
        SelectObject(dc, old);
}

// Measures with the same font, buffer size and DT_NOPREFIX as Text, so the result fits what Text
// draws. DT_CALCRECT changes the rectangle and draws nothing.
RECT TextExtent(HDC dc, HWND window, RECT within, UINT format) {
    char text[512] = {};
    GetWindowText(window, text, sizeof text);
    HFONT font = reinterpret_cast<HFONT>(SendMessage(window, WM_GETFONT, 0, 0));
    HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
    RECT measured = within;
    DrawText(dc, text, -1, &measured, format | DT_CALCRECT | DT_NOPREFIX);
    if (old != nullptr)
        SelectObject(dc, old);
    return measured;
}

// Paints from the outside in: background, face, frame, bevel, text and focus. Each step covers
// part of the one before, so the order matters.
void PaintPushButton(HWND window, HDC dc, const RECT &client) {
    const int w = client.right, h = client.bottom;
    const LONG state = ButtonState(window);
    const bool pushed = (state & BST_PUSHED) != 0;
    const bool isDefault = Kind(window) == BS_DEFPUSHBUTTON;
    const bool enabled = IsWindowEnabled(window) != 0;
    FillColour(dc, client, COLOR_WINDOW);
    RECT face{1, 1, int16_t(w - 1), int16_t(h - 1)};
    FillColour(dc, face, COLOR_BTNFACE);
    // The frame, its corners left out; the default button's is two pixels wide.
    Lines(dc, COLOR_WINDOWFRAME,
          {1, 0, w - 1, 0, 1, h - 1, w - 1, h - 1, 0, 1, 0, h - 1, w - 1, 1, w - 1, h - 1});
    // Thickness of the frame; bevel, text and focus rectangle are all placed relative to it.
    int in = 1;
    if (isDefault) {
        Lines(dc, COLOR_WINDOWFRAME,
              {1, 1, w - 1, 1, 1, h - 2, w - 1, h - 2, 1, 1, 1, h - 1, w - 2, 1, w - 2, h - 1});
        in = 2;
    }
    const int l = in, t = in, r = w - in, b = h - in; // inside the frame
    // A pushed button has a single shadow line at the top and left. A raised one has a highlight
    // there and a shadow two pixels wide at the bottom and right, whose inner line starts one
    // pixel later to form a slanted corner.
    if (pushed) {
        Lines(dc, COLOR_BTNSHADOW, {l, t, r, t, l, t, l, b});
    } else {
        Lines(dc, COLOR_BTNHIGHLIGHT, {l, t, r - 1, t, l, t, l, b - 1});
        Lines(dc, COLOR_BTNSHADOW,
              {l + 1, b - 1, r, b - 1, l + 2, b - 2, r, b - 2, r - 1, t, r - 1, b, r - 2, t + 1,
               r - 2, b});
    }
    // Text and focus rectangle move one pixel right and down with the pushed face.
    const int shift = pushed ? 1 : 0;
    RECT text{int16_t(l + 2 + shift), int16_t(t + 1 + shift), int16_t(r - 2 + shift),
              int16_t(b - 2 + shift)};
    Text(dc, window, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, enabled);
    if ((state & BST_FOCUS) != 0) {
        RECT focus{int16_t(l + 3 + shift), int16_t(t + 2 + shift), int16_t(r - 4 + shift),
                   int16_t(b - 3 + shift)};
        DrawFocusRect(dc, &focus);
    }
}

void PaintCheckBox(HWND window, HDC dc, const RECT &client) {
    const LONG state = ButtonState(window);
    const bool enabled = IsWindowEnabled(window) != 0;
    FillColour(dc, client, COLOR_WINDOW);
    // The box is centred vertically at the left edge: in a client height of 20 it runs from 4 to
    // 16.
    const int t = (client.bottom - kCheckBoxSize) / 2, l = 0;
    const int r = l + kCheckBoxSize, b = t + kCheckBoxSize;
    RECT box{int16_t(l), int16_t(t), int16_t(r), int16_t(b)};
    FillColour(dc, box, (state & BST_PUSHED) != 0 ? COLOR_BTNFACE : COLOR_WINDOW);
    Lines(dc, COLOR_WINDOWFRAME, {l, t, r, t, l, b - 1, r, b - 1, l, t, l, b, r - 1, t, r - 1, b});
    // The low two bits hold the check state, and only BST_CHECKED draws the cross. Since end
    // points are not drawn, both diagonals cover the ten inner pixels: with l and t at 0, one runs
    // from 1, 1 to 10, 10 and the other from 10, 1 to 1, 10.
    if ((state & 3) == BST_CHECKED)
        Lines(dc, enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT,
              {l + 1, t + 1, r - 1, b - 1, r - 2, t + 1, l, b - 1});
    RECT text{int16_t(kCheckBoxSize + 4), 0, client.right, client.bottom};
    Text(dc, window, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE, enabled);
    if ((state & BST_FOCUS) != 0) {
        // Measured without DT_VCENTER, then centred by hand below. With a client height of 20 and
        // a text height of 12, the focus rectangle runs from 3 to 17, one pixel beyond the text on
        // each side.
        RECT measured = TextExtent(dc, window, text, DT_LEFT | DT_SINGLELINE);
        int height = measured.bottom - measured.top;
        RECT focus{int16_t(text.left - 1), int16_t((client.bottom - height) / 2 - 1),
                   int16_t(std::min<int>(measured.right + 1, client.right)),
                   int16_t((client.bottom - height) / 2 + height + 1)};
        DrawFocusRect(dc, &focus);
    }
}

// Draws only the frame and the strip behind the caption. Unlike the other two painters it does not
// fill the whole client area.
void PaintGroupBox(HWND window, HDC dc, const RECT &client) {
    RECT measured =
        TextExtent(dc, window, RECT{8, 0, client.right, client.bottom}, DT_LEFT | DT_SINGLELINE);
    // The top line runs through the middle of the caption's height.
    const int y = (measured.bottom - measured.top) / 2;
    Lines(dc, COLOR_WINDOWFRAME,
          {0, y, client.right - 1, y, client.right - 1, y, client.right - 1, client.bottom - 1,
           client.right - 1, client.bottom - 1, 0, client.bottom - 1, 0, client.bottom - 1, 0, y});
    // Erases the top line behind the caption, from two pixels before the text to two after it. It
    // has to come after the lines and before the text.
    RECT label{6, 0, int16_t(measured.right + 2), measured.bottom};
    FillColour(dc, label, COLOR_WINDOW);
    Text(dc, window, RECT{8, 0, client.right, measured.bottom}, DT_LEFT | DT_SINGLELINE,
         IsWindowEnabled(window) != 0);
}

// The common end of mouse, space bar and BM_CLICK. An automatic check box changes its mark first,
// so the parent already reads the new state while handling WM_COMMAND. A BS_CHECKBOX is not
// toggled here; its mark changes only through BM_SETCHECK.
void Click(HWND window) {
    if (Kind(window) == BS_AUTOCHECKBOX)
        SendMessage(window, BM_SETCHECK, (ButtonState(window) & 3) == BST_CHECKED ? 0 : 1, 0);
    HWND parent = GetParent(window);
    // SendMessage returns only after the parent has handled the click, which may include closing
    // the dialog. Callers therefore finish their own state changes before calling Click.
    SendMessage(parent, WM_COMMAND, MAKELONG(static_cast<WORD>(GetDlgCtrlID(window)), BN_CLICKED),
                reinterpret_cast<LPARAM>(window));
}

bool Inside(HWND window, LPARAM lparam) {
    RECT r{};
    GetClientRect(window, &r);
    // The coordinates are read as signed: with the mouse captured, a point left of or above the
    // button is negative.
    int x = GET_X_LPARAM(lparam), y = GET_Y_LPARAM(lparam);
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

void SetPushed(HWND window, bool pushed) {
    LONG s = ButtonState(window);
    SetButtonState(window, pushed ? s | BST_PUSHED : s & ~static_cast<LONG>(BST_PUSHED));
}

// A press is tracked in two places: the hold word says what started it, and BST_PUSHED says how
// the button looks now. A click follows when the holder lets go, for the mouse only if it is still
// inside.
LRESULT ButtonProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    const UINT kind = Kind(window);
    const bool isCheck = kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX;
    switch (message) {
    case WM_GETDLGCODE:
        // The answer tells the dialog code what it deals with, including whether a push button is
        // currently the default one.
        if (kind == BS_GROUPBOX)
            return DLGC_STATIC;
        if (kind == BS_DEFPUSHBUTTON)
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (kind == BS_PUSHBUTTON)
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        return DLGC_BUTTON;
    case BM_GETCHECK:
        return isCheck ? (ButtonState(window) & 3) : 0;
    case BM_SETCHECK:
        // Replaces only the two check bits, leaving the pushed and focus bits as they are.
        if (isCheck)
            SetButtonState(window, (ButtonState(window) & ~3) | static_cast<LONG>(wparam & 3));
        return 0;
    case BM_GETSTATE:
        return ButtonState(window);
    case BM_SETSTATE:
        SetPushed(window, wparam != 0);
        return 0;
    case BM_CLICK:
        // A disabled button ignores a click requested by message.
        if (IsWindowEnabled(window))
            Click(window);
        return 0;
    case WM_SETFOCUS:
        SetButtonState(window, ButtonState(window) | BST_FOCUS);
        return 0;
    case WM_KILLFOCUS:
        // Losing the focus abandons a press in progress: with the hold word at 0, a later release
        // does not click.
        SetWindowLong(window, kHoldOffset, 0);
        SetButtonState(window, ButtonState(window) & ~static_cast<LONG>(BST_FOCUS | BST_PUSHED));
        return 0;
    case WM_ENABLE:
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_SETTEXT: {
        // The default procedure stores the new text first; the repaint then reads it.
        LRESULT r = DefWindowProc(window, message, wparam, lparam);
        InvalidateRect(window, nullptr, TRUE);
        return r;
    }
    case WM_LBUTTONDOWN:
        if (kind == BS_GROUPBOX)
            return 0;
        // Focus is taken before the hold word is set, so handlers run by the focus change do not
        // see a press yet.
        SetFocus(window);
        // Capture brings later moves and the release here even when the pointer has left the
        // button.
        SetCapture(window);
        SetWindowLong(window, kHoldOffset, kHoldMouse);
        SetPushed(window, true);
        return 0;
    case WM_MOUSEMOVE:
        // Dragging out of the button shows it released and dragging back shows it pushed again,
        // while the hold itself goes on.
        if (GetWindowLong(window, kHoldOffset) == kHoldMouse)
            SetPushed(window, Inside(window, lparam));
        return 0;
    case WM_LBUTTONUP:
        if (GetWindowLong(window, kHoldOffset) == kHoldMouse) {
            ReleaseCapture();
            SetWindowLong(window, kHoldOffset, 0);
            bool inside = Inside(window, lparam);
            // The button is shown released before Click, whether or not a click follows.
            SetPushed(window, false);
            if (inside)
                Click(window);
        }
        return 0;
    case WM_KEYDOWN:
        // Key repeat sends this again while the space bar is down; the state stays the same and
        // nothing is repainted.
        if (wparam == VK_SPACE && kind != BS_GROUPBOX) {
            SetWindowLong(window, kHoldOffset, kHoldSpace);
            SetPushed(window, true);
            return 0;
        }
        DialogKeyDown(window, static_cast<int>(wparam));
        return 0;
    case WM_KEYUP:
        // A space bar pressed while another window had the focus left no hold here, so its release
        // does not click.
        if (wparam == VK_SPACE && GetWindowLong(window, kHoldOffset) == kHoldSpace) {
            SetWindowLong(window, kHoldOffset, 0);
            SetPushed(window, false);
            Click(window);
        }
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT client{};
        GetClientRect(window, &client);
        if (dc != nullptr) {
            if (kind == BS_GROUPBOX)
                PaintGroupBox(window, dc, client);
            else if (isCheck)
                PaintCheckBox(window, dc, client);
            else
                PaintPushButton(window, dc, client);
        }
        // Called even when BeginPaint gave no context, so that each begin has its end.
        EndPaint(window, &ps);
        return 0;
    }
    default:
        return DefWindowProc(window, message, wparam, lparam);
    }
}

// Images of the SS_ICON controls by window. An entry is made in WM_CREATE when the icon loads and
// removed in WM_NCDESTROY, so it cannot be found by a later window with the same handle.
std::map<HWND, QImage> &Icons() {
    static std::map<HWND, QImage> icons;
    return icons;
}

LRESULT StaticProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    const UINT kind = static_cast<UINT>(GetWindowLong(window, GWL_STYLE)) & SS_TYPEMASK;
    switch (message) {
    case WM_CREATE:
        if (kind == SS_ICON) {
            // The control takes the size of its icon, as on the original platform.
            const auto *cs = reinterpret_cast<const CREATESTRUCT *>(lparam);
            // For an icon control the window name in the creation data names the resource and is
            // not a caption.
            QImage icon = LoadResourceImage(cs->hInstance, ResourceKind::Icon, cs->lpszName);
            // If the icon does not load, creation still succeeds; the control keeps its given size
            // and paints only its background.
            if (!icon.isNull()) {
                Icons()[window] = icon;
                MoveWindow(window, cs->x, cs->y, icon.width(), icon.height(), FALSE);
            }
        }
        return 0;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_KEYDOWN:
        DialogKeyDown(window, static_cast<int>(wparam));
        return 0;
    case WM_SETTEXT: {
        LRESULT r = DefWindowProc(window, message, wparam, lparam);
        InvalidateRect(window, nullptr, TRUE);
        return r;
    }
    case WM_ENABLE:
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT client{};
        GetClientRect(window, &client);
        if (dc != nullptr) {
            FillColour(dc, client, COLOR_WINDOW);
            if (kind == SS_ICON) {
                auto it = Icons().find(window);
                // The icon is painted by Qt straight into the window's backing image instead of
                // through the device context, so it needs both that image and a loaded icon.
                if (QImage *image = WindowBackingImage(window); image && it != Icons().end()) {
                    QPainter painter(image);
                    painter.drawImage(0, 0, it->second);
                }
            } else {
                // Kinds other than centred and right-aligned are drawn as left-aligned text.
                UINT format = kind == SS_CENTER ? DT_CENTER : kind == SS_RIGHT ? DT_RIGHT : DT_LEFT;
                char text[512] = {};
                GetWindowText(window, text, sizeof text);
                HFONT font = reinterpret_cast<HFONT>(SendMessage(window, WM_GETFONT, 0, 0));
                HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
                SetBkMode(dc, TRANSPARENT);
                SetTextColor(
                    dc, GetSysColor(IsWindowEnabled(window) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
                RECT r = client;
                DrawText(dc, text, -1, &r, format | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
                if (old != nullptr)
                    SelectObject(dc, old);
            }
        }
        EndPaint(window, &ps);
        return 0;
    }
    case WM_NCDESTROY:
        Icons().erase(window);
        return DefWindowProc(window, message, wparam, lparam);
    default:
        return DefWindowProc(window, message, wparam, lparam);
    }
}

// A class that already exists under this name counts as success and is left as it is, so calling
// this repeatedly does no harm.
bool Register(const char *name, WNDPROC procedure, int extra) {
    WNDCLASS existing{};
    if (GetClassInfo(nullptr, name, &existing))
        return true;
    WNDCLASS wc{};
    // A global class can be used by other modules of the process, not only by the one that
    // registers it.
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = procedure;
    wc.cbWndExtra = extra;
    // A system colour stands in for a brush as its index plus one, so that index 0 is not mistaken
    // for no brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = name;
    return RegisterClass(&wc) != 0;
}

} // namespace

// If the button class fails, the static class is not tried. The 8 extra bytes are the state word
// and the hold word, four bytes each.
bool RegisterControlClasses() {
    return Register("BUTTON", &ButtonProc, 8) && Register("STATIC", &StaticProc, 0);
}

} // namespace platform::dialogs_internal
