// The Japanese texts for what went wrong talking to the calendar server.
#pragma once

#include <string>

#include "app/sync/caldav_client.h"

namespace velmarl {

// What a failed request means for the user; "" for success. Never holds the password.
std::string SyncFaultMessage(const DavResult &result);

// Why a URL cannot be used for sync; "" when it can.
std::string SyncUrlProblem(const std::string &url);

} // namespace velmarl
