// Inside the forms runtime: the maker of each control type, each type in a
// file of its own; controls.cpp picks one by the type's name.
#pragma once

#include <memory>

#include "platform/forms/runtime_p.h"

namespace forms::detail {

// A standard control whose own properties are one table, Derived::Properties().
template <class Derived> class TableControl : public ControlBase {
protected:
    using ControlBase::ControlBase;
    Result SetOwn(std::string_view p, int index, const Value &v) override {
        return SetFromTable(Derived::Properties(), static_cast<Derived &>(*this), p, index, v);
    }
    Result GetOwn(std::string_view p, int index, Value &out) const override {
        return GetFromTable(Derived::Properties(), static_cast<const Derived &>(*this), p, index,
                            out);
    }
};

std::unique_ptr<ControlBase> MakeLabel(FormImpl *form, QWidget *parent,
                                       const ControlDescription &d);
std::unique_ptr<ControlBase> MakeTextBox(FormImpl *form, QWidget *parent,
                                         const ControlDescription &d);
std::unique_ptr<ControlBase> MakeCommandButton(FormImpl *form, QWidget *parent,
                                               const ControlDescription &d);
std::unique_ptr<ControlBase> MakeCheckBox(FormImpl *form, QWidget *parent,
                                          const ControlDescription &d);
// A PictureBox or an Image.
std::unique_ptr<ControlBase> MakePicture(FormImpl *form, QWidget *parent,
                                         const ControlDescription &d);
std::unique_ptr<ControlBase> MakeTimer(FormImpl *form, const ControlDescription &d);
std::unique_ptr<ControlBase> MakeDriveList(FormImpl *form, QWidget *parent,
                                           const ControlDescription &d);
std::unique_ptr<ControlBase> MakeDirList(FormImpl *form, QWidget *parent,
                                         const ControlDescription &d);
std::unique_ptr<ControlBase> MakeListBox(FormImpl *form, QWidget *parent,
                                         const ControlDescription &d);
std::unique_ptr<ControlBase> MakeMenu(FormImpl *form, QMenuBar *bar, ControlBase *parentMenu,
                                      const ControlDescription &d);
// The frame around the control a custom control class's factory makes;
// nullptr when it makes none, or one without a widget.
std::unique_ptr<ControlBase> MakeCustomFrame(FormImpl *form, QWidget *parent,
                                             const ControlDescription &d,
                                             const CustomControlFactory &factory);

} // namespace forms::detail
