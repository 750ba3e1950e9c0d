// What a screen reader sees of forms and hosted controls (accessibility_p.h).
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <map>
#include <vector>

#include "platform/forms/accessibility_p.h"
#include "platform/forms/runtime_p.h"

namespace forms::detail {
namespace {

// Properties set on a widget or an action tell Factory what to make of it. That a property is
// there at all counts apart from its value: a window marked false is still a form's window.
constexpr const char *kDialogProperty = "qmxFormIsDialog";
constexpr const char *kCaptionProperty = "qmxMenuCaption";

// The sources are borrowed, not owned. An entry stays until ForgetAccessibleTable takes it out, so
// the source must live at least that long.
std::map<const QWidget *, const AccessibleTableSource *> &Tables() {
    static std::map<const QWidget *, const AccessibleTableSource *> tables;
    return tables;
}

const AccessibleTableSource *SourceOf(const QWidget *widget) {
    const auto found = Tables().find(widget);
    return found == Tables().end() ? nullptr : found->second;
}

// Declared ahead because a cell points to its table; the cell's methods that call into the table
// are defined after both classes.
class HostedTable;

// One item of a hosted table; asks the control anew at every question, so it
// never shows a month that has gone.
class HostedCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    // The table pointer holds for as long as the cell does, since the table's destructor deletes
    // the cells it registered.
    HostedCell(HostedTable *table, int item) : table_(table), item_(item) {}

    bool isValid() const override;
    // An item is only drawn by its control and has no QObject, so Qt cannot find the cell by
    // object; HostedTable registers it under an id instead.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override;
    // The result is a bare pointer, so the cast must come first: the second base lies at another
    // address than the cell itself.
    void *interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface *>(this)
                   : nullptr;
    }

    // QAccessibleTableCellInterface
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override;
    int rowIndex() const override;
    bool isSelected() const override;
    QAccessibleInterface *table() const override;

private:
    // Fills d afresh from the control; false when the source or the item is gone. The methods
    // below that use it then answer with an empty, invalid or -1 value.
    bool Describe(HostItemDescription &d) const;
    HostedTable *table_;
    int item_;
};

// The accessible side of a widget that draws a table itself. The numbers, names and states come
// from the source at each call; only the ids of the cells are kept, so that a reader holding a
// cell meets the same object again.
class HostedTable : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    HostedTable(QWidget *widget, const AccessibleTableSource *source)
        : QAccessibleWidget(widget, QAccessible::Table), source_(source) {}
    ~HostedTable() override {
        // Qt's registry holds the cells by id, so they are deleted through it. An id of 0 marks an
        // item whose cell was not made yet.
        for (QAccessible::Id id : cellIds_)
            if (id != 0)
                QAccessible::deleteAccessibleInterface(id);
    }

    const AccessibleTableSource *Source() const {
        // Gone with the control, or another control's since: nothing to tell.
        const AccessibleTableSource *now = SourceOf(widget());
        return now == source_ ? source_ : nullptr;
    }
    bool Table(HostTableDescription &t) const {
        // Cleared first, so that a caller sees no values of an earlier table when this fails.
        t = HostTableDescription{};
        const AccessibleTableSource *s = Source();
        return s != nullptr && s->DescribeTable(t);
    }
    int Items() const {
        HostTableDescription t;
        // A negative count from the control is taken as 0, so the loops over items do not run.
        return Table(t) ? std::max<int>(0, t.Items) : 0;
    }
    QWidget *Widget() const { return widget(); }

    // The cell of an item, made once and kept while the table lives.
    QAccessibleInterface *Cell(int item) const {
        if (item < 0 || item >= Items())
            return nullptr;
        // The list only grows. Asking for item 5 first makes six slots, of which 0 to 4 hold id 0
        // until they are asked for.
        if (static_cast<std::size_t>(item) >= cellIds_.size())
            cellIds_.resize(static_cast<std::size_t>(item) + 1, 0);
        QAccessible::Id &id = cellIds_[static_cast<std::size_t>(item)];
        // Registering hands the cell to Qt and gives the id by which it is found again. The
        // const_cast is needed because cells are made on demand from const questions.
        if (id == 0)
            id = QAccessible::registerAccessibleInterface(
                new HostedCell(const_cast<HostedTable *>(this), item));
        return QAccessible::accessibleInterface(id);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            // A name set on the widget itself goes before the one the control tells.
            const QString own = widget()->accessibleName();
            if (!own.isEmpty())
                return own;
            HostTableDescription d;
            return Table(d) ? QString::fromUtf8(d.Name) : QString();
        }
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return Items(); }
    QAccessibleInterface *child(int index) const override { return Cell(index); }
    int indexOfChild(const QAccessibleInterface *child) const override {
        // Goes through the ids already given and makes no new cells. A cell kept from a longer
        // table, say item 40 when only 35 are left, is found but answers -1, as it is no child
        // now.
        for (int i = 0; i < static_cast<int>(cellIds_.size()); ++i)
            if (cellIds_[static_cast<std::size_t>(i)] != 0 &&
                QAccessible::accessibleInterface(cellIds_[static_cast<std::size_t>(i)]) == child)
                return i < Items() ? i : -1;
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override {
        // The control lays its items out as it likes, so the point is tried against the rectangle
        // of one cell after another, in screen coordinates.
        for (int i = 0; i < Items(); ++i) {
            QAccessibleInterface *cell = Cell(i);
            if (cell != nullptr && cell->rect().contains(x, y))
                return cell;
        }
        return nullptr;
    }
    QAccessibleInterface *focusChild() const override {
        HostTableDescription d;
        if (!widget()->hasFocus() || !Table(d))
            return nullptr;
        // A current item out of range, such as -1 for none, gives null through the check in Cell.
        return Cell(d.Current);
    }
    void *interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // QAccessibleTableInterface
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override {
        // Row and column are asked of each item rather than worked out from the index, since a
        // table may have places without an item; such a place gives null.
        for (int i = 0; i < Items(); ++i) {
            auto *cell = static_cast<HostedCell *>(Cell(i));
            if (cell->rowIndex() == row && cell->columnIndex() == column)
                return cell;
        }
        return nullptr;
    }
    int columnCount() const override {
        HostTableDescription d;
        return Table(d) ? d.Columns : 0;
    }
    int rowCount() const override {
        HostTableDescription d;
        return Table(d) ? d.Rows : 0;
    }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    QList<QAccessibleInterface *> selectedCells() const override {
        QList<QAccessibleInterface *> cells;
        for (int i = 0; i < Items(); ++i)
            if (static_cast<HostedCell *>(Cell(i))->isSelected())
                cells.append(Cell(i));
        return cells;
    }
    int selectedCellCount() const override { return static_cast<int>(selectedCells().size()); }
    // Selection is told by cell alone. Even when the items of a whole row are selected, no row or
    // column is reported as such.
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    // The selection is the user's, made with the mouse and keys as drawn.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Nothing to bring up to date: counts and cells' contents are not stored, and the ids go by
    // item number.
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

private:
    // Kept for comparison as well: Source() answers only while this is still the source registered
    // for the widget.
    const AccessibleTableSource *source_;
    // Cell ids by item number, 0 for none yet; mutable because the const methods fill it on
    // demand.
    mutable std::vector<QAccessible::Id> cellIds_;
};

bool HostedCell::Describe(HostItemDescription &d) const {
    d = HostItemDescription{};
    const AccessibleTableSource *s = table_->Source();
    // The source is asked about an item only below the present count. The lower bound needs no
    // test here, as Cell makes no cell for a negative item.
    return s != nullptr && item_ < table_->Items() && s->DescribeItem(item_, d);
}
bool HostedCell::isValid() const {
    // A cell is not deleted when the table shrinks; it turns invalid, and valid again once the
    // table has that many items.
    return table_->isValid() && item_ < table_->Items();
}
QWindow *HostedCell::window() const {
    return table_->window();
}
QAccessibleInterface *HostedCell::parent() const {
    return table_;
}
QAccessibleInterface *HostedCell::table() const {
    return table_;
}
QString HostedCell::text(QAccessible::Text t) const {
    HostItemDescription d;
    if (t != QAccessible::Name || !Describe(d))
        return {};
    QString name = QString::fromUtf8(d.Name);
    const AccessibleTableSource *s = table_->Source();
    // What ItemNotes tells follows the name after a blank, so that both are read out in one go;
    // without notes the name stands alone.
    const std::string notes = s != nullptr ? s->ItemNotes(item_) : std::string();
    if (!notes.empty())
        name += QLatin1Char(' ') + QString::fromStdString(notes);
    return name;
}
QRect HostedCell::rect() const {
    HostItemDescription d;
    if (!Describe(d))
        return {};
    const QPoint origin = table_->Widget()->mapToGlobal(QPoint(0, 0));
    // The control's rectangle leaves out its right and bottom edge, while a QRect made from two
    // points includes the second. Left 10 and right 30 thus become 10 to 29, a width of 20. The
    // origin turns widget coordinates into screen ones.
    return QRect(QPoint(d.Rect.left, d.Rect.top) + origin,
                 QPoint(d.Rect.right - 1, d.Rect.bottom - 1) + origin);
}
QAccessible::State HostedCell::state() const {
    QAccessible::State s;
    HostItemDescription d;
    if (!Describe(d)) {
        s.invalid = true;
        return s;
    }
    s.selectable = true;
    s.focusable = true;
    s.selected = (d.State & HOST_ITEM_SELECTED) != 0;
    // The current item stays active while the focus is elsewhere; it counts as focused only when
    // the widget has the focus too.
    s.active = (d.State & HOST_ITEM_CURRENT) != 0;
    s.focused = s.active && table_->Widget()->hasFocus();
    return s;
}
int HostedCell::columnIndex() const {
    HostItemDescription d;
    return Describe(d) ? d.Column : -1;
}
int HostedCell::rowIndex() const {
    HostItemDescription d;
    return Describe(d) ? d.Row : -1;
}
bool HostedCell::isSelected() const {
    HostItemDescription d;
    return Describe(d) && (d.State & HOST_ITEM_SELECTED) != 0;
}

// What a table last told, to tell only what changed.
struct TableSnapshot {
    std::string name;
    // -1 stands for no current item.
    int current = -1;
    // One flag for each item, at the item's number.
    std::vector<bool> selected;
};
// The last state of each registered table. RegisterAccessibleTable puts the first one in and
// TableMayHaveChanged replaces it.
std::map<const QWidget *, TableSnapshot> &Snapshots() {
    static std::map<const QWidget *, TableSnapshot> snapshots;
    return snapshots;
}

TableSnapshot SnapshotOf(const AccessibleTableSource &source) {
    TableSnapshot snapshot;
    HostTableDescription table{};
    // A table that cannot be described leaves the snapshot empty: no name, no current item,
    // nothing selected.
    if (!source.DescribeTable(table))
        return snapshot;
    snapshot.name = table.Name;
    snapshot.current = table.Current;
    for (int i = 0; i < table.Items; ++i) {
        HostItemDescription item{};
        // An item that cannot be described is entered as not selected rather than left out, or the
        // flags after it would move to the wrong items.
        snapshot.selected.push_back(source.DescribeItem(i, item) &&
                                    (item.State & HOST_ITEM_SELECTED) != 0);
    }
    return snapshot;
}

// A menu item of a form: Qt's own, named without the access keys.
class MenuItem : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit MenuItem(QAction *action) : action_(action) {}

    // Qt may keep this object after its action is destroyed. The QPointer is null then, and an
    // action no longer in a menu or bar has no owner; both make the item invalid.
    bool isValid() const override { return !action_.isNull() && Owner() != nullptr; }
    QObject *object() const override { return action_; }
    QWindow *window() const override {
        QWidget *owner = Owner();
        return owner != nullptr && owner->window() ? owner->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *parent() const override {
        return QAccessible::queryAccessibleInterface(Owner());
    }
    QAccessibleInterface *child(int index) const override {
        // A submenu is the only child an item can have, at index 0. Its own items are children of
        // that menu, not of this one.
        return index == 0 && action_ && action_->menu()
                   ? QAccessible::queryAccessibleInterface(action_->menu())
                   : nullptr;
    }
    int childCount() const override { return action_ && action_->menu() ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface *c) const override {
        return c != nullptr && action_ && c->object() == action_->menu() ? 0 : -1;
    }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        if (!action_)
            return {};
        // The name comes from the property and not from the action's text, so a changed caption
        // reaches the reader only through SetMenuItemCaption.
        if (t == QAccessible::Name)
            return action_->isSeparator() ? QString()
                                          : action_->property(kCaptionProperty).toString();
        if (t == QAccessible::Accelerator)
            return action_->shortcut().toString(QKeySequence::NativeText);
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override {
        QWidget *owner = Owner();
        QRect r;
        if (auto *menu = qobject_cast<QMenu *>(owner))
            r = menu->actionGeometry(action_);
        else if (auto *bar = qobject_cast<QMenuBar *>(owner))
            r = bar->actionGeometry(action_);
        // actionGeometry answers in the coordinates of the menu or bar; its origin on the screen
        // is added.
        return owner != nullptr ? r.translated(owner->mapToGlobal(QPoint(0, 0))) : r;
    }
    // A tick item is a check box of the menu: the accessibility bus of this Qt
    // tells "checkable" only through the role.
    QAccessible::Role role() const override {
        if (action_ && action_->isSeparator())
            return QAccessible::Separator;
        return action_ && action_->isCheckable() ? QAccessible::CheckBox : QAccessible::MenuItem;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        QWidget *owner = Owner();
        if (!action_ || owner == nullptr) {
            s.invalid = true;
            return s;
        }
        s.invisible = !action_->isVisible() || !owner->isVisible();
        s.disabled = !action_->isEnabled();
        s.focusable = !action_->isSeparator();
        s.checkable = action_->isCheckable();
        s.checked = action_->isChecked();
        s.hasPopup = action_->menu() != nullptr;
        QAction *active = nullptr;
        if (auto *menu = qobject_cast<QMenu *>(owner))
            active = menu->activeAction();
        else if (auto *bar = qobject_cast<QMenuBar *>(owner))
            active = bar->activeAction();
        // The comparison is made first, and both states get its result: an item is focused when
        // its menu or bar has it as the active one.
        s.focused = s.hotTracked = active == action_;
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                 : nullptr;
    }

    // QAccessibleActionInterface
    QStringList actionNames() const override {
        if (!action_ || !action_->isEnabled() || action_->isSeparator())
            return {};
        // An item with a submenu offers only to open it, any other only to be pressed. Separators
        // and disabled items offer nothing.
        return {action_->menu() ? showMenuAction() : pressAction()};
    }
    void doAction(const QString &name) override {
        if (!action_ || !action_->isEnabled())
            return;
        if (name == showMenuAction() && action_->menu()) {
            // In a menu bar, making the item active drops its menu down in the right place. Inside
            // a menu the submenu is opened by hand, at the item's upper right corner.
            if (auto *bar = qobject_cast<QMenuBar *>(Owner()))
                bar->setActiveAction(action_);
            else
                action_->menu()->popup(rect().topRight());
        } else if (name == pressAction()) {
            // Triggering an action from code does not close the menu as a click does. It is hidden
            // first, so that it is not left open over whatever the action brings up.
            if (auto *menu = qobject_cast<QMenu *>(Owner()))
                menu->hide();
            action_->trigger();
        }
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // The menu or menu bar the item is shown in.
    QWidget *Owner() const {
        if (!action_)
            return nullptr;
        // An action lists the objects it was added to. Its own submenu is ruled out, or the item
        // could become the child of its own child; the first menu or bar left is taken.
        for (QObject *o : action_->associatedObjects())
            if (o != action_->menu() && (qobject_cast<QMenu *>(o) || qobject_cast<QMenuBar *>(o)))
                return static_cast<QWidget *>(o);
        return nullptr;
    }
    // The action belongs to the form and may go first; the pointer then turns null, which the
    // methods test before they use it.
    QPointer<QAction> action_;
};

// A line the program only writes (Locked): text to read, not to edit. Qt's
// own interface of a line edit calls every one editable.
class ReadOnlyLine : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ReadOnlyLine(QLineEdit *edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}
    QLineEdit *Edit() const { return static_cast<QLineEdit *>(widget()); }

    QString text(QAccessible::Text t) const override {
        // The text of the line is its value; the name and the rest are left to Qt.
        if (t == QAccessible::Value)
            return Edit()->text();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // Read from the line at each call, so one that is unlocked later is told as editable
        // again.
        s.readOnly = Edit()->isReadOnly();
        s.editable = !s.readOnly;
        s.selectableText = true;
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // QAccessibleTextInterface, over the line's text.
    void selection(int, int *start, int *end) const override {
        *start = Edit()->selectionStart();
        *end = *start < 0 ? -1 : *start + static_cast<int>(Edit()->selectedText().size());
        // Without a selection QLineEdit gives -1 as its start; the caller gets the empty range 0
        // to 0 instead.
        if (*start < 0)
            *start = *end = 0;
    }
    int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override { Edit()->deselect(); }
    void setSelection(int, int start, int end) override {
        // The interface counts to an end that is left out, the line edit takes a length: 2 to 5
        // becomes three characters from 2.
        Edit()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return Edit()->cursorPosition(); }
    void setCursorPosition(int position) override { Edit()->setCursorPosition(position); }
    QString text(int start, int end) const override {
        return Edit()->text().mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(Edit()->text().size()); }
    QRect characterRect(int offset) const override {
        const QFontMetrics metrics(Edit()->font());
        const QString line = Edit()->text();
        const int x = metrics.horizontalAdvance(line.left(offset));
        const QRect r(x, 0, metrics.horizontalAdvance(line.mid(offset, 1)), Edit()->height());
        return r.translated(Edit()->mapToGlobal(QPoint(0, 0)));
    }
    int offsetAtPoint(const QPoint &point) const override {
        // Points arrive in screen coordinates, while the line edit expects its own.
        return Edit()->cursorPositionAt(Edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *start, int *end) const override {
        *start = *end = offset;
        return {};
    }
};

// Qt calls this when it first needs an interface for an object. Null means "not ours" and leaves
// the object to Qt's own interfaces. The order matters: actions are no widgets and must be dealt
// with before the widget test, and a read-only line is taken before the registered tables are
// looked up.
QAccessibleInterface *Factory(const QString &, QObject *object) {
    // Only actions given a caption by SetMenuItemCaption become menu items here.
    if (auto *action = qobject_cast<QAction *>(object))
        return action->property(kCaptionProperty).isValid() ? new MenuItem(action) : nullptr;
    if (!object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (auto *edit = qobject_cast<QLineEdit *>(widget); edit && edit->isReadOnly())
        return new ReadOnlyLine(edit);
    if (const AccessibleTableSource *source = SourceOf(widget)) {
        HostTableDescription table{};
        // A registered control that cannot describe itself as a table is left to Qt as a plain
        // widget.
        if (source->DescribeTable(table))
            return new HostedTable(widget, source);
        return nullptr;
    }
    const QVariant dialog = widget->property(kDialogProperty);
    // Three cases: marked true is a dialog, marked false a plain window, not marked is left to Qt.
    // A marked form placed inside another widget is no window and is left to Qt as well.
    if (dialog.isValid() && widget->isWindow())
        return new QAccessibleWidget(widget,
                                     dialog.toBool() ? QAccessible::Dialog : QAccessible::Window);
    return nullptr;
}

} // namespace

// Installs Factory at the first call; later calls return at once. Qt keeps the interface it has
// made for an object, so this must run before a reader first asks about the widgets.
void InstallAccessibility() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(Factory);
}

// The source must not be null, as it is read here at once. The snapshot taken now is what the
// first TableMayHaveChanged compares with, so that only later changes are told. Registering a
// widget again replaces its source, and a HostedTable made for the old one then has nothing to
// tell.
void RegisterAccessibleTable(QWidget *widget, const AccessibleTableSource *source) {
    Tables()[widget] = source;
    Snapshots()[widget] = SnapshotOf(*source);
}

// A HostedTable that Qt still holds stays alive but finds no source any more, so it has no items
// and its cells are invalid.
void ForgetAccessibleTable(QWidget *widget) {
    Tables().erase(widget);
    Snapshots().erase(widget);
}

// To be called after anything that may have changed the table. It takes a new snapshot, compares
// it with the last one and sends events for the name, the selection and the current item, in this
// order.
void TableMayHaveChanged(QWidget *widget) {
    const AccessibleTableSource *source = SourceOf(widget);
    if (source == nullptr)
        return;
    TableSnapshot now = SnapshotOf(*source);
    TableSnapshot &before = Snapshots()[widget];
    std::swap(before, now); // now: what was told before
    // Tested after the swap, so the snapshot keeps up while no reader runs; one started later is
    // not told of old changes.
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    // The widget may have an interface of another kind, for instance when its table could not be
    // described at the time; then there are no cells to report on.
    auto *table = iface != nullptr ? dynamic_cast<HostedTable *>(iface) : nullptr;
    if (table == nullptr)
        return;
    const TableSnapshot &after = before;
    if (after.name != now.name) {
        QAccessibleEvent event(table, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    for (std::size_t i = 0; i < after.selected.size(); ++i) {
        // Under a new name the same number means another item, so nothing counts as selected
        // before. With item 3 selected in both tables, a changed name tells SelectionAdd for it
        // again; with the same name nothing is told.
        const bool was = i < now.selected.size() && now.selected[i] && after.name == now.name;
        if (after.selected[i] == was)
            continue;
        QAccessibleEvent event(table->Cell(static_cast<int>(i)),
                               after.selected[i] ? QAccessible::SelectionAdd
                                                 : QAccessible::SelectionRemove);
        QAccessible::updateAccessibility(&event);
    }
    // A new name tells the current item again even when its number is the same, since it is
    // another item now. Having no current item any more is not told.
    if (after.current >= 0 && (after.current != now.current || after.name != now.name)) {
        QAccessibleInterface *cell = table->Cell(after.current);
        QAccessibleEvent active(table, QAccessible::ActiveDescendantChanged);
        // The event is the table's; the number says which of its children became the active one.
        active.setChild(after.current);
        QAccessible::updateAccessibility(&active);
        // The cell gets a focus event only when the table has the keyboard focus, or a change in
        // the background would draw the reader away from where the user is.
        if (widget->hasFocus()) {
            QAccessibleEvent focus(cell, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        }
    }
}

void SetFormWindowIsDialog(QWidget *window, bool dialog) {
    // Stored for false too: Factory goes by the property being there and gives such a window the
    // role of a plain window.
    window->setProperty(kDialogProperty, dialog);
}

bool FormWindowIsDialog(const QWidget *window) {
    // A window that was not marked has no such property, which reads as false.
    return window->property(kDialogProperty).toBool();
}

std::string MenuItemAccessibleName(const std::string &caption) {
    // The access keys are a parenthesised group holding an "&": "(&X&ｻ)".
    std::string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '(') {
            const std::size_t close = caption.find(')', i);
            // The group is dropped only when an "&" lies between the brackets. In "Open(&O)..."
            // the "(" is at 4, the "&" at 5 and the ")" at 7, which leaves "Open..."; "Save (all)"
            // stays whole.
            if (close != std::string::npos && caption.find('&', i) != std::string::npos &&
                caption.find('&', i) < close) {
                // Only up to the ")": the loop's own step then passes it.
                i = close;
                continue;
            }
        }
        if (caption[i] == '&') {
            // A doubled "&" stands for the character itself, so "R&&D" gives "R&D". A single one
            // only marks a key and is dropped: "&File" gives "File".
            if (i + 1 < caption.size() && caption[i + 1] == '&')
                out += caption[++i];
            continue;
        }
        out += caption[i];
    }
    return out;
}

void SetMenuItemCaption(QAction *action, const std::string &caption) {
    // Setting the property is also what makes Factory treat the action as a form's menu item, so
    // it must be set before Qt first asks for the action's interface.
    action->setProperty(kCaptionProperty, Q(MenuItemAccessibleName(caption)));
}

} // namespace forms::detail
