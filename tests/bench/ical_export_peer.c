/* The export's peer: a plain C program writing the same VJOURNALs through
 * libical. It reads each month file named (CP932, a "<yyyy/mm/dd> (曜)" line
 * before each day), converts it with iconv and writes one VCALENDAR with a
 * VJOURNAL for each day holding text: DTSTART as a date, SUMMARY the first
 * line, DESCRIPTION the text, UID and DTSTAMP. Usage: OUT FILE... */
#include <iconv.h>
#include <libical/ical.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* Returns the whole file as a malloc'd, NUL-terminated UTF-8 string that the caller frees, or NULL
   when it cannot be opened. */
static char *ReadUtf8(const char *path, iconv_t cd) {
    FILE *f = fopen(path, "rb");
    if (!f)
        return NULL;
    fseek(f, 0, SEEK_END);
    long size = ftell(f);
    fseek(f, 0, SEEK_SET);
    char *in = malloc((size_t)size + 1);
    size_t got = fread(in, 1, (size_t)size, f);
    fclose(f);
    /* Reckons three output bytes for every two read, so 2000 bytes get 3004; the extra byte
       allocated below keeps room for the terminator even when the buffer fills. */
    size_t outSize = got * 3 / 2 + 4, inLeft = got, outLeft = outSize;
    char *out = malloc(outSize + 1), *src = in, *dst = out;
    /* The descriptor is shared by all files, so its state is reset before each one. */
    iconv(cd, NULL, NULL, NULL, NULL);
    iconv(cd, &src, &inLeft, &dst, &outLeft);
    *dst = '\0';
    free(in);
    return out;
}

/* text is not terminated at length: it points into the whole file, which is why the day is copied
   out with strndup. */
static void AddJournal(icalcomponent *calendar, int y, int m, int d, const char *text,
                       size_t length, struct icaltimetype stamp) {
    /* A day of nothing but line breaks, or of length 0, gets no journal. */
    if (strspn(text, "\r\n") >= length)
        return;
    char *description = strndup(text, length);
    size_t first = strcspn(description, "\r\n");
    char *summary = strndup(description, first);
    char uid[48];
    snprintf(uid, sizeof uid, "%04d%02d%02d-diary@peer", y, m, d);
    /* Starting from the null date marks the value as a date, so no time is written. */
    struct icaltimetype day = icaltime_null_date();
    day.year = y, day.month = m, day.day = d;
    icalcomponent *journal = icalcomponent_vanew(
        ICAL_VJOURNAL_COMPONENT, icalproperty_new_uid(uid), icalproperty_new_dtstamp(stamp),
        icalproperty_new_dtstart(day), icalproperty_new_summary(summary),
        icalproperty_new_description(description), (void *)0);
    /* The calendar now owns the journal and frees it with itself; libical copied the strings, so
       both can go. */
    icalcomponent_add_component(calendar, journal);
    free(summary);
    free(description);
}

int main(int argc, char **argv) {
    if (argc < 2)
        return 2;
    iconv_t cd = iconv_open("UTF-8", "CP932");
    icalcomponent *calendar =
        icalcomponent_vanew(ICAL_VCALENDAR_COMPONENT, icalproperty_new_version("2.0"),
                            icalproperty_new_prodid("-//peer//EN"), (void *)0);
    struct icaltimetype stamp =
        icaltime_from_timet_with_zone(time(NULL), 0, icaltimezone_get_utc_timezone());
    for (int i = 2; i < argc; ++i) {
        char *text = ReadUtf8(argv[i], cd);
        if (!text)
            continue;
        int y = 0, m = 0, d = 0;
        const char *dayStart = NULL;
        for (char *line = text; *line;) {
            char *end = strchr(line, '\n');
            char *next = end ? end + 1 : line + strlen(line);
            /* In "<1995/05/03>" the closing bracket is at index 11; the length test keeps that
               index inside the text. */
            if (line[0] == '<' && strlen(line) > 11 && line[11] == '>') {
                /* The previous day must be added before sscanf overwrites its date. */
                if (dayStart)
                    AddJournal(calendar, y, m, d, dayStart, (size_t)(line - dayStart), stamp);
                sscanf(line, "<%d/%d/%d>", &y, &m, &d);
                dayStart = next;
            }
            line = next;
        }
        /* No header follows the last day, so it is added here. */
        if (dayStart)
            AddJournal(calendar, y, m, d, dayStart, strlen(dayStart), stamp);
        free(text);
    }
    char *out = icalcomponent_as_ical_string_r(calendar);
    FILE *f = fopen(argv[1], "wb");
    if (!f)
        return 1;
    fputs(out, f);
    fclose(f);
    free(out);
    icalcomponent_free(calendar);
    iconv_close(cd);
    return 0;
}
