// The font settings dialog: which of the three elements to change, and the
// system font dialog to choose their face, size, style and colour.
#include "control/font_dialog.h"

#include <cstddef>
#include <cstring>

#include "control/calendar_instance.h"
#include "control/control_model.h"
#include "control/popup_classes.h"
#include "platform/dialogs/dialogs.h"
#include "platform/gdi/gdi.h"
#include "platform/windows/windows.h"

namespace qmx {
namespace {

constexpr const char *kFontDialogTemplate = "FontsetDlg";
// CF_INITTOLOGFONTSTRUCT makes the system dialog start from the LOGFONT it is given, and
// CF_EFFECTS adds underline, strikeout and the colour that comes back in rgbColors.
constexpr DWORD kFontRequestFlags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS;

// Where an element's values live in the instance record, and the indexes
// under which its name and colour are assigned through the host.
struct Element {
    int CheckBox;
    std::size_t Name, Size, Bold, Italic, Underline, Strikethru, Color;
    WORD NameIndex, ColorIndex;
};
#define QMX_FIELD(name) offsetof(CalendarInstance, name)
// The rows stand in the order month, week, day, because the loops below use one index for this
// table and for FontElementChecked.
constexpr Element kElements[] = {
    {kMonthFontElement, QMX_FIELD(MonthFontName), QMX_FIELD(MonthFontSize),
     QMX_FIELD(MonthFontBold), QMX_FIELD(MonthFontItalic), QMX_FIELD(MonthFontUnderline),
     QMX_FIELD(MonthFontStrikethru), QMX_FIELD(MonthColor), kPropMonthFontName, kPropMonthColor},
    {kWeekFontElement, QMX_FIELD(WeekFontName), QMX_FIELD(WeekFontSize), QMX_FIELD(WeekFontBold),
     QMX_FIELD(WeekFontItalic), QMX_FIELD(WeekFontUnderline), QMX_FIELD(WeekFontStrikethru),
     QMX_FIELD(WeekColor), kPropWeekFontName, kPropWeekColor},
    {kDayFontElement, QMX_FIELD(DayFontName), QMX_FIELD(DayFontSize), QMX_FIELD(DayFontBold),
     QMX_FIELD(DayFontItalic), QMX_FIELD(DayFontUnderline), QMX_FIELD(DayFontStrikethru),
     QMX_FIELD(DayColor), kPropDayFontName, kPropDayColor},
};
#undef QMX_FIELD

const Element *FindElement(int checkBox) {
    for (const Element &e : kElements)
        if (e.CheckBox == checkBox)
            return &e;
    return nullptr;
}

// The record is packed: fields are read and written by their byte offsets.
template <typename T> T Read(const void *record, std::size_t offset) {
    T value;
    std::memcpy(&value, static_cast<const std::byte *>(record) + offset, sizeof value);
    return value;
}
template <typename T> void Write(void *record, std::size_t offset, T value) {
    std::memcpy(static_cast<std::byte *>(record) + offset, &value, sizeof value);
}

intptr_t OnInitDialog(HWND dialog) {
    PlaceDialog(dialog);
    FontDialogValues &values = FontDialog();
    // The dialog opens with the three elements ticked, in the stored state and on screen alike.
    for (int i = 0; i < 3; ++i) {
        values.FontElementChecked[i] = 1;
        CheckDlgButton(dialog, kElements[i].CheckBox, 1);
    }
    // Cleared for each run of the dialog, so that OnActivate takes the first activation for the
    // opening and not for the return from the system dialog.
    values.FontDialogActivated = 0;
    return 1;
}

// "設定画面": the system dialog starts from the last ticked element.
void ChooseElementFont(HWND dialog) {
    FontDialogValues &values = FontDialog();
    CHOOSEFONT &request = values.FontRequest;
    request = CHOOSEFONT{};
    request.lStructSize = sizeof(CHOOSEFONT);
    request.hwndOwner = dialog;
    request.lpLogFont = &values.DialogLogFont;
    request.Flags = kFontRequestFlags;
    const ControlHandle control = values.FontDialogControl;
    // Each ticked element overwrites what the one before it filled in. With month and day ticked,
    // the system dialog therefore starts from the day font.
    for (int i = 0; i < 3; ++i) {
        if (values.FontElementChecked[i] == 0)
            continue;
        const void *record = HostInstanceData(control);
        if (record == nullptr)
            continue;
        // CHOOSEFONT counts in tenths of a point: size 12 becomes 120, and StoreElementFont
        // divides by 10 again.
        request.iPointSize = Read<int16_t>(record, kElements[i].Size) * 10;
        // A system colour goes to the system dialog as it is.
        request.rgbColors = Read<uint32_t>(record, kElements[i].Color);
        LoadElementFont(control, &values.DialogLogFont, kElements[i].CheckBox);
    }
    request.nFontType = SCREEN_FONTTYPE;
    if (ChooseFont(&request) == 0)
        request.iPointSize = 0; // nothing waits to be applied
}

void OnElementToggled(HWND dialog, int checkBox) {
    FontDialogValues &values = FontDialog();
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        if (kElements[i].CheckBox == checkBox) {
            // The stored state is what counts: it is flipped here and then copied to the check
            // box.
            values.FontElementChecked[i] = values.FontElementChecked[i] != 0 ? 0 : 1;
            CheckDlgButton(dialog, checkBox, values.FontElementChecked[i]);
        }
        any = any || values.FontElementChecked[i] != 0;
    }
    // With no element ticked the button is disabled, so ChooseElementFont cannot be started
    // without an element to begin from.
    EnableWindow(GetDlgItem(dialog, kFontDialogChoose), any ? TRUE : FALSE);
}

intptr_t OnCommand(HWND dialog, int id) {
    switch (id) {
    case kFontDialogExit:
        EndDialog(dialog, 1);
        return 1;
    case kFontDialogChoose:
        ChooseElementFont(dialog);
        return 0;
    case kMonthFontElement:
    case kWeekFontElement:
    case kDayFontElement:
        OnElementToggled(dialog, id);
        return 0;
    default:
        return 0; // the cancel command of Escape and Close among them: the dialog stays
    }
}

// The system dialog has closed when the settings dialog is active again: a
// confirmed choice is applied once.
intptr_t OnActivate(WPARAM state) {
    // Deactivation and activation by a mouse click carry other values and are passed over.
    if (LOWORD(static_cast<uint32_t>(state)) != WA_ACTIVE)
        return 0;
    FontDialogValues &values = FontDialog();
    if (values.FontDialogActivated == 0) {
        values.FontDialogActivated = 1;
        return 0;
    }
    if (values.FontRequest.iPointSize == 0)
        return 0;
    const ControlHandle control = values.FontDialogControl;
    for (int i = 0; i < 3; ++i) {
        if (values.FontElementChecked[i] == 0)
            continue;
        StoreElementFont(control, &values.FontRequest, kElements[i].CheckBox);
        // The colour is assigned through the host by its property index, while StoreElementFont
        // writes size and style straight into the record.
        HostSetProperty(control, kElements[i].ColorIndex,
                        static_cast<LPARAM>(values.FontRequest.rgbColors));
    }
    // Cleared after the loop and not inside it, because StoreElementFont reads the point size
    // again for each ticked element.
    values.FontRequest.iPointSize = 0;
    return 0;
}

} // namespace

FontDialogValues &FontDialog() {
    // One object for the whole process, which stays at its address; FontRequest keeps a pointer to
    // DialogLogFont beside it.
    static FontDialogValues values;
    return values;
}

HWND CreateFontPopup(ControlHandle control) {
    CalendarLibrary &library = Library();
    if (library.FontPopupOpen == 1)
        return nullptr;
    // Set before the window is created, so that a second call arriving during creation is refused.
    // The window procedure clears it on WM_DESTROY.
    library.FontPopupOpen = 1;
    FontDialog().FontDialogControl = control;
    HWND popup = CreateWindow(kFontPopupClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              library.LibraryInstance, nullptr);
    if (popup == nullptr)
        library.FontPopupOpen = 0; // no window, so no destruction would clear it
    return popup;
}

// Fills a LOGFONT from the element's properties. An unknown element or a missing record leaves the
// structure zeroed, and a null font is ignored.
void LoadElementFont(ControlHandle control, LOGFONT *font, int element) {
    if (font == nullptr)
        return;
    *font = LOGFONT{};
    const Element *e = FindElement(element);
    const void *record = e != nullptr ? HostInstanceData(control) : nullptr;
    if (record == nullptr)
        return;
    const char *face = HostStringText(Read<HostString>(record, e->Name));
    // At most LF_FACESIZE - 1 characters are copied into the zeroed structure, so a longer name is
    // cut and still ends in a zero.
    if (face != nullptr)
        std::strncpy(font->lfFaceName, face, LF_FACESIZE - 1);
    // The height is in screen pixels here, not in twips as in CreateElementFont: size 12 at 96
    // pixels per inch gives -16. Negative means character height.
    font->lfHeight = static_cast<int16_t>(
        -MulDiv(Read<int16_t>(record, e->Size), Library().ScreenPixelsPerInch, 72));
    font->lfItalic = static_cast<BYTE>(Read<int16_t>(record, e->Italic) & 0xFF);
    font->lfUnderline = static_cast<BYTE>(Read<int16_t>(record, e->Underline) & 0xFF);
    font->lfStrikeOut = static_cast<BYTE>(Read<int16_t>(record, e->Strikethru) & 0xFF);
    font->lfWeight = Read<int16_t>(record, e->Bold) == 1 ? FW_BOLD : FW_NORMAL;
}

// The way back from LoadElementFont. Nothing is written when the element is unknown or the record,
// the request or its LOGFONT is missing.
void StoreElementFont(ControlHandle control, const CHOOSEFONT *request, int element) {
    const Element *e = FindElement(element);
    void *record = e != nullptr ? HostInstanceData(control) : nullptr;
    if (record == nullptr || request == nullptr || request->lpLogFont == nullptr)
        return;
    const LOGFONT &font = *request->lpLogFont;
    // Whole points are kept: 120 gives 12, and 125 gives 12 as well.
    Write<int16_t>(record, e->Size, static_cast<int16_t>(request->iPointSize / 10));
    Write<int16_t>(record, e->Italic, font.lfItalic);
    Write<int16_t>(record, e->Underline, font.lfUnderline);
    Write<int16_t>(record, e->Strikethru, font.lfStrikeOut);
    Write<int16_t>(record, e->Bold, font.lfWeight == FW_BOLD ? 1 : 0);
    // One byte longer than the field and zeroed, so that a name filling all of LF_FACESIZE is
    // still terminated.
    char face[LF_FACESIZE + 1] = {};
    std::memcpy(face, font.lfFaceName, LF_FACESIZE);
    // Comes after the direct writes, because a new string can move the record and record would
    // then point to the old place.
    HostSetProperty(control, e->NameIndex, reinterpret_cast<LPARAM>(face));
}

} // namespace qmx

LRESULT FONTSETPOPUPWNDPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_SHOWWINDOW:
        // A wparam of 0 means the window is being hidden, which must not start the dialog.
        if (wparam == 0)
            break;
        // The dialog runs after the host's showing has finished.
        PostMessage(window, WM_USER, 0, 0);
        return 0;
    case WM_USER:
        HostModalDialog(qmx::Library().LibraryInstance, qmx::kFontDialogTemplate, &FONTSETDLGPROC,
                        0);
        return 0;
    case WM_DESTROY:
        // Lets CreateFontPopup open the next popup.
        qmx::Library().FontPopupOpen = 0;
        break;
    default:
        break;
    }
    return DefWindowProc(window, message, wparam, lparam);
}

intptr_t FONTSETDLGPROC(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        return qmx::OnInitDialog(dialog);
    case WM_COMMAND:
        // The low word of wparam is the identifier of the control or command.
        return qmx::OnCommand(dialog, LOWORD(static_cast<uint32_t>(wparam)));
    case WM_ACTIVATE:
        return qmx::OnActivate(wparam);
    default:
        return 0;
    }
}
