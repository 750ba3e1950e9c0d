// control-host's interactive window: the control, a child window of a frame of
// our window layer, beside a list of its properties (editable through the
// host's check) and a log of every event it raises.
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/windows/window_image.h"
#include "platform/windows/windows.h"
#include "tools/control_host.h"
#include "tools/control_host_design.h"

namespace controlhost {
namespace {

// Hosts one control in a frame window and keeps a property list beside it in step with it. The
// frame procedure and the event listener are plain callbacks, so they reach the frame, control and
// panel through one shared container. An event goes from the control to the log and then queues a
// reading of the values; an edit in the list goes to the control and is read back at once. The
// control must exist before the panel, and at the end the panel pointer is cleared before the
// control and then its library go.
constexpr const char *kFrameClass = "ControlHostFrame";
constexpr int kMargin = 8;
constexpr int kPanelWidth = 420;

class PropertyPanel : public QWidget {
public:
    // designModule: the control library's module when the host designs, else null.
    PropertyPanel(QWidget *parent, ControlHandle control, HINSTANCE designModule)
        : QWidget(parent), control_(control) {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new QLabel(QStringLiteral("プロパティ"), this));
        table_ = new QTableWidget(this);
        table_->setColumnCount(2);
        table_->setHorizontalHeaderLabels({QStringLiteral("名前"), QStringLiteral("値")});
        table_->horizontalHeader()->setStretchLastSection(true);
        table_->verticalHeader()->setVisible(false);
        table_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
        table_->setSelectionMode(QAbstractItemView::SingleSelection);
        layout->addWidget(table_, 3);
        layout->addWidget(new QLabel(QStringLiteral("イベント"), this));
        log_ = new QPlainTextEdit(this);
        log_->setReadOnly(true);
        // Beyond 5000 lines the oldest are dropped, so a control that raises events constantly
        // cannot grow the log without limit.
        log_->setMaximumBlockCount(5000);
        layout->addWidget(log_, 2);
        auto *clear = new QPushButton(QStringLiteral("ログを消去"), this);
        layout->addWidget(clear);
        connect(clear, &QPushButton::clicked, log_, &QPlainTextEdit::clear);
        // Connected before the rows exist, so filling the table fires this signal too; refreshing_
        // marks those changes as not the user's.
        connect(table_, &QTableWidget::itemChanged, this, &PropertyPanel::OnValueEdited);
        if (designModule != nullptr) {
            refreshing_ = true;
            SetUpDesignPanel(layout, table_, control_, designModule,
                             [this](const std::string &line) {
                                 log_->appendPlainText(QString::fromStdString(line));
                                 ScheduleRefresh();
                             });
            refreshing_ = false;
        } else {
            BuildRows();
        }
        // Paging and selection steps change values without an event.
        auto *poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, &PropertyPanel::Refresh);
        // The timer is a child of the panel and stops with it.
        poll->start(1000);
    }

    // The event is logged at once, but the values are read later, because the control is still in
    // the middle of raising it.
    void OnEvent(int event, std::span<const int16_t> arguments) {
        log_->appendPlainText(QString::fromStdString(EventLine(control_, event, arguments)));
        ScheduleRefresh();
    }

    // Values change behind the list (input, paging): read them again once the
    // control has finished the message at hand.
    void ScheduleRefresh() {
        // Requests made before the queued reading runs collapse into it: ten events in one message
        // cost one Refresh.
        if (refreshQueued_)
            return;
        refreshQueued_ = true;
        // With the panel as context object, Qt drops the call if the panel is destroyed first.
        QTimer::singleShot(0, this, [this] {
            // Cleared before reading, so a request that arrives during Refresh queues another pass
            // instead of being lost.
            refreshQueued_ = false;
            Refresh();
        });
    }

    void Refresh() {
        // The timers are not tied to the control's life, so a tick may find the handle no longer
        // valid.
        if (!platform::IsControl(control_))
            return;
        // setText emits itemChanged synchronously; without the flag each value read would be
        // assigned straight back to the control.
        refreshing_ = true;
        for (int row = 0; row < table_->rowCount(); ++row) {
            // Every row needs an item in both columns, the first carrying the property index,
            // since both are dereferenced here.
            const int index = table_->item(row, 0)->data(Qt::UserRole).toInt();
            platform::HostError unreadable;
            const std::string value = ReadPropertyText(control_, index, &unreadable);
            // A property that cannot be read shows its error number in parentheses, such as (5),
            // in place of a value.
            table_->item(row, 1)->setText(unreadable ? QStringLiteral("(%1)").arg(unreadable.Number)
                                                     : QString::fromStdString(value));
        }
        refreshing_ = false;
    }

private:
    void BuildRows() {
        const ControlTypeRecord *type = platform::TypeOfControl(control_);
        const auto properties = platform::PropertyTable(type);
        refreshing_ = true;
        for (std::size_t i = 0; i < properties.size(); ++i) {
            const std::string name = PropertyName(type, static_cast<int>(i));
            // Nameless properties get no row, so row and index can differ: if index 2 has no name,
            // row 2 holds index 3. The index is therefore stored with the name.
            if (name.empty())
                continue;
            const int row = table_->rowCount();
            table_->insertRow(row);
            auto *nameItem = new QTableWidgetItem(QString::fromStdString(name));
            // Leaving out ItemIsEditable makes the name column read-only.
            nameItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            nameItem->setData(Qt::UserRole, static_cast<int>(i));
            table_->setItem(row, 0, nameItem);
            // Left empty here; the Refresh at the end fills it in.
            table_->setItem(row, 1, new QTableWidgetItem());
        }
        table_->resizeColumnToContents(0);
        refreshing_ = false;
        Refresh();
    }

    void OnValueEdited(QTableWidgetItem *item) {
        if (refreshing_ || item->column() != 1)
            return;
        const QTableWidgetItem *nameItem = table_->item(item->row(), 0);
        const int index = nameItem->data(Qt::UserRole).toInt();
        const platform::HostError refused =
            AssignPropertyText(control_, index, item->text().toStdString());
        // The box runs its own event loop, so the poll may already restore the cell while the
        // message is open.
        if (refused)
            QMessageBox::warning(this, QStringLiteral("control-host"),
                                 QStringLiteral("%1 に設定できません。\n\nエラー %2\n%3")
                                     .arg(nameItem->text())
                                     .arg(refused.Number)
                                     .arg(QString::fromStdString(refused.Text)));
        Refresh(); // a refusal shows the kept value, an assignment what it changed
    }

    // Not owned: InteractiveMode creates and destroys the control.
    ControlHandle control_;
    QTableWidget *table_ = nullptr;
    QPlainTextEdit *log_ = nullptr;
    // True while code, not the user, is writing to the table.
    bool refreshing_ = false;
    bool refreshQueued_ = false;
};

struct Container {
    HWND Frame = nullptr;
    ControlHandle Control = 0;
    PropertyPanel *Panel = nullptr;
};

// Built on first use, so a message that arrives while the frame is still being created finds a
// null panel and a zero control.
Container &TheContainer() {
    static Container container;
    return container;
}

// The control takes what the panel leaves, so resizing the frame resizes it.
void LayOut(int width, int height) {
    Container &container = TheContainer();
    // The panel takes half the width up to its limit. At 760 it gets 380 and the control 760 - 380
    // - 24 = 356; at 1000 they get 420 and 556.
    const int panel = std::min(kPanelWidth, std::max(0, width / 2));
    // Three margins: left of the control, between the two, and right of the panel. The clamp keeps
    // a tiny frame from giving a negative size.
    const int controlWidth = std::max(0, width - panel - 3 * kMargin);
    const int controlHeight = std::max(0, height - 2 * kMargin);
    if (HWND window = platform::ControlWindow(container.Control))
        MoveWindow(window, kMargin, kMargin, controlWidth, controlHeight, TRUE);
    if (container.Panel != nullptr) {
        container.Panel->setGeometry(width - panel - kMargin, kMargin, panel, controlHeight);
        container.Panel->ScheduleRefresh(); // Left, Top, Width and Height with it
    }
}

LRESULT FrameProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_SIZE:
        // WM_SIZE packs the client width in the low word and the height in the high word, the same
        // layout as a point.
        LayOut(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
        return 0;
    case WM_LBUTTONDOWN:
        // A click beside the control takes the focus from it, as a form's would.
        if (TheContainer().Panel != nullptr)
            TheContainer().Panel->ScheduleRefresh();
        SetFocus(window);
        return 0;
    case WM_DESTROY:
        // Closing the frame ends the message loop, which lets InteractiveMode go on to its
        // teardown.
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(window, message, wparam, lparam);
    }
}

} // namespace

// Returns 2 for a date that is refused, 1 when the application, library or control cannot be
// started, and otherwise the message loop's status.
int InteractiveMode(const char *libraryName, const char *className, bool design,
                    const std::string &today, int &argc, char **argv) {
    if (!platform::InitApplication(argc, argv))
        return 1;
    if (!today.empty()) {
        std::string why;
        if (!SetToday(today, &why)) {
            std::fprintf(stderr, "control-host: %s\n", why.c_str());
            return 2;
        }
    }
    // Set before the library is loaded and the control created, so both happen under the chosen
    // mode.
    platform::SetHostRunTime(!design);
    const auto loaded = LoadControlType(libraryName, className);
    if (!loaded)
        return 1;

    WNDCLASS frameClass{};
    frameClass.lpfnWndProc = &FrameProc;
    // Win32 takes a system colour index plus one as a class brush, which keeps index 0 distinct
    // from a null brush.
    frameClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1));
    frameClass.lpszClassName = kFrameClass;
    RegisterClass(&frameClass);
    const std::string caption =
        std::string("control-host - ") + className + (design ? " [デザイン]" : "");
    Container &container = TheContainer();
    container.Frame = CreateWindow(kFrameClass, caption.c_str(), WS_OVERLAPPEDWINDOW, 80, 80, 760,
                                   420, nullptr, nullptr, nullptr, nullptr);
    platform::HostError error;
    // A missing frame also yields 0, so one branch below handles both failures.
    container.Control = container.Frame != nullptr
                            ? platform::CreateControl(loaded->Type, container.Frame, &error)
                            : 0;
    if (container.Control == 0) {
        std::fprintf(stderr, "control-host: %s\n", RefusalText(error).c_str());
        if (container.Frame != nullptr)
            DestroyWindow(container.Frame);
        platform::UnloadControlLibrary(loaded->Library);
        return 1;
    }
    // The frame's widget is the parent and deletes the panel with itself; a null module selects
    // the plain property rows.
    container.Panel =
        new PropertyPanel(platform::WindowWidget(container.Frame), container.Control,
                          design ? platform::LibraryModule(loaded->Library) : nullptr);
    // The listener looks the panel up on each event instead of capturing it, so clearing the
    // pointer is enough to stop the logging.
    platform::SetEventListener(container.Control,
                               [](ControlHandle, int event, std::span<const int16_t> arguments) {
                                   if (TheContainer().Panel != nullptr)
                                       TheContainer().Panel->OnEvent(event, arguments);
                               });
    // Any size message sent during creation came before the panel existed, so both are placed once
    // by hand.
    RECT client{};
    GetClientRect(container.Frame, &client);
    LayOut(client.right, client.bottom);
    container.Panel->show();
    ShowWindow(container.Frame, SW_SHOWNORMAL);

    const int status = platform::RunMessageLoop();
    // Cleared first, because an event raised during the teardown would otherwise reach a deleted
    // panel.
    container.Panel = nullptr; // went with the frame's widget
    platform::SetEventListener(container.Control, {});
    // The control goes before its library, whose code it still needs while being destroyed.
    platform::DestroyControl(container.Control);
    platform::UnloadControlLibrary(loaded->Library);
    platform::PumpMessages();
    return status;
}

} // namespace controlhost
