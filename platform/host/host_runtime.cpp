// The host runtime core: the host's services behind the entry table, control
// libraries, control types, controls and their property values.
#include "platform/host/host_runtime.h"
#include "platform/host/host_runtime_private.h"
#include "platform/system/shared_library.h"
#include "platform/windows/messages.h"

#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>

namespace platform {
namespace {

// Runs the services that control libraries call by number, and the calls programs use to load
// libraries, create controls, and read and set their properties. One process-wide state holds
// libraries, registered types, strings and controls. Loading hands a library the service table and
// runs its start-up functions, through which it registers its types; a control then gets a
// zero-filled instance record and a window. Property values travel from program to range test, to
// the control's own check, to the record, to a notice. Controls are named by handle and looked up
// again after calls that may run foreign code, since such code can destroy them.
struct LoadedLibrary {
    std::string Name;
    void *Handle = nullptr;
    int Loads = 0;
    InitControlsFunction Init = nullptr;
    TermControlsFunction Term = nullptr;
    UnloadFunction Unload = nullptr;
};

// The record is not copied: it stays in the library's memory, so an entry here must be gone before
// that library is closed.
struct RegisteredType {
    HINSTANCE Module;
    const ControlTypeRecord *Record;
};

// Owner is the high word of a control handle. It decides whose instance record moves when a string
// is created.
struct StoredString {
    WORD Owner;
    std::string Text;
};

// Libraries are held by pointer because the address of a LoadedLibrary serves as its module handle
// and must not change when the vector grows.
struct HostState {
    bool RunTime = true;
    std::vector<std::unique_ptr<LoadedLibrary>> Libraries;
    std::vector<RegisteredType> Types;
    std::unordered_map<HostString, StoredString> Strings;
    // Starts at 1 because 0 means "no text" in a property field.
    HostString NextString = 1;
    std::map<ControlHandle, std::unique_ptr<HostedControl>> Controls;
    WORD NextControl = 1;
    // What a control reported through HostSetErrorText, kept until AssignProperty pairs it with
    // the number the control's check returns.
    int16_t PendingErrorNumber = 0;
    std::string PendingErrorText;
};

HostState &State() {
    static HostState state;
    return state;
}

// The module handle is just the entry's address, unique among loaded libraries. It is compared to
// find a library's types and controls.
HINSTANCE ModuleOf(LoadedLibrary *library) {
    return reinterpret_cast<HINSTANCE>(library);
}

std::string Format(const char *pattern, const std::string &argument) {
    std::string text(pattern);
    // Only the first "%s" is replaced, and the argument is not scanned again, so a library name
    // that contains "%s" itself comes out unchanged. A pattern without the mark drops the
    // argument.
    const std::size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, argument);
    return text;
}

// The host's own texts for its error numbers.
std::string HostErrorText(int16_t number) {
    switch (number) {
    case HOST_ERROR_OUT_OF_MEMORY:
        return "メモリが不足しています。";
    case HOST_ERROR_OVERFLOW:
        return "オーバーフローしました。";
    case HOST_ERROR_BAD_PROPERTY_VALUE:
        return "プロパティの値が不正です。";
    case HOST_ERROR_READ_ONLY:
        return "このプロパティは読み取り専用です。";
    case HOST_ERROR_NO_SUCH_PROPERTY:
        return "このプロパティはありません。";
    case HOST_ERROR_NO_SUCH_CONTROL:
        return "コントロールがありません。";
    default:
        // A control may refuse a value with a number of its own; it still gets a readable text
        // when it supplied none.
        return "エラー " + std::to_string(number) + " が発生しました。";
    }
}

HostError Error(int16_t number) {
    return HostError{number, HostErrorText(number)};
}

// Must agree with the sizes WriteField and ReadField copy, because RecordIsSound tests the
// record's bounds with it. 0 marks an unknown type, which keeps the record from being registered.
std::size_t FieldWidth(DWORD type) {
    switch (type) {
    case PROPERTY_TEXT:
        return sizeof(HostString);
    case PROPERTY_INT16:
    case PROPERTY_BOOL:
        return 2;
    case PROPERTY_COLOR:
        return 4;
    case PROPERTY_ENUM:
        return 1;
    default:
        return 0;
    }
}

// A record the host would have to write outside of is refused, so that a
// faulty table cannot overwrite the host's memory.
bool RecordIsSound(const ControlTypeRecord *record) {
    if (record == nullptr || record->ClassName == nullptr || record->ClassName[0] == '\0' ||
        record->Procedure == nullptr || record->InstanceSize == 0)
        return false;
    if (record->Properties != nullptr) {
        for (const PropertyDescriptor *const *entry = record->Properties; *entry != nullptr;
             ++entry) {
            // A host-standard entry is a negative number in a pointer's place; dereferencing it
            // would crash, so this test comes first.
            if (IsHostStandardEntry(*entry))
                continue;
            const PropertyDescriptor &property = **entry;
            if (property.Name == nullptr)
                return false;
            const std::size_t width = FieldWidth(property.Flags & PROPERTY_TYPE_MASK);
            if (width == 0)
                return false;
            // The last byte of the field must lie inside the record. With InstanceSize 10, a
            // 4-byte colour at offset 6 ends at 10 and passes, while one at offset 7 ends at 11
            // and is refused.
            if ((property.Flags & (PROPERTY_STORE_FIELD | PROPERTY_READ_FIELD)) != 0 &&
                std::size_t{property.Field} + width > record->InstanceSize)
                return false;
        }
    }
    if (record->Events != nullptr) {
        for (const EventDescriptor *const *entry = record->Events; *entry != nullptr; ++entry)
            if (!IsHostStandardEntry(*entry) && (*entry)->Name == nullptr)
                return false;
    }
    return true;
}

// --- the services -----------------------------------------------------------

int16_t ServiceRegisterControlType(HINSTANCE module, const ControlTypeRecord *record) {
    if (!RecordIsSound(record))
        return 0;
    auto &types = State().Types;
    for (const RegisteredType &type : types) {
        // Registering the same record again succeeds without a second entry, so a library may
        // register its types each time VBINITCC runs. A different record under a taken name is
        // refused.
        if (std::strcmp(type.Record->ClassName, record->ClassName) == 0)
            return type.Record == record ? 1 : 0; // a class name belongs to one record
    }
    types.push_back({module, record});
    return 1;
}

// The pointer holds only until the record is moved, which happens whenever a string is created for
// this control.
void *ServiceInstanceData(ControlHandle control) {
    HostedControl *hosted = FindHostedControl(control);
    return hosted == nullptr ? nullptr : hosted->Instance.get();
}

LRESULT ServiceDefaultProcedure(ControlHandle control, HWND window, UINT message, WPARAM wparam,
                                LPARAM lparam) {
    return DefaultControlProcedure(control, window, message, wparam, lparam);
}

int16_t ServiceRaiseEvent(ControlHandle control, WORD event, void *arguments) {
    HostedControl *hosted = FindHostedControl(control);
    if (hosted == nullptr)
        return 0;
    const auto events = EventTable(hosted->Type);
    // The event is an index into the type's event table, not a host code; handlers are keyed by
    // the same index.
    if (event >= events.size())
        return 0;
    std::vector<int16_t> values;
    const EventDescriptor *descriptor = events[event];
    if (!IsHostStandardEntry(descriptor) && arguments != nullptr) {
        // The block lists the arguments last first.
        auto *const *pointers = static_cast<int16_t *const *>(arguments);
        values.resize(descriptor->ArgCount);
        // With three arguments, pointers[0] is the last one and goes to values[2], pointers[2] to
        // values[0]. Handlers thus get them in declared order, and a null pointer counts as 0.
        for (std::size_t i = 0; i < values.size(); ++i)
            values[values.size() - 1 - i] = pointers[i] != nullptr ? *pointers[i] : 0;
    }
    DeliverEvent(control, event, values);
    return 0;
}

// With byProgram false the read-only flag is not applied, so a control can update a property that
// the running program may not set.
int16_t ServiceSetProperty(ControlHandle control, WORD property, LPARAM value) {
    return AssignProperty(control, property, value, /*byProgram=*/false).Number;
}

HostString ServiceCreateString(WORD owner, const char *text) {
    HostState &state = State();
    // After the counter wraps round, 0 and handles still in use are passed over, so a live string
    // is never replaced.
    while (state.NextString == 0 || state.Strings.count(state.NextString) != 0)
        ++state.NextString;
    const HostString handle = state.NextString++;
    // The text is copied before any record moves, because it may itself point into the record
    // about to be freed.
    state.Strings.emplace(handle,
                          StoredString{owner, text == nullptr ? std::string() : std::string(text)});
    // A string moves its owner's record, as the host's string space did, so
    // a pointer kept across this call is caught.
    for (auto &[handle_, hosted] : state.Controls)
        if (HIWORD(handle_) == owner)
            MoveInstanceRecord(*hosted);
    return handle;
}

// Freeing 0 or a handle already freed does nothing, as neither is a key in the map.
void ServiceFreeString(HostString text) {
    State().Strings.erase(text);
}

// The pointer survives the creation of other strings: an unordered_map does not move its elements
// when it grows, so only erasing this one ends it.
const char *ServiceStringText(HostString text) {
    const auto &strings = State().Strings;
    const auto found = strings.find(text);
    return found == strings.end() ? "" : found->second.Text.c_str();
}

int16_t ServiceSetErrorText(int16_t error, const char *text) {
    State().PendingErrorNumber = error;
    State().PendingErrorText = text == nullptr ? std::string() : std::string(text);
    // Handing the number back lets a control set the text and refuse the value in one return
    // statement.
    return error;
}

intptr_t ServiceModalDialog(HINSTANCE module, const char *templateName, DLGPROC procedure,
                            LPARAM init) {
    return RunModalDialog(module, templateName, procedure, init);
}

// The rectangle is zeroed before the lookup, so a caller asking about a control that is gone gets
// an empty area rather than leftover values.
void ServiceClientRect(ControlHandle control, RECT *rect) {
    if (rect == nullptr)
        return;
    *rect = RECT{0, 0, 0, 0};
    if (HostedControl *hosted = FindHostedControl(control))
        ControlClientRect(*hosted, *rect);
}

void ServiceInvalidate(ControlHandle control, const RECT *rect, BOOL erase) {
    if (HostedControl *hosted = FindHostedControl(control))
        InvalidateControl(*hosted, rect, erase);
}

// The table holds one pointer type for all services. The library casts each entry back to its
// signature before calling, so a service and its entry type in host.h must change together.
template <typename Function> HostEntry Entry(Function function) {
    return reinterpret_cast<HostEntry>(function);
}

const std::array<HostEntry, HOST_ENTRY_COUNT> &Table() {
    static const std::array<HostEntry, HOST_ENTRY_COUNT> table = [] {
        // Starts with all entries null; numbers not assigned below stay null and cannot be called.
        std::array<HostEntry, HOST_ENTRY_COUNT> entries{};
        entries[HOST_REGISTER_CONTROL_TYPE] = Entry(&ServiceRegisterControlType);
        entries[HOST_INSTANCE_DATA] = Entry(&ServiceInstanceData);
        entries[HOST_DEFAULT_PROCEDURE] = Entry(&ServiceDefaultProcedure);
        entries[HOST_RAISE_EVENT] = Entry(&ServiceRaiseEvent);
        entries[HOST_SET_PROPERTY] = Entry(&ServiceSetProperty);
        entries[HOST_CREATE_STRING] = Entry(&ServiceCreateString);
        entries[HOST_FREE_STRING] = Entry(&ServiceFreeString);
        entries[HOST_STRING_TEXT] = Entry(&ServiceStringText);
        entries[HOST_SET_ERROR_TEXT] = Entry(&ServiceSetErrorText);
        // The numbers have gaps and are the contract with the libraries: an entry may be added at
        // an unused number, but moving one breaks libraries already built.
        entries[HOST_MODAL_DIALOG] = Entry(&ServiceModalDialog);
        entries[HOST_CLIENT_RECT] = Entry(&ServiceClientRect);
        entries[HOST_INVALIDATE] = Entry(&ServiceInvalidate);
        return entries;
    }();
    return table;
}

// --- property values ----------------------------------------------------------

const PropertyDescriptor *OwnProperty(const HostedControl &hosted, int index) {
    const auto properties = PropertyTable(hosted.Type);
    // The negative test comes before the cast, which would turn -1 into a huge index. A found
    // entry may still be a host-standard code, so callers test for that before reading its fields.
    if (index < 0 || static_cast<std::size_t>(index) >= properties.size())
        return nullptr;
    return properties[index];
}

// Stores the low bytes of value at the field's width and does no range test; AssignProperty has
// done that. The copies go through memcpy because a byte offset need not be aligned for the type.
void WriteField(HostedControl &hosted, const PropertyDescriptor &property, int32_t value) {
    std::byte *field = hosted.Instance.get() + property.Field;
    switch (property.Flags & PROPERTY_TYPE_MASK) {
    case PROPERTY_TEXT: {
        const auto handle = static_cast<HostString>(value);
        std::memcpy(field, &handle, sizeof handle);
        break;
    }
    case PROPERTY_INT16:
    case PROPERTY_BOOL: {
        const auto number = static_cast<int16_t>(value);
        std::memcpy(field, &number, sizeof number);
        break;
    }
    case PROPERTY_COLOR: {
        const auto colour = static_cast<uint32_t>(value);
        std::memcpy(field, &colour, sizeof colour);
        break;
    }
    case PROPERTY_ENUM:
        *reinterpret_cast<uint8_t *>(field) = static_cast<uint8_t>(value);
        break;
    }
}

// The counterpart of WriteField. 16-bit values come back with their sign and enums as 0 to 255. A
// colour with its top bit set turns negative: 0x80000005 reads as -2147483643, and casting it to
// unsigned restores the same bits.
int32_t ReadField(const HostedControl &hosted, const PropertyDescriptor &property) {
    const std::byte *field = hosted.Instance.get() + property.Field;
    switch (property.Flags & PROPERTY_TYPE_MASK) {
    case PROPERTY_TEXT: {
        HostString handle;
        std::memcpy(&handle, field, sizeof handle);
        return static_cast<int32_t>(handle);
    }
    case PROPERTY_INT16:
    case PROPERTY_BOOL: {
        int16_t number;
        std::memcpy(&number, field, sizeof number);
        return number;
    }
    case PROPERTY_COLOR: {
        uint32_t colour;
        std::memcpy(&colour, field, sizeof colour);
        return static_cast<int32_t>(colour);
    }
    case PROPERTY_ENUM:
        return *reinterpret_cast<const uint8_t *>(field);
    }
    return 0;
}

} // namespace

// --- inside the platform ------------------------------------------------------

HostedControl *FindHostedControl(ControlHandle control) {
    // The pointer found stays good until the control is erased, whatever else is created or
    // destroyed, because the map owns each control separately.
    auto &controls = State().Controls;
    const auto found = controls.find(control);
    return found == controls.end() ? nullptr : found->second.get();
}

void MoveInstanceRecord(HostedControl &hosted) {
    // The new block is allocated while the old one still exists, so the address is certain to
    // change. The old block is freed by the assignment below.
    auto moved = std::make_unique<std::byte[]>(hosted.Type->InstanceSize);
    std::memcpy(moved.get(), hosted.Instance.get(), hosted.Type->InstanceSize);
    hosted.Instance = std::move(moved);
}

void DeliverEvent(ControlHandle control, int event, std::span<const int16_t> arguments) {
    HostedControl *hosted = FindHostedControl(control);
    if (hosted == nullptr)
        return;
    // Copies: a handler may replace handlers or destroy the control.
    const EventHandler listener = hosted->Listener;
    // Both callbacks are fetched before either runs. A handler that the listener installs
    // therefore first takes part in the next event, and the one fetched here still runs if the
    // listener destroys the control.
    const auto found = hosted->Handlers.find(event);
    const EventHandler handler = found == hosted->Handlers.end() ? EventHandler() : found->second;
    if (listener)
        listener(control, event, arguments);
    if (handler)
        handler(control, event, arguments);
}

// The steps run in a fixed order: range tests, the control's check, storing, the notice. A value
// refused at any point leaves the field as it was.
HostError AssignProperty(ControlHandle control, int index, LPARAM value, bool byProgram) {
    HostState &state = State();
    HostedControl *hosted = FindHostedControl(control);
    if (hosted == nullptr)
        return Error(HOST_ERROR_NO_SUCH_CONTROL);
    const PropertyDescriptor *property = OwnProperty(*hosted, index);
    if (property == nullptr)
        return Error(HOST_ERROR_NO_SUCH_PROPERTY);
    // Host-standard values live outside the instance record and have no descriptor, so none of the
    // flag and range tests below can apply to them.
    if (IsHostStandardEntry(property)) {
        hosted->Standard[HostStandardCode(property)] = static_cast<int32_t>(value);
        StandardPropertyChanged(*hosted, HostStandardCode(property));
        return {};
    }
    const DWORD flags = property->Flags;
    const DWORD type = flags & PROPERTY_TYPE_MASK;
    // Three things must meet: the program asks, it is running, and the property is read-only. At
    // design time the same assignment passes.
    if (byProgram && state.RunTime && (flags & PROPERTY_READ_ONLY) != 0)
        return Error(HOST_ERROR_READ_ONLY);
    // Tested on the full value before it is narrowed. 40000 is refused as an overflow here; stored
    // in 16 bits it would read back as -25536.
    if (type == PROPERTY_INT16 && (value < INT16_MIN || value > INT16_MAX))
        return Error(HOST_ERROR_OVERFLOW);
    if (type == PROPERTY_BOOL && (value < INT16_MIN || value > INT16_MAX))
        return Error(HOST_ERROR_OVERFLOW);
    // EnumMax is itself allowed: with EnumMax 2 the values 0, 1 and 2 pass and 3 is refused.
    if (type == PROPERTY_ENUM && (value < 0 || value > property->EnumMax))
        return Error(HOST_ERROR_BAD_PROPERTY_VALUE);

    const char *text = type == PROPERTY_TEXT ? reinterpret_cast<const char *>(value) : nullptr;
    // A null text is treated as the empty text, which is stored as handle 0.
    if (type == PROPERTY_TEXT && text == nullptr)
        text = "";
    // The control sees the text it is offered, not a copy that its own calls
    // could free.
    const std::string offered = text == nullptr ? std::string() : std::string(text);

    if ((flags & PROPERTY_CHECK) != 0) {
        // Cleared first so that a text left by an earlier call cannot be attached to this refusal.
        state.PendingErrorNumber = 0;
        state.PendingErrorText.clear();
        const LPARAM checked =
            type == PROPERTY_TEXT ? reinterpret_cast<LPARAM>(offered.c_str()) : value;
        // 0 accepts the value and anything else is the error number. The default procedure answers
        // 0, so a control that ignores this message accepts everything.
        const auto refusal = static_cast<int16_t>(
            SendControlMessage(control, HOST_CHECK_PROPERTY, static_cast<WPARAM>(index), checked));
        if (refusal != 0) {
            // The control's own text is used only if it was set for the very number returned;
            // otherwise the host's text for that number stands in.
            HostError error{refusal, state.PendingErrorNumber == refusal ? state.PendingErrorText
                                                                         : HostErrorText(refusal)};
            state.PendingErrorNumber = 0;
            state.PendingErrorText.clear();
            return error;
        }
        hosted = FindHostedControl(control); // the check may have destroyed it
        if (hosted == nullptr)
            return Error(HOST_ERROR_NO_SUCH_CONTROL);
    }

    // The notice carries the value as given, except for a stored text, where it points at the
    // host's copy.
    LPARAM noticed = value;
    if ((flags & PROPERTY_STORE_FIELD) != 0) {
        if (type == PROPERTY_TEXT) {
            // The old handle is read before the field is overwritten; afterwards nothing would
            // refer to that string and it could not be freed.
            const auto old = static_cast<HostString>(ReadField(*hosted, *property));
            // An empty text takes no string at all: the field gets 0, and reading 0 gives "".
            const HostString stored =
                offered.empty() ? 0 : ServiceCreateString(HIWORD(control), offered.c_str());
            if (old != 0)
                ServiceFreeString(old);
            // Creating the string above has moved the record. WriteField works out the field's
            // address from the current record; one taken before the creation would point at freed
            // memory.
            WriteField(*hosted, *property, static_cast<int32_t>(stored));
            noticed = reinterpret_cast<LPARAM>(ServiceStringText(stored));
        } else {
            WriteField(*hosted, *property, static_cast<int32_t>(value));
        }
    }
    // Sent last, so the control finds the new value in its record. The handler may destroy the
    // control, and nothing after this uses it.
    if ((flags & PROPERTY_NOTICE) != 0)
        SendControlMessage(control, HOST_PROPERTY_CHANGED, static_cast<WPARAM>(index), noticed);
    return {};
}

LRESULT DefaultControlProcedure(ControlHandle control, HWND window, UINT message, WPARAM wparam,
                                LPARAM lparam) {
    switch (message) {
    case HOST_READ_PROPERTY:
    case HOST_CHECK_PROPERTY:
    case HOST_PROPERTY_CHANGED:
    case HOST_OPEN_EDITOR:
        // For each of these 0 is the neutral answer: nothing to report for a read, acceptance for
        // a check, no window for an editor.
        return 0;
    case WM_LBUTTONDOWN:
        // The press is noted only if the control passes the message on to this procedure; a
        // control that keeps it to itself raises no standard click.
        if (HostedControl *hosted = FindHostedControl(control))
            hosted->LeftButtonDown = true;
        return DefaultWindowMessage(control, window, message, wparam, lparam);
    case WM_LBUTTONUP: {
        // The control has handled the release already; a release over the
        // control it was pressed on is the host's standard click.
        HostedControl *hosted = FindHostedControl(control);
        const bool pressedHere = hosted != nullptr && hosted->LeftButtonDown;
        // Cleared on every release, inside or outside, so that one press can give at most one
        // click. It is done before the default handling, which may destroy the control.
        if (hosted != nullptr)
            hosted->LeftButtonDown = false;
        const LRESULT result = DefaultWindowMessage(control, window, message, wparam, lparam);
        // Looked up again because the default handling may have destroyed the control.
        if (pressedHere && (hosted = FindHostedControl(control)) != nullptr) {
            RECT client{};
            ControlClientRect(*hosted, client);
            const int x = GET_X_LPARAM(lparam), y = GET_Y_LPARAM(lparam);
            // The right and bottom edges are outside: in an area 100 wide, x = 99 is a click and x
            // = 100 is not.
            if (x >= client.left && x < client.right && y >= client.top && y < client.bottom)
                RaiseHostStandardEvent(control, HOST_EVENT_CLICK);
        }
        return result;
    }
    default:
        return DefaultWindowMessage(control, window, message, wparam, lparam);
    }
}

// --- the host's interface to programs --------------------------------------------

const HostEntry *HostEntryTable() {
    return Table().data();
}

// Governs the read-only test and what VBINITCC is told on later loads; libraries already loaded
// are not informed of a change.
void SetHostRunTime(bool runTime) {
    State().RunTime = runTime;
}
bool HostRunTime() {
    return State().RunTime;
}

ControlLibrary *LoadControlLibrary(const char *name, HostError *error) {
    HostState &state = State();
    // The caller may pass no error record, so the failure text is written only if there is a place
    // for it.
    auto fail = [&](const std::string &why) -> ControlLibrary * {
        if (error != nullptr)
            *error = HostError{HOST_ERROR_LIBRARY, why};
        return nullptr;
    };
    const std::string libraryName = name == nullptr ? std::string() : std::string(name);
    if (libraryName.empty())
        return fail("コントロール ライブラリの名前がありません。");

    LoadedLibrary *library = nullptr;
    // Libraries are matched by the exact name given. A second load under that name shares the
    // entry and only runs VBINITCC again.
    for (auto &loaded : state.Libraries)
        if (loaded->Name == libraryName)
            library = loaded.get();

    if (library == nullptr) {
        // From the folders this library searches (its state lies in it): its
        // RUNPATH names where the control libraries lie.
        void *handle =
            platform::OpenSharedLibrary(libraryName.c_str(), RTLD_NOW | RTLD_LOCAL, &state);
        if (handle == nullptr) {
            // Read at once, because dlerror reports the latest failure and a later call could
            // replace it.
            const char *why = dlerror();
            return fail(Format("コントロール ライブラリ \"%s\" を読み込めません。", libraryName) +
                        (why != nullptr ? std::string("\n") + why : std::string()));
        }
        auto entry = reinterpret_cast<LibraryEntryFunction>(dlsym(handle, LIBRARY_ENTRY_NAME));
        auto entries = reinterpret_cast<HostEntriesFunction>(dlsym(handle, HOST_ENTRIES_NAME));
        auto init = reinterpret_cast<InitControlsFunction>(dlsym(handle, INIT_CONTROLS_NAME));
        auto term = reinterpret_cast<TermControlsFunction>(dlsym(handle, TERM_CONTROLS_NAME));
        auto unload = reinterpret_cast<UnloadFunction>(dlsym(handle, UNLOAD_NAME));
        // These three functions are required; LIBENTRY and WEP may be absent and are tested for
        // null before they are called.
        if (entries == nullptr || init == nullptr || term == nullptr) {
            dlclose(handle);
            return fail(Format("\"%s\" はコントロール ライブラリではありません。", libraryName));
        }
        auto loaded = std::make_unique<LoadedLibrary>();
        loaded->Name = libraryName;
        loaded->Handle = handle;
        loaded->Init = init;
        loaded->Term = term;
        loaded->Unload = unload;
        library = loaded.get();
        // The entry joins the list before the library's functions run, because
        // UnloadControlLibrary searches the list and would otherwise ignore a library that fails
        // to start.
        state.Libraries.push_back(std::move(loaded));
        // The table comes first: the entry function below may already call services, and those go
        // through it.
        entries(HostEntryTable());
        // On failure Loads is still 0, so the unloading skips VBTERMCC, which would have no
        // VBINITCC to answer, and goes straight to closing.
        if (entry != nullptr && entry(ModuleOf(library), 0, 0, "") == 0) {
            UnloadControlLibrary(reinterpret_cast<ControlLibrary *>(library));
            return fail(Format("コントロール ライブラリ \"%s\" を初期化できません。", libraryName));
        }
    }
    // Counted before VBINITCC so that a failed call is undone like any other. If a second load
    // fails, Loads goes from 1 to 2 and back to 1, and the first load stays in force.
    ++library->Loads;
    if (library->Init(HOST_VERSION, state.RunTime ? 1 : 0) == 0) {
        // Every VBINITCC is answered by one VBTERMCC, a failed one too.
        UnloadControlLibrary(reinterpret_cast<ControlLibrary *>(library));
        return fail(Format("コントロール ライブラリ \"%s\" を初期化できません。", libraryName));
    }
    return reinterpret_cast<ControlLibrary *>(library);
}

void UnloadControlLibrary(ControlLibrary *handle) {
    HostState &state = State();
    auto *library = reinterpret_cast<LoadedLibrary *>(handle);
    auto at = state.Libraries.begin();
    // The handle is only compared, not followed, so one whose library has already been removed
    // from the list is ignored.
    while (at != state.Libraries.end() && at->get() != library)
        ++at;
    if (at == state.Libraries.end())
        return;
    if (library->Loads > 0) {
        --library->Loads;
        library->Term();
    }
    // Other loads still use the library; its types and controls stay until the last one is given
    // back.
    if (library->Loads > 0)
        return;
    const HINSTANCE module = ModuleOf(library);
    // The handles are gathered first because DestroyControl erases from the map this loop walks
    // through.
    std::vector<ControlHandle> doomed;
    for (const auto &[control, hosted] : state.Controls)
        for (const RegisteredType &type : state.Types)
            if (type.Module == module && type.Record == hosted->Type)
                doomed.push_back(control);
    // The controls go while the library is still open, since their procedures are code inside it.
    for (ControlHandle control : doomed)
        DestroyControl(control);
    // The type records lie in the library's memory; left here, the next search by class name would
    // read memory that dlclose has released.
    std::erase_if(state.Types, [&](const RegisteredType &type) { return type.Module == module; });
    if (library->Unload != nullptr)
        library->Unload(0);
    dlclose(library->Handle);
    // Frees the LoadedLibrary, and with it the module handle and the handle the program holds.
    state.Libraries.erase(at);
}

HINSTANCE LibraryModule(ControlLibrary *library) {
    return ModuleOf(reinterpret_cast<LoadedLibrary *>(library));
}

const ControlTypeRecord *FindControlType(std::string_view className) {
    // The record found remains usable only as long as its library stays loaded.
    for (const RegisteredType &type : State().Types)
        if (className == type.Record->ClassName)
            return type.Record;
    return nullptr;
}

std::vector<const ControlTypeRecord *> ControlTypesOf(HINSTANCE module) {
    std::vector<const ControlTypeRecord *> records;
    for (const RegisteredType &type : State().Types)
        if (type.Module == module)
            records.push_back(type.Record);
    return records;
}

std::span<const PropertyDescriptor *const> PropertyTable(const ControlTypeRecord *type) {
    if (type == nullptr || type->Properties == nullptr)
        return {};
    std::size_t count = 0;
    // Host-standard codes are not null, so they are counted too. Positions in this table are the
    // property indexes used throughout, and no entry may be skipped.
    while (type->Properties[count] != nullptr)
        ++count;
    return {type->Properties, count};
}

std::span<const EventDescriptor *const> EventTable(const ControlTypeRecord *type) {
    if (type == nullptr || type->Events == nullptr)
        return {};
    std::size_t count = 0;
    while (type->Events[count] != nullptr)
        ++count;
    return {type->Events, count};
}

std::string_view HostPropertyName(int code) {
    switch (code) {
    case HOST_PROPERTY_NAME:
        return "Name";
    case HOST_PROPERTY_INDEX:
        return "Index";
    case HOST_PROPERTY_LEFT:
        return "Left";
    case HOST_PROPERTY_TOP:
        return "Top";
    case HOST_PROPERTY_WIDTH:
        return "Width";
    case HOST_PROPERTY_HEIGHT:
        return "Height";
    case HOST_PROPERTY_VISIBLE:
        return "Visible";
    case HOST_PROPERTY_TAB_INDEX:
        return "TabIndex";
    case HOST_PROPERTY_TAB_STOP:
        return "TabStop";
    default:
        // An empty name makes FindEntry pass over the entry, so a host-standard property not
        // listed here can be reached by index but not by name.
        return "";
    }
}

std::string_view HostEventName(int code) {
    return code == HOST_EVENT_CLICK ? "Click" : "";
}

namespace {

// The index of the entry called name: a descriptor by its own name, a
// host-standard entry by the name the host gives its code.
template <typename Descriptor>
int FindEntry(std::span<const Descriptor *const> table, std::string_view name,
              std::string_view (*hostName)(int)) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Descriptor *entry = table[i];
        const std::string_view own = IsHostStandardEntry(entry) ? hostName(HostStandardCode(entry))
                                                                : std::string_view(entry->Name);
        // Upper and lower case must match, and the first match wins. The -1 for no match can go
        // straight to the property functions, which answer it with "no such property".
        if (!own.empty() && own == name)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

int FindProperty(const ControlTypeRecord *type, std::string_view name) {
    return FindEntry(PropertyTable(type), name, &HostPropertyName);
}

int FindEvent(const ControlTypeRecord *type, std::string_view name) {
    return FindEntry(EventTable(type), name, &HostEventName);
}

ControlHandle CreateControl(const ControlTypeRecord *type, HWND parent, HostError *error) {
    HostState &state = State();
    bool registered = false;
    // Types are compared by address: a copy of a registered record does not count.
    for (const RegisteredType &known : state.Types)
        registered = registered || known.Record == type;
    if (!registered) {
        if (error != nullptr)
            *error = HostError{HOST_ERROR_NO_SUCH_CONTROL,
                               "このコントロールの種類は登録されていません。"};
        return 0;
    }
    // One number per live control; 0 is never a control.
    WORD number = state.NextControl;
    // The number is 16 bits wide, so after 65535 it wraps to 0, which is skipped, and then passes
    // over numbers still in use.
    while (number == 0 || state.Controls.count(ControlHandle{number} << 16) != 0)
        ++number;
    // The search goes on from here next time, so the number of a destroyed control is not given
    // out again at once.
    state.NextControl = static_cast<WORD>(number + 1);
    // Number 3 gives the handle 0x00030000. Its high word, 3, is the owner under which the
    // control's strings are created.
    const ControlHandle control = ControlHandle{number} << 16;

    auto hosted = std::make_unique<HostedControl>();
    hosted->Handle = control;
    hosted->Type = type;
    hosted->Instance = std::make_unique<std::byte[]>(type->InstanceSize); // zero-filled
    // Entered before the window is made, so that messages arriving during the creation can already
    // find the control and its record.
    state.Controls.emplace(control, std::move(hosted));
    if (!CreateControlWindow(*FindHostedControl(control), parent)) {
        // Takes back the entry made above, so a failed creation leaves no control behind.
        state.Controls.erase(control);
        if (error != nullptr)
            *error =
                HostError{HOST_ERROR_OUT_OF_MEMORY, "コントロールのウィンドウを作成できません。"};
        return 0;
    }
    return control;
}

void DestroyControl(ControlHandle control) {
    HostedControl *hosted = FindHostedControl(control);
    if (hosted == nullptr)
        return;
    // The window goes first, while the handle still leads to the control; messages sent during its
    // destruction need the type and the record.
    DestroyControlWindow(*hosted);
    State().Controls.erase(control);
}

bool IsControl(ControlHandle control) {
    return FindHostedControl(control) != nullptr;
}

const ControlTypeRecord *TypeOfControl(ControlHandle control) {
    HostedControl *hosted = FindHostedControl(control);
    return hosted == nullptr ? nullptr : hosted->Type;
}

HWND ControlWindow(ControlHandle control) {
    HostedControl *hosted = FindHostedControl(control);
    return hosted == nullptr ? nullptr : hosted->Window;
}

void *ControlInstance(ControlHandle control) {
    return ServiceInstanceData(control);
}

// Calls the type's procedure directly and returns when it is done. The control may be gone by
// then, so callers must look it up again before using it. A missing control gives 0, which cannot
// be told from a control's own 0.
LRESULT SendControlMessage(ControlHandle control, UINT message, WPARAM wparam, LPARAM lparam) {
    HostedControl *hosted = FindHostedControl(control);
    if (hosted == nullptr)
        return 0;
    return hosted->Type->Procedure(control, hosted->Window, message, wparam, lparam);
}

HostError SetPropertyNumber(ControlHandle control, int index, int32_t value) {
    HostedControl *hosted = FindHostedControl(control);
    if (hosted == nullptr)
        return Error(HOST_ERROR_NO_SUCH_CONTROL);
    const PropertyDescriptor *property = OwnProperty(*hosted, index);
    // AssignProperty takes the value of a text property as a pointer, so a bare number would be
    // followed as an address. It is turned into decimal text first: 12 becomes "12".
    if (property != nullptr && !IsHostStandardEntry(property) &&
        (property->Flags & PROPERTY_TYPE_MASK) == PROPERTY_TEXT)
        return SetPropertyText(control, index, std::to_string(value));
    return AssignProperty(control, index, value, /*byProgram=*/true);
}

HostError SetPropertyText(ControlHandle control, int index, std::string_view text) {
    HostedControl *hosted = FindHostedControl(control);
    if (hosted == nullptr)
        return Error(HOST_ERROR_NO_SUCH_CONTROL);
    const PropertyDescriptor *property = OwnProperty(*hosted, index);
    if (property == nullptr)
        return Error(HOST_ERROR_NO_SUCH_PROPERTY);
    if (IsHostStandardEntry(property)) {
        // The name is text, while the other host-standard values are kept as numbers, so it has
        // its own place and is not parsed.
        if (HostStandardCode(property) == HOST_PROPERTY_NAME) {
            hosted->Name = std::string(text);
            return {};
        }
        char *end = nullptr;
        const std::string copy(text);
        const long number = std::strtol(copy.c_str(), &end, 10);
        // The whole text must be a number: "12px" stops at "p" and is refused. An empty text needs
        // its own test, because there the parser stops at the terminating zero, just as it does
        // after a good number.
        if (copy.empty() || *end != '\0')
            return Error(HOST_ERROR_BAD_PROPERTY_VALUE);
        return AssignProperty(control, index, number, /*byProgram=*/true);
    }
    if ((property->Flags & PROPERTY_TYPE_MASK) != PROPERTY_TEXT) {
        char *end = nullptr;
        const std::string copy(text);
        // Base 0 accepts the C prefixes: "0x10" is 16 and "010" is 8. Host-standard values above
        // are read as decimal only.
        const long long number = std::strtoll(copy.c_str(), &end, 0);
        // The upper limit is the unsigned one so that a system colour such as 0x80000005 can be
        // written. It becomes negative in the cast below, and WriteField stores the same 32 bits.
        if (copy.empty() || *end != '\0' || number < INT32_MIN || number > UINT32_MAX)
            return Error(HOST_ERROR_BAD_PROPERTY_VALUE);
        return AssignProperty(control, index, static_cast<int32_t>(number), /*byProgram=*/true);
    }
    // A string_view need not end in a zero, but the assignment reads up to one. The copy lives
    // until AssignProperty returns.
    const std::string copy(text);
    return AssignProperty(control, index, reinterpret_cast<LPARAM>(copy.c_str()),
                          /*byProgram=*/true);
}

// On failure value is left untouched. For a text property the number is the string's handle, which
// GetPropertyText turns into the text.
HostError GetPropertyNumber(ControlHandle control, int index, int32_t &value) {
    HostedControl *hosted = FindHostedControl(control);
    if (hosted == nullptr)
        return Error(HOST_ERROR_NO_SUCH_CONTROL);
    const PropertyDescriptor *property = OwnProperty(*hosted, index);
    if (property == nullptr)
        return Error(HOST_ERROR_NO_SUCH_PROPERTY);
    if (IsHostStandardEntry(property)) {
        value = StandardPropertyValue(*hosted, HostStandardCode(property));
        return {};
    }
    const DWORD type = property->Flags & PROPERTY_TYPE_MASK;
    if ((property->Flags & PROPERTY_ASK) != 0) {
        int32_t asked = 0; // the control fills its start: a 16-bit value
        const auto refusal = static_cast<int16_t>(
            SendControlMessage(control, HOST_READ_PROPERTY, static_cast<WPARAM>(index),
                               reinterpret_cast<LPARAM>(&asked)));
        if (refusal != 0)
            return Error(refusal);
        if (type == PROPERTY_INT16 || type == PROPERTY_BOOL) {
            int16_t number;
            // Takes just the bytes the control wrote, with their sign. After a 16-bit -1, the
            // whole of asked would read as 65535 on a little-endian machine.
            std::memcpy(&number, &asked, sizeof number);
            value = number;
        } else if (type == PROPERTY_ENUM) {
            value = static_cast<uint8_t>(asked);
        } else {
            value = asked;
        }
        return {};
    }
    value = ReadField(*hosted, *property);
    return {};
}

HostError GetPropertyText(ControlHandle control, int index, std::string &text) {
    HostedControl *hosted = FindHostedControl(control);
    if (hosted == nullptr)
        return Error(HOST_ERROR_NO_SUCH_CONTROL);
    const PropertyDescriptor *property = OwnProperty(*hosted, index);
    if (property == nullptr)
        return Error(HOST_ERROR_NO_SUCH_PROPERTY);
    if (IsHostStandardEntry(property) && HostStandardCode(property) == HOST_PROPERTY_NAME) {
        text = hosted->Name;
        return {};
    }
    int32_t value = 0;
    if (HostError error = GetPropertyNumber(control, index, value))
        return error;
    // The number of a text property is a handle and is exchanged for its text. Other types give
    // plain decimal: colour 0x80000005 becomes "-2147483643", which SetPropertyText accepts back.
    if (!IsHostStandardEntry(property) && (property->Flags & PROPERTY_TYPE_MASK) == PROPERTY_TEXT)
        text = ServiceStringText(static_cast<HostString>(value));
    else
        text = std::to_string(value);
    return {};
}

HWND OpenPropertyEditor(ControlHandle control, int index) {
    HostedControl *hosted = FindHostedControl(control);
    if (hosted == nullptr || OwnProperty(*hosted, index) == nullptr)
        return nullptr;
    // A control that leaves the message to the default procedure answers 0, which arrives here as
    // a null window.
    return reinterpret_cast<HWND>(
        SendControlMessage(control, HOST_OPEN_EDITOR, static_cast<WPARAM>(index), 0));
}

void SetEventHandler(ControlHandle control, int event, EventHandler handler) {
    if (HostedControl *hosted = FindHostedControl(control)) {
        // An empty handler removes the entry, so the table holds only handlers that can be called.
        if (handler)
            hosted->Handlers[event] = std::move(handler);
        else
            hosted->Handlers.erase(event);
    }
}

void SetEventListener(ControlHandle control, EventHandler listener) {
    // There is one listener per control, and a new one replaces it. It hears each event delivered,
    // ahead of that event's own handler.
    if (HostedControl *hosted = FindHostedControl(control))
        hosted->Listener = std::move(listener);
}

void RaiseHostStandardEvent(ControlHandle control, int code) {
    HostedControl *hosted = FindHostedControl(control);
    if (hosted == nullptr)
        return;
    const auto events = EventTable(hosted->Type);
    // Translates the host's code into the index this type gives the event. If a table lists Click
    // third, handlers receive event 2; a type that does not list it raises nothing.
    for (std::size_t i = 0; i < events.size(); ++i)
        if (IsHostStandardEntry(events[i]) && HostStandardCode(events[i]) == code) {
            DeliverEvent(control, static_cast<int>(i), {});
            // One raise gives one delivery, even if the code appears twice in the table.
            return;
        }
}

// Counts strings created and not yet freed, whichever control they were created for.
std::size_t LiveHostStrings() {
    return State().Strings.size();
}
std::size_t LiveControls() {
    return State().Controls.size();
}

} // namespace platform
