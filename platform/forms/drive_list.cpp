// The drive list: the root, the home directory and mounted removable media.
#include <QComboBox>
#include <QDir>
#include <QStorageInfo>

#include "platform/forms/controls_p.h"
#include "platform/forms/item_list.h"

namespace forms::detail {
namespace {

// The "drives" of this system: the root, the user's home directory and the
// mounted volumes of removable media, each named by its mount point.
QStringList Drives() {
    // The root always comes first, so the list is never empty and DriveOf's fallback is always in
    // it.
    QStringList drives{QStringLiteral("/")};
    const QString home = QDir::cleanPath(QDir::homePath());
    // A home of "/" would list the root twice.
    if (home != "/" && QDir(home).exists())
        drives << home;
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes()) {
        const QString root = v.rootPath();
        // The prefixes end in a slash, so a volume mounted at /mnt itself is left out while
        // /mnt/usb is listed.
        if (root.startsWith("/media/") || root.startsWith("/mnt/") ||
            root.startsWith("/run/media/"))
            drives << root;
    }
    return drives;
}

// The drive a path lies on: the longest drive that starts it.
QString DriveOf(const QString &path, const QStringList &drives) {
    QString best = QStringLiteral("/");
    // The added slash keeps the match to whole folder names: with the drive "/media/usb", the path
    // "/media/usb/a" lies on it but "/media/usb2/a" falls back to "/". The root is the starting
    // value, so the loop skips it.
    for (const QString &d : drives)
        if (d != "/" && (path == d || path.startsWith(d + '/')) && d.size() > best.size())
            best = d;
    return best;
}

// The combo box is filled once, at creation, and its items are the control's only copy of the
// list; count, text and choice are all read from it.
class DriveListControl : public TableControl<DriveListControl> {
public:
    bool RaisesEvent(std::string_view e) const override {
        return e == "Change" || ControlBase::RaisesEvent(e);
    }
    DriveListControl(FormImpl *form, QWidget *parent, const ControlDescription &d)
        : TableControl(form, d.type, d.name, d.index) {
        combo_ = new QComboBox(parent);
        combo_->addItems(Drives());
        // Connected after addItems, because filling an empty combo box selects its first item and
        // would raise Change during creation.
        RaiseOn(combo_, &QComboBox::currentIndexChanged, "Change");
        SetWidget(combo_);
    }

    int ItemCount() const { return combo_->count(); }
    QString ItemText(int i) const { return combo_->itemText(i); }
    int ChosenItem() const { return combo_->currentIndex(); }

private:
    Result SetDrive(const std::string &path) {
        const QString wanted = QDir::cleanPath(Q(path));
        // An empty path stands for the root, and so in effect does a relative one, since no drive
        // starts it.
        const QString drive = DriveOf(wanted.isEmpty() ? "/" : wanted, Drives());
        if (!QDir(drive).isReadable())
            return Error(kErrDeviceUnavailable);
        const int at = combo_->findText(drive);
        // Drives() was read afresh, but the combo box dates from creation, so a volume mounted
        // since then is refused here. Both refusals come before the choice is moved.
        if (at < 0)
            return Error(kErrDeviceUnavailable);
        combo_->setCurrentIndex(at);
        return {};
    }
    Result Choose(int64_t i) {
        // The range is tested on the 64-bit value, before the casts to int could cut it short.
        // Index -1 is refused too, so a program cannot clear the choice.
        if (i < 0 || i >= combo_->count())
            return Error(kErrInvalidValue);
        if (!QDir(combo_->itemText(static_cast<int>(i))).isReadable())
            return Error(kErrDeviceUnavailable);
        // Choosing another drive raises Change through the combo box's signal; choosing the
        // current one raises nothing.
        combo_->setCurrentIndex(static_cast<int>(i));
        return {};
    }

public:
    // The drives are the system's: the program chooses one, it lists none.
    static PropertyTable<DriveListControl> Properties() {
        using D = DriveListControl;
        // One static table serves every drive list, so its functions capture nothing and get the
        // control as d. Drive reads back the mount point, not the path set: "/media/usb/a" comes
        // back as "/media/usb" when that is the drive found.
        static const Property<D> kTable[] = {
            {"Drive", PropertyType::Text,
             [](const D &d, int) -> Value { return U(d.combo_->currentText()); },
             [](D &d, int, const Value &v) { return d.SetDrive(v.AsString()); }},
            ListIndexRow<D>([](D &d, int, const Value &v) { return d.Choose(v.AsInt()); }),
            ListCountRow<D>(nullptr),
            ListRow<D>(nullptr),
        };
        return kTable;
    }

private:
    QComboBox *combo_;
};

} // namespace

std::unique_ptr<ControlBase> MakeDriveList(FormImpl *form, QWidget *parent,
                                           const ControlDescription &d) {
    return std::make_unique<DriveListControl>(form, parent, d);
}

} // namespace forms::detail
