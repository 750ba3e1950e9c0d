// The drive list: the root, the home directory and mounted removable media.
#include <QComboBox>
#include <QDir>
#include <QStorageInfo>

#include "platform/forms/controls_p.h"

namespace forms::detail {
namespace {

// The "drives" of this system: the root, the user's home directory and the
// mounted volumes of removable media, each named by its mount point.
QStringList Drives() {
    // The root is put in first, so it is index 0 in the list.
    QStringList drives{QStringLiteral("/")};
    const QString home = QDir::cleanPath(QDir::homePath());
    // A home directory that is the root itself is not listed twice. cleanPath has removed a
    // trailing slash, which DriveOf relies on when it adds its own.
    if (home != "/" && QDir(home).exists())
        drives << home;
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes()) {
        const QString root = v.rootPath();
        // Picks removable media by where they are mounted; a volume at /boot, or at /mnt itself,
        // is left out.
        if (root.startsWith("/media/") || root.startsWith("/mnt/") ||
            root.startsWith("/run/media/"))
            drives << root;
    }
    return drives;
}

// The drive a path lies on: the longest drive that starts it.
QString DriveOf(const QString &path, const QStringList &drives) {
    // The root is the fallback for a path under no other drive. With /home/u in the list,
    // /home/u/work gives /home/u, but /home/user2 gives "/", because a match must end at a slash
    // or at the path's end.
    QString best = QStringLiteral("/");
    for (const QString &d : drives)
        if (d != "/" && (path == d || path.startsWith(d + '/')) && d.size() > best.size())
            best = d;
    return best;
}

// A combo box over the drives found when the control is made. Choosing an entry, by hand or
// through Drive or ListIndex, goes through the box's index signal, so both raise Change, and
// selecting the current entry again raises nothing.
class DriveListControl : public ControlBase {
public:
    bool RaisesEvent(std::string_view e) const override {
        return e == "Change" || ControlBase::RaisesEvent(e);
    }
    DriveListControl(FormImpl *form, QWidget *parent, const ControlDescription &d)
        : ControlBase(form, d.type, d.name, d.index) {
        combo_ = new QComboBox(parent);
        combo_->addItems(Drives());
        // Connected after the box is filled, because adding the first items selects one and would
        // raise Change.
        QObject::connect(combo_, &QComboBox::currentIndexChanged, Context(), [this] {
            Event e = MakeEvent("Change");
            Raise(e);
        });
        SetWidget(combo_);
    }

protected:
    Result SetOwn(std::string_view p, int index, const Value &v) override {
        if (p == "Drive") {
            const QString wanted = QDir::cleanPath(Q(v.AsString()));
            const QStringList drives = Drives();
            // Any path is accepted and reduced to its drive; an empty one means the root.
            const QString drive = DriveOf(wanted.isEmpty() ? "/" : wanted, drives);
            if (!QDir(drive).isReadable())
                return Error(kErrDeviceUnavailable);
            // The drives were read afresh above, while the box keeps those from its creation, so a
            // volume mounted since then is not found and is refused.
            const int at = combo_->findText(drive);
            if (at < 0)
                return Error(kErrDeviceUnavailable);
            combo_->setCurrentIndex(at);
            return {};
        }
        if (p == "ListIndex") {
            const int64_t i = v.AsInt();
            if (i < 0 || i >= combo_->count())
                return Error(kErrInvalidValue);
            // Checked before the index moves, so a refused drive leaves the selection as it was
            // and raises no Change.
            if (!QDir(combo_->itemText(static_cast<int>(i))).isReadable())
                return Error(kErrDeviceUnavailable);
            combo_->setCurrentIndex(static_cast<int>(i));
            return {};
        }
        if (p == "List" || p == "ListCount")
            return Error(kErrReadOnly);
        (void)index;
        return Error(kErrNotSupported);
    }
    Result GetOwn(std::string_view p, int index, Value &out) const override {
        if (p == "Drive")
            out = Value(U(combo_->currentText()));
        else if (p == "ListIndex")
            out = Value(combo_->currentIndex());
        else if (p == "ListCount")
            out = Value(combo_->count());
        else if (p == "List") {
            // List needs an index; -1, which stands for none, is refused here along with those
            // past the end.
            if (index < 0 || index >= combo_->count())
                return Error(kErrInvalidValue);
            out = Value(U(combo_->itemText(index)));
        } else
            return Error(kErrNotSupported);
        return {};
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
