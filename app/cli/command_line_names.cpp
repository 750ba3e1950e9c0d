/*
 * Holds the one table of modes that the command line is read against and the lookup of an option a
 * mode was given. A row's name, value flag and options decide what the reader accepts, and its Id
 * decides what runs. A mode with an empty option list, such as --help, makes the reader refuse any
 * further option beside it.
 */
#include "app/cli/command_line_names.h"

namespace velmarl {

const std::vector<CommandLineMode> &CommandLineModes() {
    // Built on the first call and kept until the program ends. Callers hold pointers to its rows,
    // as CommandLine::Mode does, so the vector must stay const and be returned by reference.
    static const std::vector<CommandLineMode> modes = {
        {ModeId::PrintMonth,
         "--print-month",
         true,
         {kDataDirOption},
         "velmarl --print-month 年/月 [--data-dir フォルダー]  その月の日記を一覧表示します"},
        {ModeId::PrintPdf,
         "--print-pdf",
         true,
         {kFromOption, kToOption, kPaperOption, kDataDirOption},
         "velmarl --print-pdf ファイル [--from 年/月] [--to 年/月] [--paper a4|b5] [--data-dir "
         "フォルダー]\n"
         "                                                     日記を印刷する形で PDF "
         "に書き出します"},
        {ModeId::Search,
         "--search",
         true,
         {kDataDirOption},
         "velmarl --search 文字列 [--data-dir フォルダー]       "
         "日記全体から文字列を含む行を探します"},
        {ModeId::ExportIcs,
         "--export-ics",
         true,
         {kDataDirOption},
         "velmarl --export-ics ファイル [--data-dir フォルダー]  日記を iCalendar "
         "ファイルに書き出します"},
        {ModeId::ExportText,
         "--export-text",
         true,
         {kDataDirOption},
         "velmarl --export-text ファイル [--data-dir フォルダー] 日記を UTF-8 "
         "のテキストに書き出します"},
        {ModeId::ImportIcs,
         "--import-ics",
         true,
         {kDataDirOption},
         "velmarl --import-ics ファイル [--data-dir フォルダー]  iCalendar "
         "ファイルの日記を取り込みます"},
        {ModeId::Sync,
         "--sync",
         false,
         {kDataDirOption},
         "velmarl --sync [--data-dir フォルダー]               日記をカレンダーのサーバーと"
         "同期します"},
        {ModeId::Help,
         "--help",
         false,
         {},
         "velmarl --help                                     この使い方を表示します"},
        {ModeId::Version,
         "--version",
         false,
         {},
         "velmarl --version                                  版を表示します"},
    };
    return modes;
}

const std::string *ModeArguments::Option(std::string_view name) const {
    // The map's std::less<> lets find take a string_view without building a string. The pointer
    // leads into Options and lasts only as long as that entry.
    const auto found = Options.find(name);
    return found == Options.end() ? nullptr : &found->second;
}

} // namespace velmarl
