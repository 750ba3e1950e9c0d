// The print dialog's parts over Qt Widgets and Print Support, for its own
// files and for tests that look at what it shows.
#pragma once

#include <QDialog>

#include <functional>
#include <string>

#include "platform/print/print_pages_p.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPrinter;
class QPrintPreviewDialog;
class QSpinBox;

namespace platform::print {

// The diary's own print dialog: the range, the paper, the days without text.
class DiaryPrintDialog : public QDialog {
public:
    enum Outcome { Cancelled, Print, Preview };
    explicit DiaryPrintDialog(const PrintRequest &request, QWidget *parent = nullptr);
    PrintChoice Choice() const;
    Outcome Chosen() const { return outcome_; }

private:
    const PrintRequest &request_;
    Outcome outcome_ = Cancelled;
    QButtonGroup *range_ = nullptr;
    QSpinBox *fromYear_ = nullptr, *fromMonth_ = nullptr, *toYear_ = nullptr, *toMonth_ = nullptr,
             *year_ = nullptr;
    QComboBox *paper_ = nullptr;
    QCheckBox *emptyDays_ = nullptr;
};

// For tests: the hook runs in place of RunPrintDialog (its answer is
// RunPrintDialog's). An empty function restores the dialogs.
void SetPrintDialogHook(std::function<std::string(const PrintRequest &)> hook);

// The toolkit's print preview of a document on printer (set to its paper).
QPrintPreviewDialog *NewPrintPreview(const PrintDocument &document, QPrinter *printer,
                                     QWidget *parent = nullptr);

} // namespace platform::print
