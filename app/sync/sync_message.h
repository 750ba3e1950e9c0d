// The Japanese texts for what went wrong talking to the calendar server.
#pragma once

#include <string>

#include "app/model/result.h"
#include "app/sync/caldav_client.h"

namespace velmarl {

// What a failed request means for the user; "" for success. Never holds the password.
std::string SyncFaultMessage(const DavResult &result);

// Whether a URL can be used for sync; the failure says why.
Status CheckSyncUrl(const std::string &url);

} // namespace velmarl
