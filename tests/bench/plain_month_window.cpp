// The yardstick of the latency benchmark: a plain Qt Widgets program with the
// diary's window (three month calendars and a to-do box on the left, a date box
// and a 31 x 2 day grid on the right) that reads the same month files through
// iconv. Ctrl+F shows the next month, Ctrl+A the previous one; the grid moves
// its own cursor. With QMX_EXIT_AFTER_FIRST_PAINT set it ends after its first
// paint, as the start-up benchmark's programs do.
//   plain_month_window DATA_DIR WIDTH HEIGHT YEAR MONTH DAY
#include <QApplication>
#include <QCalendarWidget>
#include <QDate>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <array>
#include <cstdlib>
#include <string>

#include "tests/bench/exit_after_first_paint.h"
#include "tests/bench/plain_cp932.h"

namespace {

// The longest month sets the row count. Shorter months keep all 31 rows and blank the tail.
constexpr int kRows = 31;
// Sunday comes first, since LoadMonth indexes by Qt's dayOfWeek() % 7: Monday is 1, and Sunday's 7
// becomes 0.
constexpr const char *kWeekdays[] = {"日", "月", "火", "水", "木", "金", "土"};

// day_ is the state everything else follows. MoveMonth changes it and has LoadMonth refill
// calendars and grid; a cursor move in the grid comes back through OnRowChanged, which stores the
// new day and refreshes the date box and middle calendar.
class PlainWindow : public QWidget {
public:
    PlainWindow(QString dataDir, QDate day) : dataDir_(std::move(dataDir)), day_(day) {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto *left = new QVBoxLayout;
        for (QCalendarWidget *&c : calendars_) {
            c = new QCalendarWidget(this);
            c->setNavigationBarVisible(true);
            c->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
            left->addWidget(c);
        }
        todo_ = new QPlainTextEdit(this);
        todo_->setPlainText(QStringLiteral("買い物\n牛乳\n"));
        left->addWidget(todo_);
        row->addLayout(left, 24);
        auto *right = new QVBoxLayout;
        date_ = new QLineEdit(this);
        date_->setReadOnly(true);
        right->addWidget(date_);
        grid_ = new QTableWidget(kRows, 2, this);
        grid_->horizontalHeader()->hide();
        grid_->verticalHeader()->hide();
        grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid_->setWordWrap(true);
        grid_->horizontalHeader()->setStretchLastSection(true);
        grid_->setColumnWidth(0, 110);
        // Every cell gets its item here, once; LoadMonth calls item()->setText() without a null
        // check.
        for (int r = 0; r < kRows; ++r) {
            grid_->setRowHeight(r, 4 * fontMetrics().height() + 1);
            for (int c = 0; c < 2; ++c)
                grid_->setItem(r, c, new QTableWidgetItem);
        }
        right->addWidget(grid_);
        row->addLayout(right, 76);
        connect(grid_, &QTableWidget::currentCellChanged, this,
                [this](int r, int, int, int) { OnRowChanged(r); });
        auto *next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
        connect(next, &QShortcut::activated, this, [this] { MoveMonth(1); });
        auto *previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_A), this);
        connect(previous, &QShortcut::activated, this, [this] { MoveMonth(-1); });
        // Must stay last: it uses the calendars, the date box and the grid items made above.
        LoadMonth();
    }

    void FocusGrid() { grid_->setFocus(); }

private:
    void MoveMonth(int step) {
        // Steps from the 1st, then cuts the day to the new month's length: 31 January forward
        // gives 28 February in a common year. The cut day is kept, so the next step gives 28
        // March.
        const QDate first = QDate(day_.year(), day_.month(), 1).addMonths(step);
        day_ = QDate(first.year(), first.month(), std::min(day_.day(), first.daysInMonth()));
        LoadMonth();
    }

    void LoadMonth() {
        // setCurrentCell below emits currentCellChanged synchronously; the flag makes OnRowChanged
        // ignore it until the month is filled.
        loading_ = true;
        const int days = day_.daysInMonth();
        for (int i = 0; i < 3; ++i) {
            const QDate shown = day_.addMonths(i - 1);
            calendars_[i]->setCurrentPage(shown.year(), shown.month());
            calendars_[i]->setSelectedDate(i == 1 ? day_ : shown);
        }
        // Indexed by day number, so slot 0 stays empty.
        std::array<std::string, kRows + 1> text;
        // March 2026 gives NI202603.VLM. If the file can't be opened, the texts stay empty and the
        // grid shows dates alone.
        QFile file(QStringLiteral("%1/NI%2%3.VLM")
                       .arg(dataDir_)
                       .arg(day_.year(), 4, 10, QLatin1Char('0'))
                       .arg(day_.month(), 2, 10, QLatin1Char('0')));
        if (file.open(QIODevice::ReadOnly)) {
            const std::string all = bench::FromCp932(file.readAll());
            int current = 1;
            std::size_t at = 0;
            while (at < all.size()) {
                std::size_t end = all.find("\r\n", at);
                // A last line without CRLF runs to the end of the text; at then passes the size
                // and ends the loop.
                if (end == std::string::npos)
                    end = all.size();
                const std::string line = all.substr(at, end - at);
                at = end + 2;
                // In a header such as <1995/01/17> the day is at offsets 9 and 10. The clamp keeps
                // the index valid, with non-numeric text landing on day 1. A repeated header
                // discards that day's earlier text; year and month are not compared.
                if (line.size() >= 12 && line[0] == '<' && line[11] == '>') {
                    current = std::clamp(std::atoi(line.substr(9, 2).c_str()), 1, kRows);
                    text[static_cast<std::size_t>(current)].clear();
                } else {
                    text[static_cast<std::size_t>(current)] += line + "\r\n";
                }
            }
        }
        for (int r = 0; r < kRows; ++r) {
            const int d = r + 1;
            if (d <= days) {
                const QDate date(day_.year(), day_.month(), d);
                grid_->item(r, 0)->setText(
                    QStringLiteral("%1/%2(%3)\n 大安")
                        .arg(day_.month(), 2, 10, QLatin1Char('0'))
                        .arg(d, 2, 10, QLatin1Char('0'))
                        .arg(QString::fromUtf8(kWeekdays[date.dayOfWeek() % 7])));
                // The limit of 256 counts UTF-16 units, not CP932 bytes.
                grid_->item(r, 1)->setText(
                    QString::fromStdString(text[static_cast<std::size_t>(d)]).left(256));
            } else {
                // Clears what a longer month left in these rows.
                grid_->item(r, 0)->setText(QString());
                grid_->item(r, 1)->setText(QString());
            }
        }
        grid_->setCurrentCell(day_.day() - 1, 1);
        loading_ = false;
        // Called directly because the signal was ignored above, and none comes at all when the
        // cell is unchanged.
        OnRowChanged(day_.day() - 1);
    }

    void OnRowChanged(int row) {
        if (loading_ || row < 0)
            return;
        // A blank row past the month's end selects its last day: the 31st row in April gives the
        // 30th.
        day_ = QDate(day_.year(), day_.month(), std::min(row + 1, day_.daysInMonth()));
        date_->setText(day_.toString(QStringLiteral("yyyy年M月d日")) + QStringLiteral("  10:00"));
        calendars_[1]->setSelectedDate(day_);
    }

    QString dataDir_;
    QDate day_;
    bool loading_ = false;
    std::array<QCalendarWidget *, 3> calendars_{};
    QPlainTextEdit *todo_ = nullptr;
    QLineEdit *date_ = nullptr;
    QTableWidget *grid_ = nullptr;
};

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    // Counted after QApplication has removed Qt's own options from argc and argv.
    if (argc != 7)
        return 2;
    bench::ExitAfterFirstPaintWhenAsked(app);
    PlainWindow window(QString::fromLocal8Bit(argv[1]),
                       QDate(std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6])));
    window.setWindowTitle(QStringLiteral("plain"));
    window.resize(std::atoi(argv[2]), std::atoi(argv[3]));
    window.show();
    window.FocusGrid();
    return QApplication::exec();
}
