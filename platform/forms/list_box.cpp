// The list box: a column of texts, one of them chosen. Items are set as an
// indexed property (List(ListCount) adds one at the end); ListCount set
// smaller drops the items past it (0 clears); ListIndex is the chosen one
// (-1: none), and choosing one raises Click.
#include <QListWidget>

#include "platform/forms/controls_p.h"

namespace forms::detail {
namespace {

class ListBoxControl : public ControlBase {
public:
    bool RaisesEvent(std::string_view e) const override {
        return e == "DblClick" || ControlBase::RaisesEvent(e);
    }
    ListBoxControl(FormImpl *form, QWidget *parent, const ControlDescription &d)
        : ControlBase(form, d.type, d.name, d.index) {
        list_ = new QListWidget(parent);
        QObject::connect(list_, &QListWidget::currentRowChanged, Context(), [this](int) {
            if (filling_)
                return;
            Event e = MakeEvent("Click");
            Raise(e);
        });
        QObject::connect(list_, &QListWidget::itemDoubleClicked, Context(), [this] {
            Event e = MakeEvent("DblClick");
            Raise(e);
        });
        SetWidget(list_);
    }

protected:
    Result SetOwn(std::string_view p, int index, const Value &v) override {
        if (p == "List") {
            if (index < 0 || index > list_->count())
                return Error(kErrInvalidValue);
            if (index == list_->count())
                list_->addItem(Q(v.AsString()));
            else
                list_->item(index)->setText(Q(v.AsString()));
            return {};
        }
        if (p == "ListCount") {
            const int64_t n = v.AsInt();
            if (n < 0 || n > list_->count())
                return Error(kErrInvalidValue);
            filling_ = true;
            while (list_->count() > n)
                delete list_->takeItem(list_->count() - 1);
            filling_ = false;
            return {};
        }
        if (p == "ListIndex") {
            const int64_t i = v.AsInt();
            if (i < -1 || i >= list_->count())
                return Error(kErrInvalidValue);
            list_->setCurrentRow(static_cast<int>(i));
            return {};
        }
        return Error(kErrNotSupported);
    }
    Result GetOwn(std::string_view p, int index, Value &out) const override {
        if (p == "ListIndex") {
            out = Value(list_->currentRow());
        } else if (p == "ListCount") {
            out = Value(list_->count());
        } else if (p == "List") {
            if (index < 0 || index >= list_->count())
                return Error(kErrInvalidValue);
            out = Value(U(list_->item(index)->text()));
        } else if (p == "Text") {
            const QListWidgetItem *chosen = list_->currentItem();
            out = Value(chosen ? U(chosen->text()) : std::string());
        } else {
            return Error(kErrNotSupported);
        }
        return {};
    }

private:
    QListWidget *list_;
    bool filling_ = false;
};

} // namespace

std::unique_ptr<ControlBase> MakeListBox(FormImpl *form, QWidget *parent,
                                         const ControlDescription &d) {
    return std::make_unique<ListBoxControl>(form, parent, d);
}

} // namespace forms::detail
