// Printing and PDF files for programs that hold no Qt: the program hands over
// what each page shows as plain texts (months, days, their lines), and this
// layer lays them out on the paper chosen (text wrapped at the page's width,
// a day going on over a page break, a month starting a page, the page number
// and a text of the program's in every footer) in the installed Japanese fonts,
// embedded in the PDF.
//
// The functions over Qt live in modules of their own, loaded on the first
// call (print_loader.cpp), so that a start of the program loads none of them:
// libvelmarl_pdf.so writes PDF files over Qt Gui alone, libvelmarl_print.so
// holds the dialogs over Qt Widgets and Print Support. Tests link them directly.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform::print {

enum class Paper { A4, B5, A4Landscape }; // B5 as Japanese paper has it (JIS, 182 x 257 mm)

struct PrintedDay {
    std::string Date;     // "5月3日 (水)"
    std::string Notes;    // beside the date: "憲法記念日　先勝"; may be empty
    bool Holiday = false; // a Sunday or holiday: the date in the calendars' holiday colour
    std::string Text;     // UTF-8, lines split by '\n', no last line end; "" for no text
};

struct PrintedMonth {
    std::string Heading; // "1995年5月"
    std::vector<PrintedDay> Days;
};

struct PrintDocument {
    std::string Title; // the PDF's title and the print job's name
    std::vector<PrintedMonth> Months;
    std::string Footer; // left in every footer (the printing date); the page number is right
    Paper PaperSize = Paper::A4;
};

// Lays the document out and writes it as a PDF file (through a temporary file
// renamed over it). "" when written, else why, in Japanese (a module that
// cannot be loaded too).
std::string WritePdf(const PrintDocument &document, const std::string &file);

// What the diary's print dialog lets the user choose.
struct PrintChoice {
    int FromYear = 0, FromMonth = 0, ToYear = 0, ToMonth = 0;
    Paper PaperSize = Paper::A4;
    bool EmptyDays = true; // days without text take one line; false leaves them out
};

struct PrintRequest {
    PrintChoice Initial; // the shown month, as a range of one
    int ShownYear = 0, ShownMonth = 0;
    // The document of a choice; problem set (Japanese) when it cannot be made.
    std::function<PrintDocument(const PrintChoice &, std::string &problem)> Make;
};

// The diary's print dialog (range, paper, days without text), then the
// toolkit's print dialog (a printer or a PDF file) or its print preview. ""
// when printed or cancelled, else why nothing was printed (Japanese; a module
// that cannot be loaded too).
std::string RunPrintDialog(const PrintRequest &request);

} // namespace platform::print
