// Menu items of a form's menu bar, their shortcuts and the menus they open.
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <vector>

#include "platform/forms/accessibility_p.h"
#include "platform/forms/controls_p.h"

namespace forms::detail {
namespace {

// A caption as the menu draws it: the first "&" marks the access key; a
// further one (a second key for kana keyboards) only drops out, so that the
// caption is measured and drawn whole with one access key. "&&" stays "&".
QString MenuText(const std::string &caption) {
    const QString text = Q(caption);
    QString out;
    bool marked = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A "&" at the very end has no character to mark and is copied as it is; the test also
        // keeps text[i + 1] below in range.
        if (text[i] != QLatin1Char('&') || i + 1 == text.size()) {
            out += text[i];
        } else if (text[i + 1] == QLatin1Char('&')) {
            out += QStringLiteral("&&");
            ++i;
        } else if (!marked) {
            // "&A&B" becomes "&AB": the first mark is kept, the second matches no branch and drops
            // out.
            out += text[i];
            marked = true;
        }
    }
    return out;
}

class MenuControl : public TableControl<MenuControl> {
public:
    bool RaisesEvent(std::string_view e) const override { return e == "Click"; }
    MenuControl(FormImpl *form, QMenuBar *bar, MenuControl *parent, const ControlDescription &d)
        : TableControl(form, "Menu", d.name, d.index), parent_(parent) {
        tabStop_ = false;
        if (!d.children.empty()) {
            menu_ = new QMenu(parent ? static_cast<QWidget *>(parent->menu_) : bar);
            action_ = menu_->menuAction();
            QObject::connect(menu_, &QMenu::aboutToShow, Context(), [this] {
                Event e = MakeEvent("Click");
                Raise(e);
            });
        } else {
            action_ = new QAction(parent ? static_cast<QObject *>(parent->menu_) : bar);
            QObject::connect(action_, &QAction::triggered, Context(), [this] {
                // A shortcut of an item under a disabled menu does nothing.
                // The tick is the program's to set: Qt's own toggle is undone.
                action_->setChecked(checked_);
                for (MenuControl *m = this; m; m = m->parent_)
                    if (!m->enabled_ || !m->visible_)
                        return;
                Event e = MakeEvent("Click");
                Raise(e);
            });
        }
        if (parent && parent->menu_)
            parent->menu_->addAction(action_);
        else
            bar->addAction(action_);
    }
    MenuControl *parentMenu() const { return parent_; }
    QAction *action() const { return action_; }
    void RaiseClick() {
        Event e = MakeEvent("Click");
        Raise(e);
    }

protected:
    void ApplyGeometry() override {}

public:
    // A menu item has no widget that could take the focus.
    Result SetFocus() override { return Error(kErrInvalidCall); }

    // A menu item keeps Visible and Enabled itself: it has no window.
    static PropertyTable<MenuControl> Properties() {
        using M = MenuControl;
        using T = PropertyType;
        // The designer's settings for the window list, help and embedding,
        // which these menus have no use for.
        constexpr auto accepted = [](M &, int, const Value &) { return Result{}; };
        static const Property<M> kTable[] = {
            {"Caption", T::Text, [](const M &m, int) -> Value { return m.caption_; },
             [](M &m, int, const Value &v) {
                 m.SetCaption(v.AsString());
                 return Result{};
             }},
            {"Enabled", T::Boolean, [](const M &m, int) -> Value { return m.enabled_; },
             [](M &m, int, const Value &v) {
                 m.enabled_ = v.AsBool();
                 m.action_->setEnabled(m.enabled_);
                 if (m.menu_)
                     m.menu_->setEnabled(m.enabled_);
                 return Result{};
             }},
            {"Visible", T::Boolean, [](const M &m, int) -> Value { return m.visible_; },
             [](M &m, int, const Value &v) {
                 m.visible_ = v.AsBool();
                 m.action_->setVisible(m.visible_);
                 return Result{};
             }},
            {"Checked", T::Boolean, [](const M &m, int) -> Value { return m.checked_; },
             [](M &m, int, const Value &v) {
                 // An item the program ticks is a tick item, ticked or not.
                 m.checked_ = v.AsBool();
                 m.action_->setCheckable(true);
                 m.action_->setChecked(m.checked_);
                 return Result{};
             }},
            {"Shortcut", T::Integer, [](const M &m, int) -> Value { return m.shortcut_; },
             [](M &m, int, const Value &v) { return m.SetShortcut(v.AsInt()); }},
            {"WindowList", T::Boolean, nullptr, accepted},
            {"HelpContextID", T::Integer, nullptr, accepted},
            {"NegotiatePosition", T::Integer, nullptr, accepted},
        };
        return kTable;
    }

private:
    void SetCaption(const std::string &caption) {
        caption_ = caption;
        // A separator is drawn as a line only: a style draws the text of
        // a separator that has one.
        action_->setSeparator(caption_ == "-");
        action_->setText(caption_ == "-" ? QString() : MenuText(caption_));
        SetMenuItemCaption(action_, caption_);
    }
    // Ctrl+A to Ctrl+Z as 1 to 26; 0 for none.
    Result SetShortcut(int64_t n) {
        if (n < 0 || n > 26)
            return Error(kErrInvalidValue);
        shortcut_ = static_cast<int>(n);
        action_->setShortcut(
            n == 0 ? QKeySequence()
                   : QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_A + n - 1)));
        return {};
    }

    // Null for an item directly in the menu bar, which ends the walks up through the menus.
    MenuControl *parent_;
    // Null for an item without children.
    QMenu *menu_ = nullptr;
    QAction *action_ = nullptr;
    std::string caption_;
    bool enabled_ = true, checked_ = false;
    int shortcut_ = 0;
};

} // namespace

std::unique_ptr<ControlBase> MakeMenu(FormImpl *form, QMenuBar *bar, ControlBase *parentMenu,
                                      const ControlDescription &d) {
    // The cast is unchecked: parentMenu must be null or come from MakeMenu.
    return std::make_unique<MenuControl>(form, bar, static_cast<MenuControl *>(parentMenu), d);
}

void OpenMenusOfShortcut(FormImpl *form, const QKeySequence &pressed) {
    for (ControlBase *c : form->Menus()) {
        auto *item = static_cast<MenuControl *>(c);
        // An item without a shortcut is passed over first, or an empty key sequence would match
        // it.
        if (item->action()->shortcut().isEmpty() || item->action()->shortcut() != pressed)
            continue;
        std::vector<MenuControl *> above;
        for (MenuControl *m = item->parentMenu(); m; m = m->parentMenu())
            above.push_back(m);
        // The walk up gathered the innermost menu first, so it is run backwards: for an item in B,
        // itself in A, A's Click comes before B's. The item's own Click is not raised here but by
        // its action. Only the first item with this shortcut counts.
        for (auto m = above.rbegin(); m != above.rend(); ++m)
            (*m)->RaiseClick();
        return;
    }
}

} // namespace forms::detail
