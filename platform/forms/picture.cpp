// The picture box and the image: a picture file beside the forms.
#include <QDir>
#include <QLabel>
#include <QPixmap>

#include "platform/forms/controls_p.h"

namespace forms::detail {
namespace {

// Shows a picture file in a QLabel, as a bordered picture box or as a bare image; the type name
// given at creation decides which, and both use one property table. The row for a property acts
// straight on the label or goes through SetPicture. Stretch and border are held by the label
// itself and read back from it, while the file name is kept in picture_.
class PictureControl : public TableControl<PictureControl> {
public:
    PictureControl(FormImpl *form, QWidget *parent, const ControlDescription &d)
        : TableControl(form, d.type, d.name, d.index) {
        label_ = new QLabel(parent);
        label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        image_ = d.type == "Image";
        if (!image_)
            label_->setFrameStyle(QFrame::Box | QFrame::Plain); // a picture box has a border
        tabStop_ = false;
        SetWidget(label_);
        // A picture box can take the focus from a click but not from Tab; an image takes none.
        label_->setFocusPolicy(image_ ? Qt::NoFocus : Qt::ClickFocus);
    }

    static PropertyTable<PictureControl> Properties() {
        using C = PictureControl;
        using T = PropertyType;
        // Taken and kept by the toolkit, which always draws what is shown.
        constexpr auto accepted = [](C &, int, const Value &) { return Result{}; };
        // Static, because the returned span only points at these rows.
        static const Property<C> kTable[] = {
            {"Picture", T::Text, [](const C &c, int) -> Value { return c.picture_; },
             [](C &c, int, const Value &v) { return c.SetPicture(v.AsString()); }},
            {"Stretch", T::Boolean,
             [](const C &c, int) -> Value { return c.label_->hasScaledContents(); },
             [](C &c, int, const Value &v) {
                 c.label_->setScaledContents(v.AsBool());
                 return Result{};
             }},
            {"BorderStyle", T::Integer,
             [](const C &c, int) -> Value {
                 // Any frame but NoFrame reads as 1, so a BorderStyle set to 5 comes back as 1.
                 return c.label_->frameStyle() == QFrame::NoFrame ? 0 : 1;
             },
             [](C &c, int, const Value &v) {
                 c.label_->setFrameStyle(v.AsInt() ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
                 return Result{};
             }},
            {"AutoRedraw", T::Boolean, nullptr, accepted},
            {"ScaleMode", T::Integer, nullptr, accepted},
        };
        return kTable;
    }

private:
    // A picture file beside the forms; an empty name clears the picture.
    Result SetPicture(const std::string &file) {
        picture_ = file;
        if (picture_.empty()) {
            label_->setPixmap(QPixmap());
            return {};
        }
        // A relative name such as logo.bmp is taken from the forms folder; an absolute one is used
        // as it is.
        const QPixmap pixmap(QDir(Q(FormsDirectory())).absoluteFilePath(Q(picture_)));
        // A file that is missing or in no format Qt can read gives a null pixmap, which becomes
        // error 380.
        if (pixmap.isNull())
            return Error(kErrInvalidValue);
        label_->setPixmap(pixmap);
        return {};
    }

    QLabel *label_;
    bool image_;
    std::string picture_;
};

} // namespace

std::unique_ptr<ControlBase> MakePicture(FormImpl *form, QWidget *parent,
                                         const ControlDescription &d) {
    return std::make_unique<PictureControl>(form, parent, d);
}

} // namespace forms::detail
