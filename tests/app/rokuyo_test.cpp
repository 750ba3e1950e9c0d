#include "app/model/rokuyo.h"

#include <gtest/gtest.h>

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using velmarl::FillRokuyo;
using velmarl::RokuyoDigit;
using velmarl::RokuyoLabels;
using velmarl::RokuyoName;
using velmarl::RokuyoTable;

// The rows of the tables as they are written down, kept here as text apart from
// the program's own copy so that a slip in either one shows.
struct Row {
    int Year, Days, FirstDigit;
    const char *Restarts;
};
constexpr Row kRows[] = {
    {1990, 365, 3, "27:0, 56:1, 86:2, 115:3, 144:4, 203:5, 232:0, 262:1, 292:2, 321:3, 351:4"},
    {1991, 365, 1,
     "16:5, 46:0, 75:1, 105:2, 134:3, 163:4, 193:5, 222:0, 251:1, 281:2, 310:3, 340:4"},
    {1992, 366, 0,
     "5:5, 35:0, 64:1, 94:2, 124:3, 153:4, 182:5, 212:0, 241:1, 270:2, 300:3, 329:4, 359:5"},
    {1993, 365, 1, "23:0, 52:1, 82:2, 141:3, 171:4, 200:5, 230:0, 259:1, 288:2, 318:3, 347:4"},
    {1994, 365, 5,
     "12:5, 41:0, 71:1, 101:2, 131:3, 160:4, 190:5, 219:0, 249:1, 278:2, 307:3, 337:4"},
    {1995, 365, 5, "31:0, 60:1, 90:2, 120:3, 149:4, 179:5, 209:0, 238:1, 297:2, 327:3, 356:4"},
    {1996, 366, 2,
     "20:5, 50:0, 79:1, 109:2, 138:3, 168:4, 198:5, 227:0, 257:1, 286:2, 316:3, 346:4"},
    {1997, 365, 1,
     "9:5, 39:0, 68:1, 97:2, 127:3, 156:4, 186:5, 215:0, 245:1, 275:2, 304:3, 334:4, 364:5"},
    {1998, 365, 1,
     "28:0, 58:1, 87:2, 116:3, 146:4, 175:4, 204:5, 234:0, 264:1, 293:2, 323:3, 353:4"},
    {1999, 365, 5,
     "18:5, 47:0, 77:1, 106:2, 135:3, 165:4, 194:5, 223:0, 253:1, 282:2, 312:3, 342:4"},
    {2000, 366, 4,
     "7:5, 36:0, 66:1, 96:2, 125:3, 154:4, 184:5, 213:0, 242:1, 272:2, 301:3, 331:4, 361:5"},
    {2001, 365, 5,
     "24:0, 54:1, 84:2, 114:3, 143:3, 172:4, 202:5, 231:0, 260:1, 290:2, 319:3, 349:4"},
    {2002, 365, 3,
     "13:5, 43:0, 73:1, 103:2, 132:3, 162:4, 191:5, 221:0, 250:1, 279:2, 309:3, 338:4"},
    {2003, 365, 2,
     "3:5, 32:0, 62:1, 92:2, 121:3, 151:4, 181:5, 210:0, 240:1, 269:2, 298:3, 328:4, 357:5"},
    {2004, 366, 2, "22:0, 51:1, 110:2, 140:3, 170:4, 199:5, 229:0, 258:1, 288:2, 317:3, 347:4"},
    {2005, 365, 0,
     "10:5, 40:0, 69:1, 99:2, 128:3, 158:4, 187:5, 217:0, 247:1, 276:2, 306:3, 336:4, 365:5"},
    {2006, 365, 0, "29:0, 59:1, 88:2, 118:3, 147:4, 177:5, 206:0, 265:1, 295:2, 325:3, 354:4"},
    {2007, 365, 4,
     "19:5, 49:0, 78:1, 107:2, 137:3, 166:4, 195:5, 225:0, 254:1, 284:2, 314:3, 344:4"},
    {2008, 366, 2,
     "8:5, 38:0, 68:1, 97:2, 126:3, 156:4, 185:5, 214:0, 244:1, 273:2, 303:3, 333:4, 362:5"},
    {2009, 365, 4, "26:0, 56:1, 86:2, 115:3, 144:4, 203:5, 232:0, 262:1, 291:2, 321:3, 350:4"},
};

struct Restart {
    int Day, Digit;
};

std::vector<Restart> ParseRestarts(std::string_view text) {
    std::vector<Restart> out;
    const char *p = text.data();
    const char *end = p + text.size();
    while (p < end) {
        Restart r{};
        p = std::from_chars(p, end, r.Day).ptr + 1; // past ':'
        p = std::from_chars(p, end, r.Digit).ptr;
        out.push_back(r);
        while (p < end && (*p == ',' || *p == ' '))
            ++p;
    }
    return out;
}

TEST(Rokuyo, EveryTableIsReproducedByItsRow) {
    for (const Row &row : kRows) {
        SCOPED_TRACE(row.Year);
        const std::string_view table = RokuyoTable(row.Year);
        ASSERT_EQ(table.size(), static_cast<std::size_t>(row.Days));
        const std::vector<Restart> restarts = ParseRestarts(row.Restarts);
        std::size_t next = 0;
        int expected = row.FirstDigit;
        for (int day = 1; day <= row.Days; ++day) {
            if (day > 1)
                expected = (expected + 1) % 6;
            if (next < restarts.size() && restarts[next].Day == day)
                expected = restarts[next++].Digit;
            ASSERT_EQ(table[day - 1], '0' + expected) << "day of year " << day;
        }
        EXPECT_EQ(next, restarts.size());
    }
}

// Independent of the table: each restart is a lunisolar month start, so the
// starting digit rises by one a month, or repeats for a leap month, and months
// are 29 or 30 days long (two of them where a restart was not needed).
TEST(Rokuyo, RestartRowsDescribeLunisolarMonths) {
    for (const Row &row : kRows) {
        SCOPED_TRACE(row.Year);
        const std::vector<Restart> restarts = ParseRestarts(row.Restarts);
        for (std::size_t i = 1; i < restarts.size(); ++i) {
            const int gap = restarts[i].Day - restarts[i - 1].Day;
            const int step = (restarts[i].Digit - restarts[i - 1].Digit + 6) % 6;
            EXPECT_TRUE(step == 1 || step == 0) << restarts[i].Day;
            EXPECT_TRUE((gap >= 29 && gap <= 30) || (gap >= 58 && gap <= 60)) << restarts[i].Day;
        }
    }
}

TEST(Rokuyo, LabelsOfSingleDates) {
    struct Case {
        int Year, Month, Day;
        std::optional<int> Digit;
        std::string_view Name;
    };
    const Case cases[] = {
        {1995, 1, 1, 5, "赤口"}, // the first digit is itself a restart
        {2000, 1, 1, 4, "大安"},          {1990, 1, 27, 0, "先勝"}, // lunisolar new year
        {1990, 1, 26, 4, "大安"},  // the day before it runs on from 1 January
        {1992, 12, 31, 0, "先勝"}, // character 366 of a leap year's table
        {2008, 12, 31, 3, "仏滅"},        {2008, 2, 29, 4, "大安"},
        {2008, 3, 1, 5, "赤口"},          {2009, 12, 31, 1, "友引"},
        {1989, 12, 31, std::nullopt, ""}, {2010, 1, 1, std::nullopt, ""},
        {1995, 2, 29, std::nullopt, ""}, // no such date
        {1995, 13, 1, std::nullopt, ""},  {1995, 4, 0, std::nullopt, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.Year) + "/" + std::to_string(c.Month) + "/" +
                     std::to_string(c.Day));
        EXPECT_EQ(RokuyoDigit(c.Year, c.Month, c.Day), c.Digit);
        EXPECT_EQ(RokuyoName(c.Year, c.Month, c.Day), c.Name);
    }
}

TEST(Rokuyo, FillRokuyoFillsTheMonthAndClearsTheRest) {
    RokuyoLabels labels;
    labels.fill("old");
    FillRokuyo(1995, 5, 31, labels);
    EXPECT_EQ(labels[0], "");
    for (int d = 1; d <= 31; ++d)
        EXPECT_EQ(labels[d], RokuyoName(1995, 5, d)) << d;
    EXPECT_EQ(labels[3], "先勝"); // 3 May 1995: 3 days after the restart on 30 April

    FillRokuyo(2008, 2, 29, labels);
    EXPECT_EQ(labels[29], "大安");
    EXPECT_EQ(labels[30], "");
    EXPECT_EQ(labels[31], "");

    // A day count past the end of December runs off the year: no label, no read past it.
    FillRokuyo(2009, 12, 40, labels);
    EXPECT_EQ(labels[31], "友引");

    for (int year : {1989, 2010}) {
        labels.fill("old");
        FillRokuyo(year, 6, 30, labels);
        for (const std::string &label : labels)
            EXPECT_EQ(label, "");
    }
}

TEST(Rokuyo, FillingAgainLeavesNoLabelOfTheMonthBefore) {
    RokuyoLabels labels;
    FillRokuyo(2000, 1, 31, labels);
    EXPECT_EQ(labels[1], "大安");
    FillRokuyo(2010, 1, 31, labels);
    EXPECT_EQ(labels[1], "");
}

} // namespace
