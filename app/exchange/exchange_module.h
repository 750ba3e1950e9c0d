// What velmarl exchanges with other programs over outside libraries (the
// iCalendar writer and reader over libical, HTTP over Qt Network, the
// desktop's secret store over libsecret) lives in a module of its own,
// libvelmarl_exchange.so, loaded the first time an export or a sync needs it:
// a start of the program loads none of those libraries. In velmarl the
// functions of journal_ical.h, platform/net/http.h and secret_store.h that
// need them are forwarded to the module (exchange_loader.cpp); the tests and
// the tools link them directly (exchange_linked.cpp).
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

// Whether the exchange functions can be used; the failure says why, with what
// the loader said. Checked before an export or a sync starts, so that neither
// writes anything half done.
Status ExchangeLoaded();

// The module's file, found as the program's libraries are (its RUNPATH).
inline constexpr char kExchangeModuleFile[] = "libvelmarl_exchange.so";
inline constexpr char kExchangeEntryName[] = "velmarl_exchange_functions";
// Raised whenever the table below changes: a module of another build is refused.
inline constexpr int kExchangeVersion = 3;

struct ExchangeFunctions {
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
    platform::net::HttpFailure (*CheckUrl)(std::string_view url);
    std::unique_ptr<platform::net::HttpTransport> (*NewHttpTransport)();
    platform::net::SecretResult (*LookupSecret)(std::string_view url, std::string_view user,
                                                std::string &password);
    bool (*StoreSecret)(std::string_view url, std::string_view user, std::string_view password);
    bool (*ClearSecret)(std::string_view url, std::string_view user);
};

using ExchangeEntry = const ExchangeFunctions *(*)();

} // namespace velmarl
