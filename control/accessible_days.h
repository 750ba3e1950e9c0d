// What the control tells a screen reader through the host's two questions
// (HOST_DESCRIBE_TABLE, HOST_DESCRIBE_ITEM): the month shown as a table of its
// days, each named with its date and weekday, the cursor's day and a selected
// range as drawn. Nothing here changes the control's state.
#pragma once

#include "platform/host/host.h"
#include "platform/types.h"

namespace qmx {

LRESULT DescribeTable(ControlHandle control, LPARAM lparam);
LRESULT DescribeItem(ControlHandle control, WPARAM wparam, LPARAM lparam);

} // namespace qmx
