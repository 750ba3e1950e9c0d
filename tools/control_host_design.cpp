// control-host in design mode: what a design-time host adds to the property
// list — hidden properties left out, the control's editors behind "..." and a
// double-click, and the toolbox picture of the type.
#include "tools/control_host_design.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/dialogs/resource_image.h"
#include "platform/windows/application.h"
#include "platform/windows/windows.h"
#include "tools/control_host.h"

namespace controlhost {
namespace {

// Columns of the design table; SetUpDesignPanel and its double-click handler must agree on them.
constexpr int kNameColumn = 0;
constexpr int kValueColumn = 1;
constexpr int kEditorColumn = 2;

// A text the host neither checks, reports, asks for nor saves is there only
// to be seen in the property window: all one can do with it is open its editor.
bool EditorOnly(const PropertyDescriptor *property) {
    // One of these flags is enough to make a text an ordinary, editable row. The type is compared
    // after masking because it is a field within Flags, not a single bit.
    constexpr DWORD kHandled = PROPERTY_CHECK | PROPERTY_NOTICE | PROPERTY_ASK | PROPERTY_SAVED;
    return (property->Flags & PROPERTY_TYPE_MASK) == PROPERTY_TEXT &&
           (property->Flags & kHandled) == 0;
}

// Builds the strip above the property list. The widgets are handed to Qt parents, which delete
// them, so nothing here needs freeing.
QWidget *ToolboxHeader(QWidget *parent, HINSTANCE module, const ControlTypeRecord *type) {
    auto *header = new QWidget(parent);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 4);
    auto *picture = new QLabel(header);
    picture->setObjectName(QStringLiteral("toolboxPicture"));
    const QImage image = ToolboxPicture(module, type);
    auto *caption = new QLabel(header);
    caption->setObjectName(QStringLiteral("toolboxCaption"));
    if (!image.isNull()) {
        picture->setPixmap(QPixmap::fromImage(image));
        // Fixed to the image's own size so the layout neither stretches nor squeezes it; the
        // caption takes the remaining width.
        picture->setFixedSize(image.size());
        caption->setText(QString::fromUtf8(type->ClassName));
    } else {
        // Without a picture the caption names the bitmap number instead, so the gap is explained
        // in the panel itself.
        picture->hide();
        caption->setText(QStringLiteral("%1: ツールボックスのビットマップ %2 がありません。")
                             .arg(QString::fromUtf8(type->ClassName))
                             .arg(type->ToolboxBitmap));
    }
    row->addWidget(picture);
    row->addWidget(caption, 1);
    return header;
}

} // namespace

// Index is the position in the type's property table, not the row number. If entry 1 of three is
// hidden, the two rows carry the indexes 0 and 2, so later calls must use Index.
std::vector<DesignRow> DesignPropertyRows(const ControlTypeRecord *type) {
    std::vector<DesignRow> rows;
    const auto properties = platform::PropertyTable(type);
    for (std::size_t i = 0; i < properties.size(); ++i) {
        const PropertyDescriptor *property = properties[i];
        // Asked first so that Flags is read only from the control's own descriptors; the same test
        // guards EditorOnly below.
        const bool own = !IsHostStandardEntry(property);
        if (own && (property->Flags & PROPERTY_HIDDEN) != 0)
            continue;
        // An empty name marks a host-standard entry the host cannot name, and such a row would
        // have nothing to show.
        std::string name = PropertyName(type, static_cast<int>(i));
        if (name.empty())
            continue;
        rows.push_back({static_cast<int>(i), std::move(name), own && EditorOnly(property)});
    }
    return rows;
}

// Runs the editor from start to end before returning, so a true result means the popup is gone.
// The name is fetched as a string up front because it is used in the notes on both sides of the
// run.
bool RunPropertyEditor(ControlHandle control, int index, const DesignNote &note) {
    const std::string name = PropertyName(platform::TypeOfControl(control), index);
    HWND popup = platform::OpenPropertyEditor(control, index);
    if (popup == nullptr) {
        // An empty std::function throws when called, so each use of note is guarded.
        if (note)
            note("「" + name + "」のエディタは開けません。");
        return false;
    }
    if (note)
        note("editor " + name);
    // The popup starts its dialog from a message it posts itself when shown, so
    // once what is pending has been delivered the dialog has run to its end.
    ShowWindow(popup, SW_SHOW);
    platform::PumpMessages();
    // The popup may already have destroyed itself while messages were pumped, so its handle is
    // tested before it is destroyed.
    if (IsWindow(popup))
        DestroyWindow(popup);
    if (note)
        note("editor " + name + " 終了");
    return true;
}

QImage ToolboxPicture(HINSTANCE module, const ControlTypeRecord *type) {
    // A bitmap number of 0 means the record names none, so no lookup is tried.
    if (type == nullptr || type->ToolboxBitmap == 0)
        return {};
    // The resource is looked up by its number written as decimal text, so 101 becomes "101". The
    // temporary string lives until the call returns.
    return platform::LoadResourceImage(module, platform::ResourceKind::Bitmap,
                                       std::to_string(type->ToolboxBitmap).c_str());
}

// The layout must already belong to a widget, since the header takes that widget as its parent.
// Rows are appended after any the table already has.
void SetUpDesignPanel(QVBoxLayout *layout, QTableWidget *table, ControlHandle control,
                      HINSTANCE module, DesignNote note) {
    const ControlTypeRecord *type = platform::TypeOfControl(control);
    layout->insertWidget(0, ToolboxHeader(layout->parentWidget(), module, type));

    // The columns must exist before their resize modes are set below.
    table->setColumnCount(3);
    table->setHorizontalHeaderLabels({QStringLiteral("名前"), QStringLiteral("値"), QString()});
    // The last column holds only the "..." buttons, so the spare width goes to the value column
    // instead.
    table->horizontalHeader()->setStretchLastSection(false);
    table->horizontalHeader()->setSectionResizeMode(kValueColumn, QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(kEditorColumn, QHeaderView::ResizeToContents);
    const std::vector<DesignRow> rows = DesignPropertyRows(type);
    for (const DesignRow &design : rows) {
        const int row = table->rowCount();
        table->insertRow(row);
        auto *name = new QTableWidgetItem(QString::fromStdString(design.Name));
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // Ties the row to its property; the double-click handler reads the index back from here.
        name->setData(Qt::UserRole, design.Index);
        table->setItem(row, kNameColumn, name);
        // The null error pointer means a property that cannot be read shows as an empty value
        // rather than stopping the panel.
        auto *value = new QTableWidgetItem(
            QString::fromStdString(ReadPropertyText(control, design.Index, nullptr)));
        // Dropping the editable flag does two things: the cell cannot be typed into, and the
        // double-click handler sees that it should open the editor.
        if (design.EditorOnly)
            value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        table->setItem(row, kValueColumn, value);
        auto *blank = new QTableWidgetItem();
        // Not selectable or editable, so a cell without a button takes no text.
        blank->setFlags(Qt::ItemIsEnabled);
        table->setItem(row, kEditorColumn, blank);
        if (design.EditorOnly) {
            auto *button = new QToolButton(table);
            button->setObjectName(QStringLiteral("editorButton"));
            button->setProperty("propertyIndex", design.Index);
            button->setText(QStringLiteral("..."));
            button->setToolTip(QStringLiteral("%1 のエディタを開きます").arg(name->text()));
            // The lambda holds its own copies of the handle, index and note, because design and
            // this function's parameters are gone by the time of a click. With table as context,
            // the connection ends when the table is destroyed.
            QObject::connect(
                button, &QToolButton::clicked, table,
                [control, index = design.Index, note] { RunPropertyEditor(control, index, note); });
            table->setCellWidget(row, kEditorColumn, button);
        }
    }
    // Done after the rows are in, as the width follows the longest name.
    table->resizeColumnToContents(kNameColumn);

    // A double-click on a name asks for that property's editor, as on a value
    // that cannot be edited in place; other values are edited where they stand.
    QObject::connect(table, &QTableWidget::cellDoubleClicked, table,
                     [table, control, note](int row, int column) {
                         const QTableWidgetItem *value = table->item(row, kValueColumn);
                         const bool inPlace =
                             value != nullptr && (value->flags() & Qt::ItemIsEditable) != 0;
                         // Only an editable value is left to the table's own in-place editing. A
                         // double-click in the name or button column goes on to the editor, even
                         // for a property whose value can be typed.
                         if (column == kValueColumn && inPlace)
                             return;
                         if (const QTableWidgetItem *name = table->item(row, kNameColumn))
                             RunPropertyEditor(control, name->data(Qt::UserRole).toInt(), note);
                     });
}

} // namespace controlhost
