// The list box: a column of texts, one of them chosen. Items are set as an
// indexed property (List(ListCount) adds one at the end); ListCount set
// smaller drops the items past it (0 clears); ListIndex is the chosen one
// (-1: none), and choosing one raises Click.
#include <QListWidget>

#include "platform/forms/controls_p.h"
#include "platform/forms/item_list.h"

namespace forms::detail {
namespace {

// The shared rows of item_list.h read the list through ItemCount(), ItemText() and ChosenItem();
// the setters below check their ranges and return an error without changing anything.
class ListBoxControl : public TableControl<ListBoxControl> {
public:
    bool RaisesEvent(std::string_view e) const override {
        return e == "DblClick" || ControlBase::RaisesEvent(e);
    }
    ListBoxControl(FormImpl *form, QWidget *parent, const ControlDescription &d)
        : TableControl(form, d.type, d.name, d.index) {
        list_ = new QListWidget(parent);
        // Fires for a row chosen by the user and for one set through ListIndex alike; choosing the
        // row that is already current raises nothing.
        QObject::connect(list_, &QListWidget::currentRowChanged, Context(), [this](int) {
            if (filling_)
                return;
            Event e = MakeEvent("Click");
            Raise(e);
        });
        RaiseOn(list_, &QListWidget::itemDoubleClicked, "DblClick");
        SetWidget(list_);
    }

    int ItemCount() const { return list_->count(); }
    // The row must exist, 0 to ItemCount() - 1, as the list widget gives null for any other.
    QString ItemText(int i) const { return list_->item(i)->text(); }
    int ChosenItem() const { return list_->currentRow(); }

private:
    // With 3 items, 0 to 2 replace a text, 3 appends and 4 is refused, so the list never has gaps.
    Result SetItem(int index, const std::string &text) {
        if (index < 0 || index > list_->count())
            return Error(kErrInvalidValue);
        if (index == list_->count())
            list_->addItem(Q(text));
        else
            list_->item(index)->setText(Q(text));
        return {};
    }
    Result KeepItems(int64_t n) {
        if (n < 0 || n > list_->count())
            return Error(kErrInvalidValue);
        // Removing the current row makes Qt move the choice to another row, which would raise
        // Click for something nobody chose.
        filling_ = true;
        // Going from the end keeps the indexes of the remaining items. takeItem() hands over
        // ownership, so each item is deleted here. With 5 items and n = 2, rows 4, 3 and 2 go.
        while (list_->count() > n)
            delete list_->takeItem(list_->count() - 1);
        filling_ = false;
        return {};
    }
    Result Choose(int64_t i) {
        // Checked at full width, before the cast to int could cut a large value down to a valid
        // row.
        if (i < -1 || i >= list_->count())
            return Error(kErrInvalidValue);
        list_->setCurrentRow(static_cast<int>(i));
        return {};
    }

public:
    static PropertyTable<ListBoxControl> Properties() {
        using L = ListBoxControl;
        static const Property<L> kTable[] = {
            ListRow<L>([](L &l, int i, const Value &v) { return l.SetItem(i, v.AsString()); }),
            ListCountRow<L>([](L &l, int, const Value &v) { return l.KeepItems(v.AsInt()); }),
            ListIndexRow<L>([](L &l, int, const Value &v) { return l.Choose(v.AsInt()); }),
            {"Text", PropertyType::Text,
             [](const L &l, int) -> Value {
                 const QListWidgetItem *chosen = l.list_->currentItem();
                 // Empty when no row is current; the null setter makes the property read-only.
                 return chosen ? U(chosen->text()) : std::string();
             },
             nullptr},
        };
        return kTable;
    }

private:
    QListWidget *list_;
    // True only while KeepItems() removes rows; the row change handler then stays silent.
    bool filling_ = false;
};

} // namespace

std::unique_ptr<ControlBase> MakeListBox(FormImpl *form, QWidget *parent,
                                         const ControlDescription &d) {
    return std::make_unique<ListBoxControl>(form, parent, d);
}

} // namespace forms::detail
