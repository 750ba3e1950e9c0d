// The picture box and the image: a picture file beside the forms.
#include <QDir>
#include <QLabel>
#include <QPixmap>

#include "platform/forms/controls_p.h"

namespace forms::detail {
namespace {

// Shows a picture file in a QLabel, for both the picture box and the image; image_, taken from the
// type name, tells them apart. Setting Picture finds the file from the forms' folder, loads it at
// once and hands the pixmap to the label, while the other properties only change how the label
// draws it.
class PictureControl : public ControlBase {
public:
    PictureControl(FormImpl *form, QWidget *parent, const ControlDescription &d)
        : ControlBase(form, d.type, d.name, d.index) {
        label_ = new QLabel(parent);
        label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        image_ = d.type == "Image";
        if (!image_)
            label_->setFrameStyle(QFrame::Box | QFrame::Plain); // a picture box has a border
        tabStop_ = false;
        SetWidget(label_);
        // A picture box takes the focus by a click but not by Tab; an image never takes it from
        // the mouse or keyboard.
        label_->setFocusPolicy(image_ ? Qt::NoFocus : Qt::ClickFocus);
    }

protected:
    Result SetOwn(std::string_view p, int, const Value &v) override {
        if (p == "Picture") {
            picture_ = v.AsString();
            // An empty name clears the picture and must not reach the path below, where it would
            // stand for the folder itself.
            if (picture_.empty()) {
                label_->setPixmap(QPixmap());
                return {};
            }
            // A relative name starts at the forms' folder; an absolute one is used as it is.
            const QString path = QDir(Q(FormsDirectory())).absoluteFilePath(Q(picture_));
            const QPixmap pixmap(path);
            if (pixmap.isNull())
                return Error(kErrInvalidValue);
            label_->setPixmap(pixmap);
            return {};
        }
        if (p == "Stretch") {
            label_->setScaledContents(v.AsBool());
            return {};
        }
        if (p == "BorderStyle") {
            label_->setFrameStyle(v.AsInt() ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
            return {};
        }
        // Accepted without effect, so that a form that sets them gets no error.
        if (p == "AutoRedraw" || p == "ScaleMode")
            return {};
        return Error(kErrNotSupported);
    }
    Result GetOwn(std::string_view p, int, Value &out) const override {
        if (p == "Picture")
            out = Value(picture_);
        else
            return Error(kErrNotSupported);
        return {};
    }

private:
    QLabel *label_;
    bool image_;
    // The name as set, not the full path; GetOwn returns it.
    std::string picture_;
};

} // namespace

std::unique_ptr<ControlBase> MakePicture(FormImpl *form, QWidget *parent,
                                         const ControlDescription &d) {
    return std::make_unique<PictureControl>(form, parent, d);
}

} // namespace forms::detail
