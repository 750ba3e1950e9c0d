// velmarl --print-pdf as a user runs it, the PDF read back with the poppler
// tools: every day's text in order (pdftotext), the Japanese fonts embedded
// (pdffonts), and the first page's ink where the layout puts it (pdftoppm).
#include <QImage>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include <sys/stat.h>

#include "app/model/date_text.h"
#include "app/model/month_file.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs the real program as a separate process. The month files go to data, the PDF and the
// program's stderr to out, and home serves as the Windows, program and instance directories, so
// the user's own settings stay out of the result. The variables reach the program because a child
// process inherits the environment.
class PrintPdfTest : public ::testing::Test {
protected:
    testsupport::TempDir home, data, out;
    // Built from home.Path(), so these must stay declared after home: members are constructed in
    // the order of declaration.
    testsupport::ScopedEnv windows{"VELMARL_WINDOWS_DIR", home.Path()};
    testsupport::ScopedEnv program{"VELMARL_PROGRAM_DIR", home.Path()};
    testsupport::ScopedEnv instances{"VELMARL_INSTANCE_DIR", home.Path()};

    // Today's holidays and the six-day labels of every year, as the calendars show them.
    void SetUp() override {
        home.Write("VELMAR.INI", "[VELMARL]\r\nPresentHolidays=True\r\nRokuyoAllYears=True\r\n");
    }

    // Days without an entry in the map keep what ResetMonth gave them. The directory is passed
    // with its trailing slash, as SaveMonthFile is handed a prefix for the file name.
    void WriteMonth(int year, int month, const std::map<int, std::string> &days) {
        velmarl::MonthFile m;
        velmarl::ResetMonth(m, year, month, velmarl::DaysOfMonth(year, month));
        for (const auto &[d, text] : days)
            m.DayText[d] = text;
        ASSERT_TRUE(velmarl::SaveMonthFile(m, data.Path() + "/").Ok());
    }

    // Runs velmarl with the arguments (each quoted); its exit status, stderr in err.
    int Velmarl(const std::string &arguments) {
        // The fixed --now makes the footer's printing date predictable: 2027年1月4日. Stderr goes to
        // a file in out, so that directory holds "err" after every run, which the last test counts
        // on.
        const std::string command = std::string("'") + QMX_VELMARL + "' --now '2027/01/04 10:00' " +
                                    arguments + " --data-dir '" + data.Path() + "' 2>'" +
                                    (out / "err") + "'";
        const int status = std::system(command.c_str());
        err = out.Read("err");
        // std::system returns a wait status, not the exit code, so it is decoded first; -1 marks a
        // run that did not exit normally and equals none of the expected codes.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Collects a command's whole standard output in blocks until its end. Gives an empty string
    // when the pipe cannot be opened.
    static std::string Output(const std::string &command) {
        std::string text;
        if (FILE *pipe = ::popen(command.c_str(), "r")) {
            char buffer[4096];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
                text.append(buffer, n);
            ::pclose(pipe);
        }
        return text;
    }

    std::string err;
};

// The lines of a long day: it goes on over a page break.
std::string LongDay() {
    // Each line carries its own number, so one that is lost or out of order at the page break is
    // noticed.
    std::string text;
    for (int i = 1; i <= 80; ++i)
        text += "長い日の " + std::to_string(i) + " 行目\r\n";
    return text;
}

// Holds no space and no line break, which the comparison after the wrapping relies on. The leading
// x's give a short piece that can be found even when the rest is broken over lines.
const std::string kWide = std::string(12, 'x') +
                          "とても長い一行は紙の幅で折り返されて次の行に続き、"
                          "それでも一文字も欠けずに印刷される。"
                          "もう一度、とても長い一行は紙の幅で折り返される。";

TEST_F(PrintPdfTest, EveryDaysTextInOrderInTheJapaneseFontsEmbedded) {
    // Covers a day of two lines, a line wider than the paper, a day longer than a page, and a last
    // day whose text has no line end. Day 2 has no text, yet its date is still expected.
    WriteMonth(1995, 5,
               {{1, "一日目\r\n二行目\r\n"}, {3, kWide + "\r\n"}, {10, LongDay()}, {31, "晦日"}});
    WriteMonth(1995, 6, {{1, "六月の始まり\r\n"}});
    const std::string pdf = out / "diary.pdf";
    ASSERT_EQ(Velmarl("--print-pdf '" + pdf + "' --from 1995/05 --to 1995/06"), 0) << err;
    const std::string text = Output("pdftotext -layout '" + pdf + "' -");
    // Each in turn, after the one before: headers, dates, lines, footers.
    std::vector<std::string> expected = {"1995年5月",   "5月1日 (月)", "一日目",     "二行目",
                                         "5月2日 (火)", "5月3日 (水)", "憲法記念日", "先勝",
                                         "xxxx",        "5月4日 (木)", "国民の休日"};
    for (int i = 1; i <= 80; ++i)
        expected.push_back("長い日の " + std::to_string(i) + " 行目");
    for (const char *s : {"5月11日 (木)", "5月31日 (水)", "晦日", "1995年6月", "6月1日 (木)",
                          "六月の始まり", "6月30日 (金)", "印刷日: 2027年1月4日"})
        expected.push_back(s);
    // Moves past each hit, so the next string must come later in the text; other text may stand
    // between. The first miss stops the test, since every later position would be meaningless.
    std::size_t at = 0;
    for (const std::string &s : expected) {
        const std::size_t found = text.find(s, at);
        ASSERT_NE(found, std::string::npos) << "missing after position " << at << ": " << s << "\n"
                                            << text;
        at = found + s.size();
    }
    // The long line is wrapped at the paper's width and loses nothing.
    std::string joined;
    // Takes out the breaks and spaces that the wrapping and -layout put in. Going byte by byte
    // does no harm to the Japanese: no byte of a multi-byte UTF-8 character equals a space or a
    // line feed.
    for (char c : text)
        if (c != '\n' && c != ' ')
            joined += c;
    EXPECT_NE(joined.find(kWide), std::string::npos) << text;
    // The counterpart of the check above: found whole in the untouched text, the line would have
    // run on without a break.
    EXPECT_EQ(text.find(kWide), std::string::npos) << "not wrapped";
    // The long day goes on over a page break: a footer stands between its lines.
    const std::size_t first = text.find("長い日の 1 行目"), last = text.find("長い日の 80 行目");
    // The footer writes the page as "number / count", so its slash between the first and the last
    // line proves a page ended there.
    EXPECT_NE(text.substr(first, last - first).find(" / "), std::string::npos);
    // June starts a page of its own.
    const std::string pages = Output("pdfinfo '" + pdf + "' | sed -n 's/^Pages: *//p'");
    const int count = std::stoi(pages);
    // At least two pages for May, whose long day crosses a break, and one for June.
    EXPECT_GE(count, 3);
    // The last page's footer, for example "3 / 3" with three pages, shows that the total was known
    // when the pages were numbered.
    EXPECT_NE(text.find(std::to_string(count) + " / " + std::to_string(count)), std::string::npos);
    const std::size_t june = text.find("1995年6月");
    // pdftotext ends each page with a form feed, so the nearest one before June's heading marks
    // where its page begins. Only blanks may stand between the two.
    const std::size_t pageStart = text.rfind('\f', june);
    ASSERT_NE(pageStart, std::string::npos);
    EXPECT_EQ(text.substr(pageStart + 1, june - pageStart - 1).find_first_not_of(" \n"),
              std::string::npos);
    EXPECT_EQ(text.find("1995年6月", june + 1), std::string::npos) << "June's heading twice";

    const std::string fonts = Output("pdffonts '" + pdf + "'");
    for (const char *family : {"IPAMincho", "IPAGothic"}) {
        // The name must stand at the very start of a line in the font table. The flag starts as
        // false, so a family missing from the table fails as well.
        std::istringstream lines(fonts);
        std::string line;
        bool embedded = false;
        while (std::getline(lines, line))
            if (line.rfind(family, 0) == 0)
                embedded = line.find(" yes ") != std::string::npos;
        EXPECT_TRUE(embedded) << family << "\n" << fonts;
    }
}

// The same month is printed on both papers, so the smaller page alone accounts for the difference
// in the number of pages.
TEST_F(PrintPdfTest, B5PaperTakesMorePagesThanA4) {
    std::string lines;
    for (int i = 1; i <= 300; ++i)
        lines += std::to_string(i) + " 行目\r\n";
    WriteMonth(1995, 5, {{3, lines}});
    // Uses EXPECT because ASSERT returns without a value, which a function returning int cannot
    // do. The paper's name is also the file's name, so b5.pdf is still there for the size check.
    const auto pagesOf = [this](const std::string &paper) {
        const std::string pdf = out / (paper + ".pdf");
        EXPECT_EQ(Velmarl("--print-pdf '" + pdf + "' --from 1995/05 --paper " + paper), 0) << err;
        return std::stoi(Output("pdfinfo '" + pdf + "' | sed -n 's/^Pages: *//p'"));
    };
    const int a4 = pagesOf("a4"), b5 = pagesOf("b5");
    // Makes sure the text really overflows A4; with one page each, the comparison would tell
    // nothing.
    EXPECT_GE(a4, 2);
    EXPECT_GT(b5, a4);
    const std::string size =
        Output("pdfinfo '" + (out / "b5.pdf") + "' | sed -n 's/^Page size: *//p'");
    // In points, 72 to the inch of 25.4 mm: 182 mm is 515.9 and 257 mm is 728.5, shown as 516 and
    // 729. Only these nine characters are compared, leaving out whatever follows.
    EXPECT_EQ(size.substr(0, 9), "516 x 729") << size; // 182 x 257 mm
}

// The first page at 12 dots an inch, each character a block of 3 x 3 dots:
// '#' where anything is drawn. The margins stay blank, the month's heading
// stands above the days, each day's text indented under its date, and the
// footer's printing date at the bottom left (the page number, right, is too
// light to count at this size; pdftotext finds it).
TEST_F(PrintPdfTest, TheFirstPageAsTheLayoutPutsIt) {
    std::map<int, std::string> days;
    // Odd days have a text and even days none, so written and empty days alternate down the page
    // and a slip in the spacing shows.
    for (int d = 1; d <= 31; ++d)
        days[d] = d % 2 == 1 ? "奇数の日の日記は少し長めに書いておく\r\n" : "";
    WriteMonth(1995, 5, days);
    const std::string pdf = out / "page.pdf";
    ASSERT_EQ(Velmarl("--print-pdf '" + pdf + "' --from 1995/05"), 0) << err;
    // With -singlefile no page number is added to the name, and -gray makes it a PGM, hence
    // page.pgm.
    ASSERT_EQ(std::system(("pdftoppm -r 12 -gray -f 1 -l 1 -singlefile '" + pdf + "' '" +
                           (out / "page") + "'")
                              .c_str()),
              0);
    const QImage page(QString::fromStdString(out / "page.pgm"));
    ASSERT_FALSE(page.isNull());
    std::vector<std::string> rows;
    // Only whole blocks are read; one or two dots left over at the right or bottom edge are
    // dropped. 33 blocks of 3 dots are 99 dots, or 8.25 inches, the width of A4.
    for (int y = 0; y + 3 <= page.height(); y += 3) {
        std::string row;
        for (int x = 0; x + 3 <= page.width(); x += 3) {
            // One dot darker than 230 of 255 marks the whole block; paler traces of smoothing
            // count as blank paper.
            bool ink = false;
            for (int dy = 0; dy < 3; ++dy)
                for (int dx = 0; dx < 3; ++dx)
                    ink = ink || qGray(page.pixel(x + dx, y + dy)) < 230;
            row += ink ? '#' : '.';
        }
        rows.push_back(row);
    }
    // One string for each row of blocks from the top. A change of margins, fonts, line height or
    // indentation moves this picture, and it then has to be drawn anew.
    const std::vector<std::string> expected = {
        // clang-format off
        ".................................",
        ".................................",
        "..#####..........................",
        "..######.........................",
        "...###########...................",
        "..######.........................",
        "..###########....................",
        "..############...................",
        "..#########......................",
        "..############...................",
        "..######.........................",
        "..######.#.##....................",
        "..############...................",
        "..######.........................",
        "..############...................",
        "..######.........................",
        "..######.........................",
        "..############...................",
        "..######.........................",
        "..############...................",
        "..######.........................",
        "..######.........................",
        "...###########...................",
        "..######.........................",
        "..######.#.##....................",
        "..############...................",
        "..######.........................",
        "...###########...................",
        "..######.........................",
        "..######.#.##....................",
        "..############...................",
        "..######.........................",
        "...###########...................",
        "..######.........................",
        "..######.#.##....................",
        "..############...................",
        "..######.........................",
        "..############...................",
        "..######.........................",
        "..######.#.##....................",
        "..############...................",
        "..######.........................",
        "..############...................",
        ".................................",
        "...####..........................",
        ".................................",
        ".................................",
        // clang-format on
    };
    // Printed on failure as a picture in the same form as the expected rows, so the two can be
    // laid side by side.
    std::string shown;
    for (const std::string &row : rows)
        shown += row + "\n";
    EXPECT_EQ(rows, expected) << shown;
}

TEST_F(PrintPdfTest, UsageErrorsAndAMonthThatCannotBeReadWriteNothing) {
    WriteMonth(1995, 5, {{3, "晴れ\r\n"}});
    const std::string pdf = out / "x.pdf";
    struct Case {
        const char *name;
        std::string arguments;
        // 2 is expected for wrong arguments and for a month that cannot be read, 1 when the PDF
        // itself cannot be written. The "no file" case ends in --print-pdf, so what follows it on
        // the command line is the --data-dir added by Velmarl().
        int status;
        const char *told;
    } cases[] = {
        {"paper", "--print-pdf '" + pdf + "' --paper a3", 2, "a4 か b5"},
        {"month", "--print-pdf '" + pdf + "' --from 1995/13", 2, "月"},
        {"backwards", "--print-pdf '" + pdf + "' --from 1995/06 --to 1995/05", 2, "より前"},
        {"no file", "--print-pdf", 2, "velmarl --print-pdf"},
        {"unwritable", "--print-pdf '" + (out / "none") + "/x.pdf' --from 1995/05", 1,
         "書き込めませんでした"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Velmarl(c.arguments), c.status);
        EXPECT_NE(err.find(c.told), std::string::npos) << err;
    }
    // A FIFO in place of June's file is there but is no readable month. July has no file at all,
    // yet it is June that must be named.
    ASSERT_EQ(::mkfifo((data / "NI199506.VLM").c_str(), 0600), 0);
    EXPECT_EQ(Velmarl("--print-pdf '" + pdf + "' --from 1995/05 --to 1995/07"), 2);
    EXPECT_NE(err.find("NI199506.VLM"), std::string::npos) << err;
    // Checked once after all runs: only the redirected stderr is there, so neither a refused run
    // nor the one that stopped at June, after a readable May, left a PDF behind.
    EXPECT_EQ(out.Names(), std::vector<std::string>{"err"});
}

} // namespace
