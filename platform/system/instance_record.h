// The record file each host-runtime process keeps about itself (instances.h):
// written by any process of the user, so it is read as outside input.
//   velmarl-instance 1
//   pid PID START          START: the process's start in clock ticks since boot
//   program NAME           (optional)
//   window<TAB>CLASS<TAB>TITLE   (any number; \\ \t \n \r escaped)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct InstanceRecord {
    int32_t Pid = 0;
    uint64_t StartTime = 0;
    std::string Program;
    std::vector<std::pair<std::string, std::string>> Windows; // class, title
};

// The file's text of a record.
std::string FormatInstanceRecord(const InstanceRecord &record);

// Reads a record's file. False (and record unspecified) for bytes that are no
// record: another first line, or no pid line with a process id above 0.
// Unknown lines and window lines without their second tab are passed over.
bool ParseInstanceRecord(std::string_view bytes, InstanceRecord &record);

} // namespace platform
