// The two date functions libqmxlndr.so exports by name for any program.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// 1 = public holiday, 0 = not, -1 = not a complete year/month/day text.
__attribute__((visibility("default"))) short ISHOLIDAY(const char *date);

// 1 = the date matches the rule, 0 = it does not, -1 = an argument is invalid.
__attribute__((visibility("default"))) short ISMATCHINGDAY(const char *date, const char *rule);

#ifdef __cplusplus
}
#endif
