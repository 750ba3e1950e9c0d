// The directory list: a path's ancestors and its subdirectories.
#include <QDir>
#include <QFileInfo>
#include <QListWidget>

#include "platform/forms/controls_p.h"
#include "platform/forms/item_list.h"

namespace forms::detail {
namespace {

// A directory list shows the path's ancestors from the root down, the path
// itself (index -1), then its subdirectories (indexes 0 .. ListCount - 1);
// List(-2) is the parent, List(-3) the grandparent and so on.
class DirListControl : public TableControl<DirListControl> {
public:
    bool RaisesEvent(std::string_view e) const override {
        return e == "Change" || ControlBase::RaisesEvent(e);
    }
    DirListControl(FormImpl *form, QWidget *parent, const ControlDescription &d)
        : TableControl(form, d.type, d.name, d.index) {
        list_ = new QListWidget(parent);
        QObject::connect(list_, &QListWidget::itemDoubleClicked, Context(),
                         [this](QListWidgetItem *item) {
                             const int row = list_->row(item);
                             // A folder that cannot be read (or is gone) is
                             // not entered: the list stays where it is.
                             (void)SetPath(EntryAt(row - static_cast<int>(chain_.size())));
                         });
        QObject::connect(list_, &QListWidget::currentRowChanged, Context(), [this](int) {
            if (filling_)
                return;
            Event e = MakeEvent("Click");
            Raise(e);
        });
        SetWidget(list_);
        // An unreadable working folder leaves the list empty until Path is set.
        (void)SetPath(QDir::currentPath());
    }

protected:
    // Turns a list index into a full path. For /home/u, chain_ holds "/", "/home" and "/home/u",
    // so -1 gives 3 - 1 = 2, the path itself, and -2 gives "/home". An index out of range at
    // either end gives an empty string, which SetPath and GetOwn turn into errors.
    QString EntryAt(int index) const {
        if (index < 0) {
            const int at = static_cast<int>(chain_.size()) + index;
            return at >= 0 ? chain_[at] : QString();
        }
        return index < subdirs_.size() ? subdirs_[index] : QString();
    }

    Result SetPath(const QString &wanted) {
        if (wanted.isEmpty())
            return Error(kErrPathNotFound);
        // A relative path is taken from the directory shown, not from the process's current one:
        // in /home/u, "work" gives /home/u/work and ".." gives /home.
        const QString absolute =
            QDir::cleanPath(QDir::isAbsolutePath(wanted) ? wanted : QDir(path_).filePath(wanted));
        const QDir dir(absolute);
        // Tested before any member changes, so a refused path leaves the list as it was.
        if (!dir.exists() || !dir.isReadable())
            return Error(kErrPathNotFound);
        const bool changed = absolute != path_;
        path_ = absolute;
        chain_.clear();
        // Walks up by parent, prepending each, so that the root ends up first. The walk ends at
        // the root or at a path that is its own parent, which would otherwise loop forever.
        for (QString p = path_;; p = QFileInfo(p).path()) {
            chain_.prepend(p);
            if (p == "/" || QFileInfo(p).path() == p)
                break;
        }
        subdirs_.clear();
        for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            subdirs_ << QDir::cleanPath(path_ + '/' + name);
        filling_ = true;
        list_->clear();
        for (int i = 0; i < chain_.size(); ++i) {
            // The root has no file name, so its whole path is shown. Each level is indented by one
            // more space.
            const QString name = i == 0 ? chain_[i] : QFileInfo(chain_[i]).fileName();
            list_->addItem(QString(i, ' ') + name);
        }
        for (const QString &s : subdirs_)
            list_->addItem(QString(chain_.size(), ' ') + QFileInfo(s).fileName());
        list_->setCurrentRow(static_cast<int>(chain_.size()) - 1);
        filling_ = false;
        // Raised last, when the members and the list already agree, so a handler can read the new
        // state. Setting the same path again rereads the subdirectories without a Change.
        if (changed) {
            Event e = MakeEvent("Change");
            Raise(e);
        }
        return {};
    }

    Result Choose(int64_t i) {
        if (i < -static_cast<int64_t>(chain_.size()) || i >= subdirs_.size())
            return Error(kErrInvalidValue);
        list_->setCurrentRow(static_cast<int>(i + chain_.size()));
        return {};
    }

public:
    int ItemCount() const { return static_cast<int>(subdirs_.size()); }
    QString ItemText(int i) const { return EntryAt(i); }
    int ChosenItem() const { return list_->currentRow() - static_cast<int>(chain_.size()); }

    // The folders are the file system's: the program moves through them, it
    // lists none. List(0) on are the folders in the one shown, List(-1) that
    // folder itself and List(-2) down the folders above it.
    static PropertyTable<DirListControl> Properties() {
        using D = DirListControl;
        static const Property<D> kTable[] = {
            {"Path", PropertyType::Text, [](const D &d, int) -> Value { return U(d.path_); },
             [](D &d, int, const Value &v) { return d.SetPath(Q(v.AsString())); }},
            ListIndexRow<D>([](D &d, int, const Value &v) { return d.Choose(v.AsInt()); }),
            ListCountRow<D>(nullptr),
            WithFirst<D>(ListRow<D>(nullptr),
                         [](const D &d) { return -static_cast<int>(d.chain_.size()); }),
        };
        return kTable;
    }

private:
    QListWidget *list_;
    QString path_;
    QStringList chain_, subdirs_;
    bool filling_ = false;
};

} // namespace

std::unique_ptr<ControlBase> MakeDirList(FormImpl *form, QWidget *parent,
                                         const ControlDescription &d) {
    return std::make_unique<DirListControl>(form, parent, d);
}

} // namespace forms::detail
