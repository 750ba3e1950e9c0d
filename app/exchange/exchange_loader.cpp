// velmarl's side of the exchange module (exchange_module.h): the module is
// loaded by name on the first call that needs it, and every function below
// hands its call on. When the module cannot be loaded, ExchangeLoaded says
// why; the callers check it before an export or a sync, and these answer as
// with nothing to read or nowhere to send.
#include <dlfcn.h>

#include "app/exchange/exchange_module.h"
#include "platform/system/cp932.h"
#include "platform/system/shared_library.h"

namespace velmarl {
namespace {

struct Module {
    const ExchangeFunctions *Functions = nullptr;
    Status Outcome;
};

const Module &Loaded() {
    static const Module module = [] {
        Module m;
        const auto fail = [&m](const char *why) {
            m.Outcome =
                Fail(std::string("書き出しと同期の部品 (") + kExchangeModuleFile +
                     ") を読み込めません。" + (why != nullptr ? std::string("\n") + why : ""));
            return m;
        };
        // Never closed: the transports it makes live on in the program.
        void *handle = platform::OpenSharedLibrary(kExchangeModuleFile, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return fail(dlerror());
        const auto entry = reinterpret_cast<ExchangeEntry>(dlsym(handle, kExchangeEntryName));
        const ExchangeFunctions *functions = entry != nullptr ? entry() : nullptr;
        if (functions == nullptr || functions->Version != kExchangeVersion)
            return fail("この版の velmarl のものではありません。");
        m.Functions = functions;
        return m;
    }();
    return module;
}

const ExchangeFunctions *Functions() {
    return Loaded().Functions;
}

} // namespace

Status ExchangeLoaded() {
    return Loaded().Outcome;
}

bool JournalDateWritable(int year, int month, int day) {
    const ExchangeFunctions *f = Functions();
    return f != nullptr && f->JournalDateWritable(year, month, day);
}

std::string JournalCalendarText(const std::vector<JournalDay> &days, std::time_t stamp) {
    const ExchangeFunctions *f = Functions();
    return f != nullptr ? f->JournalCalendarText(days, stamp) : std::string();
}

std::string JournalCalendarText(const JournalDay &day, std::time_t stamp) {
    return JournalCalendarText(std::vector<JournalDay>{day}, stamp);
}

std::string JournalSyncText(const JournalDay &day, std::string_view carriedBytes, std::time_t stamp,
                            const std::string &uid) {
    const ExchangeFunctions *f = Functions();
    return f != nullptr ? f->JournalSyncText(day, carriedBytes, stamp, uid) : std::string();
}

std::string CarriedCp932(std::string_view dayBytes) {
    const ExchangeFunctions *f = Functions();
    return f != nullptr ? f->CarriedCp932(dayBytes) : std::string(dayBytes);
}

std::string JournalDayBytes(const JournalDay &day, const JournalExtra &extra,
                            std::u32string *unholdable) {
    if (const ExchangeFunctions *f = Functions())
        return f->JournalDayBytes(day, extra, unholdable);
    platform::Cp932Text encoded = platform::Utf8ToCp932(day.Text);
    if (unholdable)
        *unholdable = encoded.Unencodable;
    return encoded.Bytes;
}

Result<JournalParse> ParseJournalCalendar(std::string_view text) {
    if (const ExchangeFunctions *f = Functions())
        return f->ParseJournalCalendar(text);
    return ExchangeLoaded().Error();
}

std::optional<std::string>
JournalEditedText(std::string_view text, const std::vector<JournalEdit> &edits, std::time_t stamp) {
    const ExchangeFunctions *f = Functions();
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
    if (const ExchangeFunctions *f = Functions())
        impl_->transport = f->NewHttpTransport();
}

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
