// libvelmarl_exchange.so: the table of the functions over Qt Network and
// libsecret that velmarl loads on first use (exchange_module.h). Only the
// entry is exported; everything linked in stays the module's own.
#include "app/exchange/exchange_module.h"

namespace velmarl {
namespace {

std::unique_ptr<platform::net::HttpTransport> NewHttpTransport() {
    return std::make_unique<platform::net::QtHttpTransport>();
}

const ExchangeFunctions kFunctions = {
    kExchangeVersion,
    &platform::net::CheckUrl,
    &NewHttpTransport,
    &platform::net::LookupSecret,
    &platform::net::StoreSecret,
    &platform::net::ClearSecret,
};

} // namespace
} // namespace velmarl

extern "C" __attribute__((visibility("default"))) const velmarl::ExchangeFunctions *
velmarl_exchange_functions() {
    return &velmarl::kFunctions;
}
