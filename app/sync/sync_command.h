// velmarl --sync [--data-dir DIR]: one sync without a window. Exit status 0
// when both sides are alike, 1 when days changed on both sides were put
// together (listed on stderr), 2 with a message on stderr when it failed.
#pragma once

#include <string>

namespace velmarl {

int SyncCommand(const std::string &dataPath);

} // namespace velmarl
