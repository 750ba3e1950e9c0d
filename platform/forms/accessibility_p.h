// Inside the forms runtime: what a screen reader sees of forms and controls
// beyond what Qt's own widgets tell it (through QAccessible, which the
// desktop's accessibility bus reads).
//   - A hosted control that answers the host's HOST_DESCRIBE_TABLE shows as a
//     table of named cells, with the cursor's and a range's states.
//   - A form window is a frame, or a dialog when its border is a dialog's.
//   - Menu items are named without their access keys.
#pragma once

#include <functional>
#include <string>

#include "platform/host/host.h"

class QAction;
class QWidget;

namespace forms::detail {

// Installs the runtime's accessibility factory (once; StartRuntime).
void InstallAccessibility();

// A control whose window shows a table of items: the table's and each item's
// description, as the control gives them, and the program's notes on an item.
class AccessibleTableSource {
public:
    virtual ~AccessibleTableSource() = default;
    virtual bool DescribeTable(HostTableDescription &table) const = 0;
    virtual bool DescribeItem(int item, HostItemDescription &description) const = 0;
    virtual std::string ItemNotes(int item) const = 0;
};

// source must outlive the widget's registration (forget it before either goes).
void RegisterAccessibleTable(QWidget *widget, const AccessibleTableSource *source);
void ForgetAccessibleTable(QWidget *widget);
// After anything that may have moved the cursor, a range or the month: the
// events a screen reader speaks from (focus on the new cursor cell, the
// selected states changed, the table's new name).
void TableMayHaveChanged(QWidget *widget);

// A form window: a frame, or a dialog (a dialog's border, or shown modally).
void SetFormWindowIsDialog(QWidget *window, bool dialog);
bool FormWindowIsDialog(const QWidget *window);

// A menu item's name for a screen reader: its caption without the access
// keys in parentheses ("終了(&X&ｻ)" is "終了", "検索(&S)..." is "検索...").
std::string MenuItemAccessibleName(const std::string &caption);
// Marks an action as a menu item of a form, named by its caption.
void SetMenuItemCaption(QAction *action, const std::string &caption);

} // namespace forms::detail
