// Loading and saving a month whose days hold 2 KB of Japanese text each, beside
// iconv alone converting the same bytes CP932 -> UTF-8 and back.
#include <benchmark/benchmark.h>

#include <iconv.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/model/month_file.h"
#include "app/model/program_state.h"
#include "platform/system/cp932.h"
#include "platform/system/files.h"

namespace {

constexpr int kYear = 1995, kMonth = 5, kDays = 31;
constexpr std::size_t kDayBytes = 2048;

// The month file's bytes: each day about 2 KB of CP932 text in lines of 40 characters.
std::string MonthBytes() {
    const std::string sample = "今日は朝から雨が降っていたので、図書館で日記の続きを書いた。"
                               "午後には晴れて、駅前の喫茶店でコーヒーを飲みながら友人と話した。";
    const std::string sampleCp932 = platform::Utf8ToCp932(sample).Bytes;
    velmarl::MonthFile model;
    velmarl::ResetMonth(model, kYear, kMonth, kDays);
    for (int d = 1; d <= kDays; ++d) {
        std::string day;
        std::size_t i = 0;
        while (day.size() < kDayBytes) {
            std::string line;
            for (int c = 0; c < 40; ++c, i = (i + 2) % sampleCp932.size())
                line += sampleCp932.substr(i, 2);
            day += line + "\r\n";
        }
        model.DayText[d] = platform::Cp932ToUtf8(day);
    }
    return velmarl::MonthFileBytes(model);
}

const std::string &Bytes() {
    static const std::string bytes = MonthBytes();
    return bytes;
}

std::string Convert(iconv_t cd, const std::string &in, std::size_t outSize) {
    std::string out(outSize, '\0');
    char *src = const_cast<char *>(in.data());
    std::size_t inLeft = in.size();
    char *dst = out.data();
    std::size_t outLeft = out.size();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    iconv(cd, &src, &inLeft, &dst, &outLeft);
    out.resize(out.size() - outLeft);
    return out;
}

// The floor: iconv over the whole file, there and back.
void BM_IconvAlone(benchmark::State &state) {
    iconv_t toUtf8 = iconv_open("UTF-8", "CP932");
    iconv_t toCp932 = iconv_open("CP932", "UTF-8");
    for (auto _ : state) {
        const std::string text = Convert(toUtf8, Bytes(), Bytes().size() * 3);
        const std::string back = Convert(toCp932, text, text.size());
        benchmark::DoNotOptimize(back.data());
    }
    iconv_close(toUtf8);
    iconv_close(toCp932);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Bytes().size()));
}
BENCHMARK(BM_IconvAlone);

// Reading the month into days and writing it again with every day edited, so
// that every day is encoded (days not edited are copied as read, which is cheaper).
void BM_MonthParseAndWriteAllEdited(benchmark::State &state) {
    velmarl::MonthFile model;
    for (auto _ : state) {
        velmarl::ResetMonth(model, kYear, kMonth, kDays);
        velmarl::ParseMonthFile(model, Bytes());
        for (int d = 1; d <= kDays; ++d)
            model.ReadText[d] = "edited"; // no day equals what was read
        const std::string out = velmarl::MonthFileBytes(model);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Bytes().size()));
}
BENCHMARK(BM_MonthParseAndWriteAllEdited);

// The same with nothing edited.
void BM_MonthParseAndWriteUnedited(benchmark::State &state) {
    velmarl::MonthFile model;
    for (auto _ : state) {
        velmarl::ResetMonth(model, kYear, kMonth, kDays);
        velmarl::ParseMonthFile(model, Bytes());
        const std::string out = velmarl::MonthFileBytes(model);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Bytes().size()));
}
BENCHMARK(BM_MonthParseAndWriteUnedited);

class MonthOnDisk : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State &) override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "qmx-bench-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
        dataPath_ = dir_ + "/";
        if (!platform::ReplaceFileAtomically(dataPath_ + velmarl::MonthFileName(kYear, kMonth),
                                             Bytes())) {
            std::fprintf(stderr, "bench_month_file: cannot write the month file in %s\n",
                         dir_.c_str());
            std::exit(1);
        }
    }
    void TearDown(const benchmark::State &) override { std::filesystem::remove_all(dir_); }

protected:
    std::string dir_, dataPath_;
};

// LoadMonthFile from the file: lookup, read, decode.
BENCHMARK_F(MonthOnDisk, Load)(benchmark::State &state) {
    velmarl::MonthFile model;
    for (auto _ : state)
        benchmark::DoNotOptimize(velmarl::LoadMonthFile(model, dataPath_, kYear, kMonth).Ok());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Bytes().size()));
}

// SaveMonthFile with every day edited: encode, temporary file, flush to disk, rename.
BENCHMARK_F(MonthOnDisk, SaveAllEdited)(benchmark::State &state) {
    velmarl::MonthFile model;
    if (!velmarl::LoadMonthFile(model, dataPath_, kYear, kMonth).Ok())
        state.SkipWithError("the month file was not read");
    for (int d = 1; d <= kDays; ++d)
        model.ReadText[d] = "edited";
    for (auto _ : state)
        benchmark::DoNotOptimize(velmarl::SaveMonthFile(model, dataPath_).Ok());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Bytes().size()));
}

} // namespace

BENCHMARK_MAIN();
