// velmarl's side of the exchange modules (exchange_module.h): each module is
// loaded by name on the first call that needs it, and every function below
// hands its call on. When a module cannot be loaded, JournalFunctionsLoaded
// or ExchangeLoaded says why; the callers check it before an export or a
// sync, and these answer as with nothing to read or nowhere to send.
#include <dlfcn.h>

#include "app/exchange/exchange_module.h"
#include "platform/system/cp932.h"
#include "platform/system/shared_library.h"

namespace velmarl {
namespace {

// What one attempt to load a module left: Table is set only on success and stays null otherwise,
// with the reason in Outcome.
template <class Functions> struct Module {
    const Functions *Table = nullptr;
    Status Outcome;
};

// The table of a module whose entry gives one of version.
template <class Functions>
Module<Functions> Load(const char *file, const char *entryName, int version) {
    Module<Functions> m;
    // Returns a copy of m with Table still null. The reason may be null, as dlerror's answer can
    // be, and is then left out of the message.
    const auto fail = [&m, file](const char *why) {
        m.Outcome = Fail(std::string("書き出しと同期の部品 (") + file + ") を読み込めません。" +
                         (why != nullptr ? std::string("\n") + why : ""));
        return m;
    };
    // Never closed: the transports it makes live on in the program.
    void *handle = platform::OpenSharedLibrary(file, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return fail(dlerror());
    using Entry = const Functions *(*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(handle, entryName));
    const Functions *functions = entry != nullptr ? entry() : nullptr;
    // A missing entry, a null table and a wrong version all end here with the same message.
    // Version is the first member of both tables and is compared before any function pointer is
    // used, because a table of another version may be laid out differently after it.
    if (functions == nullptr || functions->Version != version)
        return fail("この版の velmarl のものではありません。");
    m.Table = functions;
    return m;
}

const Module<JournalFunctions> &JournalModule() {
    // The static is initialised by the first call, once even if several threads arrive together. A
    // failure is kept just as a table is, so a module that did not load is not tried again until
    // the program is restarted.
    static const Module<JournalFunctions> module =
        Load<JournalFunctions>(kJournalModuleFile, kJournalEntryName, kJournalVersion);
    return module;
}

const Module<ExchangeFunctions> &ExchangeModule() {
    static const Module<ExchangeFunctions> module =
        Load<ExchangeFunctions>(kExchangeModuleFile, kExchangeEntryName, kExchangeVersion);
    return module;
}

const JournalFunctions *Journals() {
    return JournalModule().Table;
}

const ExchangeFunctions *Functions() {
    return ExchangeModule().Table;
}

} // namespace

Status JournalFunctionsLoaded() {
    return JournalModule().Outcome;
}

Status ExchangeLoaded() {
    // A sync needs both modules. When the iCalendar one fails, its reason is returned and the
    // exchange module, with the libraries it brings, is not loaded by this call.
    if (const Status &journals = JournalModule().Outcome; !journals.Ok())
        return journals;
    return ExchangeModule().Outcome;
}

bool JournalDateWritable(int year, int month, int day) {
    const JournalFunctions *f = Journals();
    return f != nullptr && f->JournalDateWritable(year, month, day);
}

std::string JournalCalendarText(const std::vector<JournalDay> &days, std::time_t stamp) {
    const JournalFunctions *f = Journals();
    return f != nullptr ? f->JournalCalendarText(days, stamp) : std::string();
}

std::string JournalCalendarText(const JournalDay &day, std::time_t stamp) {
    // This overload has no entry in the table; it goes through the one for several days.
    return JournalCalendarText(std::vector<JournalDay>{day}, stamp);
}

std::string JournalSyncText(const JournalDay &day, std::string_view carriedBytes, std::time_t stamp,
                            const std::string &uid) {
    const JournalFunctions *f = Journals();
    return f != nullptr ? f->JournalSyncText(day, carriedBytes, stamp, uid) : std::string();
}

std::string CarriedCp932(std::string_view dayBytes) {
    const JournalFunctions *f = Journals();
    // The module answers with an empty string when the text alone gives the bytes back. Without it
    // that cannot be told, so the bytes are returned whole.
    return f != nullptr ? f->CarriedCp932(dayBytes) : std::string(dayBytes);
}

std::string JournalDayBytes(const JournalDay &day, const JournalExtra &extra,
                            std::u32string *unholdable) {
    if (const JournalFunctions *f = Journals())
        return f->JournalDayBytes(day, extra, unholdable);
    // The module's own last resort as well: the day's text is encoded afresh. The bytes carried in
    // extra are not consulted here, since comparing them with the text needs the module's helpers.
    platform::Cp932Text encoded = platform::Utf8ToCp932(day.Text);
    if (unholdable)
        *unholdable = encoded.Unencodable;
    return encoded.Bytes;
}

Result<JournalParse> ParseJournalCalendar(std::string_view text) {
    if (const JournalFunctions *f = Journals())
        return f->ParseJournalCalendar(text);
    // A null table means that the load failed, so there is an error to return.
    return JournalFunctionsLoaded().Error();
}

std::optional<std::string>
JournalEditedText(std::string_view text, const std::vector<JournalEdit> &edits, std::time_t stamp) {
    const JournalFunctions *f = Journals();
    return f != nullptr ? f->JournalEditedText(text, edits, stamp) : std::nullopt;
}

} // namespace velmarl

namespace platform::net {

using velmarl::ExchangeFunctions;
using velmarl::Functions;

HttpFailure CheckUrl(std::string_view url) {
    const ExchangeFunctions *f = Functions();
    return f != nullptr ? f->CheckUrl(url) : HttpFailure::Other;
}

struct QtHttpTransport::Impl {
    std::unique_ptr<HttpTransport> transport;
};

QtHttpTransport::QtHttpTransport() : impl_(std::make_unique<Impl>()) {
    // A failed load leaves transport null and the constructor reports nothing; the caller learns
    // of it from the first Send, whose Detail carries the loader's message.
    if (const ExchangeFunctions *f = Functions())
        impl_->transport = f->NewHttpTransport();
}

// Defaulted here and not in the class because destroying impl_ needs the complete Impl.
QtHttpTransport::~QtHttpTransport() = default;

HttpResponse QtHttpTransport::Send(const HttpRequest &request) {
    if (impl_->transport)
        return impl_->transport->Send(request);
    HttpResponse failed;
    failed.Failure = HttpFailure::Other;
    failed.Detail = velmarl::ExchangeLoaded().Message();
    return failed;
}

SecretResult LookupSecret(std::string_view url, std::string_view user, std::string &password) {
    const ExchangeFunctions *f = Functions();
    // NoStore leaves password as the caller passed it.
    return f != nullptr ? f->LookupSecret(url, user, password) : SecretResult::NoStore;
}

bool StoreSecret(std::string_view url, std::string_view user, std::string_view password) {
    const ExchangeFunctions *f = Functions();
    return f != nullptr && f->StoreSecret(url, user, password);
}

bool ClearSecret(std::string_view url, std::string_view user) {
    const ExchangeFunctions *f = Functions();
    return f != nullptr && f->ClearSecret(url, user);
}

} // namespace platform::net
