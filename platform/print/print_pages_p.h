// The pages over Qt Gui alone (no widgets), for the PDF module, the print
// dialog and tests.
#pragma once

#include <QPageLayout>
#include <QPagedPaintDevice>

#include <string>

#include "platform/print/print.h"

namespace platform::print {

// The paper with the margins the diary prints with.
QPageLayout PageLayoutOf(Paper paper);

// Lays the document out on the device's pages and paints them, footers
// included; the device's page layout is the paper's. "" or why not (Japanese).
std::string PaintDocument(const PrintDocument &document, QPagedPaintDevice *device);

} // namespace platform::print
