/* A C caller of the date exports, linked against one of the two libraries
 * that export them: ISHOLIDAY for every day of a year, the holidays counted.
 * Timed as a whole process by date_library_bench.sh. */
#include <stdio.h>
#include <stdlib.h>

short ISHOLIDAY(const char *date);

int main(int argc, char **argv) {
    const int year = argc > 1 ? atoi(argv[1]) : 2026;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int holidays = 0;
    char text[32];
    for (int month = 1; month <= 12; ++month)
        for (int day = 1; day <= days[month - 1] + (month == 2 && year % 4 == 0); ++day) {
            snprintf(text, sizeof text, "%d/%d/%d", year, month, day);
            holidays += ISHOLIDAY(text) == 1;
        }
    printf("%d\n", holidays);
    return 0;
}
