// The yardstick of the search window's memory: a plain Qt Widgets program with
// a text box and a list that, a pause after typing, searches every month file
// of a data directory (read through iconv) for the box's text, ignoring case.
// Like the diary's search window it counts every hit and shows the first
// 16,000, each as its date and line.
//   plain_search_window DATA_DIR WIDTH HEIGHT
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdlib>
#include <string>

#include "tests/bench/plain_cp932.h"

namespace {

constexpr int kMaxRows = 16000;
constexpr int kPauseMs = 300; // as the diary's search window waits after typing

class PlainSearch : public QWidget {
public:
    explicit PlainSearch(QString dataDir) : dataDir_(std::move(dataDir)) {
        auto *column = new QVBoxLayout(this);
        box_ = new QLineEdit(this);
        count_ = new QLabel(this);
        list_ = new QListWidget(this);
        list_->setUniformItemSizes(true);
        column->addWidget(box_);
        column->addWidget(count_);
        column->addWidget(list_);
        pause_.setSingleShot(true);
        pause_.setInterval(kPauseMs);
        connect(box_, &QLineEdit::textChanged, &pause_, qOverload<>(&QTimer::start));
        connect(&pause_, &QTimer::timeout, this, [this] { Search(box_->text()); });
    }

private:
    void Search(const QString &text) {
        list_->clear();
        count_->clear();
        if (text.isEmpty())
            return;
        long found = 0;
        const QStringList names = QDir(dataDir_).entryList({QStringLiteral("NI*.VLM")}, QDir::Files,
                                                           QDir::Name); // date order
        for (const QString &name : names) {
            QFile file(dataDir_ + QLatin1Char('/') + name);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString all = QString::fromStdString(bench::FromCp932(file.readAll()));
            QString date;
            for (QStringView line : QStringView(all).split(QStringLiteral("\r\n"))) {
                if (line.size() >= 12 && line[0] == QLatin1Char('<') &&
                    line[11] == QLatin1Char('>')) {
                    date = line.mid(1, 10).toString();
                    continue;
                }
                if (date.isEmpty() || !line.contains(text, Qt::CaseInsensitive))
                    continue;
                if (++found <= kMaxRows)
                    list_->addItem(date + QStringLiteral("  ") + line.toString());
            }
        }
        count_->setText(QStringLiteral("%1 件見つかりました").arg(found));
        if (list_->count() > 0)
            list_->setCurrentRow(0);
    }

    QString dataDir_;
    QLineEdit *box_ = nullptr;
    QLabel *count_ = nullptr;
    QListWidget *list_ = nullptr;
    QTimer pause_;
};

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    if (argc != 4)
        return 2;
    PlainSearch window(QString::fromLocal8Bit(argv[1]));
    window.setWindowTitle(QStringLiteral("plain search"));
    window.resize(std::atoi(argv[2]), std::atoi(argv[3]));
    window.show();
    return QApplication::exec();
}
