// What velmarl exchanges with other programs over outside libraries lives in
// two modules of their own, each loaded the first time it is needed, so that
// a start of the program loads none of those libraries:
// - libvelmarl_ical.so, the iCalendar writer and reader over libical, for an
//   export, an import and a sync;
// - libvelmarl_exchange.so, HTTP over Qt Network and the desktop's secret
//   store over libsecret, for a sync alone.
// In velmarl the functions of journal_ical.h, platform/net/http.h and
// secret_store.h that need them are forwarded to the modules
// (exchange_loader.cpp); the tests and the tools link them directly
// (exchange_linked.cpp).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/exchange/journal_ical.h"
#include "platform/net/http.h"
#include "platform/net/secret_store.h"

namespace velmarl {

// Whether the iCalendar functions can be used; the failure says why, with
// what the loader said. Checked before an export or an import starts, so that
// neither writes anything half done.
Status JournalFunctionsLoaded();
// Whether those and the network and secret functions can be used, as above;
// checked before a sync starts.
Status ExchangeLoaded();

// The modules' files, found as the program's libraries are (its RUNPATH).
inline constexpr char kJournalModuleFile[] = "libvelmarl_ical.so";
inline constexpr char kJournalEntryName[] = "velmarl_journal_functions";
inline constexpr char kExchangeModuleFile[] = "libvelmarl_exchange.so";
inline constexpr char kExchangeEntryName[] = "velmarl_exchange_functions";
// Raised whenever a table below changes: a module of another build is refused.
inline constexpr int kJournalVersion = 1;
inline constexpr int kExchangeVersion = 4;

struct JournalFunctions {
    int Version;
    bool (*JournalDateWritable)(int year, int month, int day);
    std::string (*JournalCalendarText)(const std::vector<JournalDay> &days, std::time_t stamp);
    std::string (*JournalSyncText)(const JournalDay &day, std::string_view carriedBytes,
                                   std::time_t stamp, const std::string &uid);
    std::string (*CarriedCp932)(std::string_view dayBytes);
    std::string (*JournalDayBytes)(const JournalDay &day, const JournalExtra &extra,
                                   std::u32string *unholdable);
    Result<JournalParse> (*ParseJournalCalendar)(std::string_view text);
    std::optional<std::string> (*JournalEditedText)(std::string_view text,
                                                    const std::vector<JournalEdit> &edits,
                                                    std::time_t stamp);
};

struct ExchangeFunctions {
    int Version;
    platform::net::HttpFailure (*CheckUrl)(std::string_view url);
    std::unique_ptr<platform::net::HttpTransport> (*NewHttpTransport)();
    platform::net::SecretResult (*LookupSecret)(std::string_view url, std::string_view user,
                                                std::string &password);
    bool (*StoreSecret)(std::string_view url, std::string_view user, std::string_view password);
    bool (*ClearSecret)(std::string_view url, std::string_view user);
};

using JournalEntry = const JournalFunctions *(*)();
using ExchangeEntry = const ExchangeFunctions *(*)();

} // namespace velmarl
