/* The calendar control's public constants, for a program that hosts QMXCalendar
 * from libqmxlndr.so (installed as <qmxlndr.h>, beside <qmxdate.h>): plain C,
 * without the platform's headers.
 *
 * QMXM_SETENTRYDAYS marks the days that have an entry, drawn under the day's
 * number: wparam = year * 100 + month the days belong to (0 clears), lparam =
 * bit d - 1 set for each day d marked. Returns 1 when taken, 0 for a month
 * outside 1..12 or a year outside the control's range. The marks show only
 * while the control shows that month.
 *
 * QMX_FIXED_SPECIAL_DAYS is a value of the SpecialDays property: Saturdays in
 * blue and the fixed public holidays (the control's own holiday table) in
 * magenta. */
#ifndef QMX_QMXLNDR_H
#define QMX_QMXLNDR_H

/* WM_USER + 0x0100 */
#define QMXM_SETENTRYDAYS 0x0500

#define QMX_FIXED_SPECIAL_DAYS                                                                     \
    "(Sat)B,1/1M,1/15M,2/11M,4/29M,5/3M,5/4M,5/5M,9/15M,10/10M,11/3M,11/23M,12/23M"

#endif
