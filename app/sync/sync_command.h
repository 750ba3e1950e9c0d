// velmarl --sync [--data-dir DIR]: one sync without a window. Exit status 0
// when both sides are alike (days removed are named on stderr), 1 when days
// changed on both sides were put together (listed on stderr) or another sync
// of the data directory ran for more than a few seconds (nothing done), 2 with
// a message on stderr when it failed.
#pragma once

#include <string>

namespace velmarl {

int SyncCommand(const std::string &dataPath);

} // namespace velmarl
