// The table of registered resources. Pictures are XPM texts, read by Qt.
#include <QByteArray>
#include <QString>
#include <vector>

#include "platform/dialogs/resource_image.h"

namespace platform {
namespace {

// Points at the caller's table without copying it, so the table must stay alive until
// UnregisterResources.
struct Registered {
    HINSTANCE Module;
    const ResourceData *Table;
    std::size_t Count;
};

// Built on the first call, so a library may register its resources during static initialization,
// whatever the order.
std::vector<Registered> &Tables() {
    static std::vector<Registered> tables;
    return tables;
}

bool SameName(const char *a, const char *b) {
    return QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
}

// With anyModule set, module is ignored and the entries registered with a null module are
// searched. The first match in registration order wins.
const ResourceData *Lookup(HINSTANCE module, ResourceKind kind, const char *name, bool anyModule) {
    for (const Registered &r : Tables()) {
        if (anyModule ? r.Module != nullptr : r.Module != module)
            continue;
        for (std::size_t i = 0; i < r.Count; ++i)
            if (r.Table[i].Kind == kind && SameName(r.Table[i].Name, name))
                return &r.Table[i];
    }
    return nullptr;
}

} // namespace

void RegisterResources(HINSTANCE module, const ResourceData *resources, std::size_t count) {
    if (resources != nullptr)
        Tables().push_back({module, resources, count});
}

void UnregisterResources(const ResourceData *resources) {
    // Entries are recognised by the table's address, so each registration of the same table goes,
    // whatever its module.
    std::erase_if(Tables(), [&](const Registered &r) { return r.Table == resources; });
}

bool FindResource(HINSTANCE module, ResourceKind kind, const char *name, std::string_view *bytes) {
    if (name == nullptr)
        return false;
    // A null module skips the first search and goes straight to the resources registered for any
    // module.
    const ResourceData *found = module != nullptr ? Lookup(module, kind, name, false) : nullptr;
    if (found == nullptr)
        found = Lookup(module, kind, name, true);
    if (found == nullptr)
        return false;
    // The view refers to the registered bytes themselves and is valid as long as they are.
    if (bytes != nullptr)
        *bytes = std::string_view(reinterpret_cast<const char *>(found->Bytes), found->Size);
    return true;
}

QImage LoadResourceImage(HINSTANCE module, ResourceKind kind, const char *name) {
    std::string_view bytes;
    if (kind == ResourceKind::Dialog || !FindResource(module, kind, name, &bytes))
        return QImage();
    QImage image;
    // Bytes that do not parse as XPM leave the image null, the same result as a missing resource.
    image.loadFromData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), "XPM");
    return image;
}

} // namespace platform
