// The benchmark's peer of velmarl --print-pdf: a plain Qt program that lays
// out a UTF-8 text with QTextDocument and prints it to a PDF QPrinter.
//   plain_print_pdf TEXT_FILE PDF_FILE
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPrinter>
#include <QTextDocument>

int main(int argc, char **argv) {
    if (argc != 3)
        return 2;
    QGuiApplication application(argc, argv);
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly))
        return 1;
    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("IPAMincho"), 10));
    document.setPlainText(QString::fromUtf8(in.readAll()));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromLocal8Bit(argv[2]));
    printer.setPageSize(QPageSize(QPageSize::A4));
    document.print(&printer);
    return 0;
}
