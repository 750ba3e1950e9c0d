// Where the exchange functions are linked in, they are always there.
#include "app/exchange/exchange_module.h"

namespace velmarl {

Status JournalFunctionsLoaded() {
    return {};
}

Status ExchangeLoaded() {
    return {};
}

} // namespace velmarl
