/* The two date functions libqmxdate.so (alone, without Qt) and libqmxlndr.so
 * (beside the calendar control) export by name for any program, installed as
 * <qmxdate.h>; link with `pkg-config --cflags --libs qmxdate` (or qmxlndr).
 *
 * A date text is year/month/day ("1995/1/15"; a two-digit year 20..99 is
 * 19xx, 0..19 is 20xx); only its first word is read. A rule is a list in the
 * control's special-day language: items separated by commas, each a date, a
 * range, or a weekday with optional week numbers or an alternate-week start,
 * with a colour letter from WKRGBYMC, e.g. "(Sat)B,1/1M,5/(SUN)2R".
 *
 * Both functions keep no state between calls, never write to their
 * arguments, and may be called from any thread at once. A null pointer is an
 * invalid argument. */
#ifndef QMX_DATE_EXPORTS_H
#define QMX_DATE_EXPORTS_H

#if defined(__GNUC__) || defined(__clang__)
#define QMX_DATE_EXPORT __attribute__((visibility("default")))
#else
#define QMX_DATE_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* 1 = a public holiday of Japan as the calendar control marks it, 0 = not,
 * -1 = not a complete year/month/day text (or longer than 255 characters). */
QMX_DATE_EXPORT short ISHOLIDAY(const char *date);

/* 1 = the date matches the rule, 0 = it does not, -1 = an argument is
 * invalid (either one longer than 64 characters, too). */
QMX_DATE_EXPORT short ISMATCHINGDAY(const char *date, const char *rule);

#ifdef __cplusplus
}
#endif

#endif
