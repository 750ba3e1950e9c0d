/*
 * Finds a program's help by the name of its help file and shows it as HTML in one browser window.
 * WinHelp asks FindHtmlHelp for a page and, when there is one, hands over to ShowHelpTopic, which
 * looks the page up again and loads it into the window that HelpWindow keeps or makes. Without a
 * page, WinHelp runs the search of FindHelpFile only to choose the wording of its message. The
 * calls share g_helpWindow, which empties itself when the window is destroyed.
 */
#include "platform/dialogs/help.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <unistd.h>
#include <vector>

#include "platform/system/files.h"
#include "platform/system/places.h"
#include "platform/windows/message_box.h"

namespace {

constexpr char kHelpCaption[] = "ヘルプ";

// Empty when getcwd fails, for instance because the path does not fit the buffer; FindHelpFile
// then passes the directory over.
std::string CurrentDirectory() {
    std::vector<char> buffer(4096);
    return ::getcwd(buffer.data(), buffer.size()) ? std::string(buffer.data()) : std::string();
}

std::string Leaf(const std::string &path) {
    const std::size_t slash = path.rfind(platform::kPathSeparator);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "Guide.HLP" gives "guide", and a name without a dot is kept whole. Only A to Z are lowered, so
// the bytes of other characters stay as they are. ".HLP" gives "", which FindHtmlHelp takes as no
// help.
std::string Stem(const std::string &helpFile) {
    std::string stem = Leaf(helpFile);
    stem = stem.substr(0, stem.rfind('.'));
    for (char &c : stem)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return stem;
}

std::string IndexIn(const QString &folder) {
    const QFileInfo index(QDir(folder).filePath(QStringLiteral("index.html")));
    return index.isFile() ? index.absoluteFilePath().toStdString() : std::string();
}

// One help window for the program. Opened from a modal dialog it belongs to
// that dialog, or the dialog's modality would keep the user out of it.
QPointer<QTextBrowser> g_helpWindow;

QTextBrowser *HelpWindow() {
    QWidget *modal = QApplication::activeModalWidget();
    // The window is made anew rather than moved to another parent. Deleting it clears the
    // QPointer, so the next test sees null and builds one for the present modal widget.
    if (g_helpWindow && g_helpWindow->parentWidget() != modal)
        delete g_helpWindow;
    if (!g_helpWindow) {
        g_helpWindow = new QTextBrowser(modal);
        // Having a parent would otherwise embed the browser in the dialog; this flag keeps it a
        // window of its own.
        g_helpWindow->setWindowFlag(Qt::Window);
        // Closing destroys the window and so clears g_helpWindow; the next topic gets a new one.
        g_helpWindow->setAttribute(Qt::WA_DeleteOnClose);
        g_helpWindow->setObjectName(QStringLiteral("qmx-help"));
        // Pages of the guide open here; addresses outside it in the browser.
        g_helpWindow->setOpenExternalLinks(true);
        g_helpWindow->resize(760, 640);
        QObject::connect(g_helpWindow, &QTextBrowser::sourceChanged, g_helpWindow,
                         [] { g_helpWindow->setWindowTitle(g_helpWindow->documentTitle()); });
    }
    return g_helpWindow;
}

} // namespace

namespace platform {

std::string FindHtmlHelp(const std::string &helpFile) {
    const std::string stem = Stem(helpFile);
    if (stem.empty())
        return {};
    const QByteArray overridden = qgetenv("QMX_HELP_DIR");
    // A variable set to nothing counts as not set.
    if (!overridden.isEmpty())
        return IndexIn(QString::fromLocal8Bit(overridden));
    const QDir program(QCoreApplication::applicationDirPath());
    std::string found = IndexIn(program.filePath(QStringLiteral("help")));
#ifdef QMX_DOC_FROM_PROGRAM
    // Only this folder depends on the stem; the two places before it give the same page for
    // whatever name is not empty.
    if (found.empty())
        found = IndexIn(QDir::cleanPath(program.filePath(QStringLiteral(QMX_DOC_FROM_PROGRAM "/") +
                                                         QString::fromStdString(stem) +
                                                         QStringLiteral("/html"))));
#endif
    return found;
}

bool ShowHelpTopic(HWND owner, const std::string &helpFile, const std::string &topic) {
    const std::string page = FindHtmlHelp(helpFile);
    if (page.empty()) {
        const std::string text = "ヘルプ \"" + Leaf(helpFile) + "\" の HTML 版が見つかりません。";
        MessageBox(owner, text.c_str(), kHelpCaption, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(page));
    if (!topic.empty())
        url.setFragment(QString::fromStdString(topic));
    QTextBrowser *window = HelpWindow();
    window->setSource(url);
    // A new window is still hidden here, and one already open may lie behind others, so it is
    // shown, raised and activated in turn.
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

std::string ShownHelpPage() {
    if (!g_helpWindow || !g_helpWindow->isVisible())
        return {};
    // toLocalFile leaves the fragment out, so it is put back: "/help/index.html#keys".
    return g_helpWindow->source().toLocalFile().toStdString() +
           (g_helpWindow->source().hasFragment()
                ? "#" + g_helpWindow->source().fragment().toStdString()
                : std::string());
}

std::string FindHelpFile(const std::string &helpFile) {
    if (helpFile.empty())
        return {};
    // A name with a directory is looked for there alone; a miss does not go on to the directories
    // below.
    if (helpFile.find(kPathSeparator) != std::string::npos) {
        const std::size_t slash = helpFile.rfind(kPathSeparator);
        const std::string dir = helpFile.substr(0, slash + 1);
        const auto found = FindFileNoCase(dir, helpFile.substr(slash + 1));
        return found ? dir + *found : std::string();
    }
    // The order of the list is the order of the search: the first directory holding the file wins.
    for (const std::string &dir : {ProgramDirectory(), WindowsDirectory(), CurrentDirectory()}) {
        if (dir.empty())
            continue;
        const std::string withSeparator = WithTrailingSeparator(dir);
        if (const auto found = FindFileNoCase(withSeparator, helpFile))
            return withSeparator + *found;
    }
    return {};
}

} // namespace platform

BOOL WinHelp(HWND owner, const char *helpFile, UINT command, DWORD data) {
    (void)data;
    // Tested before helpFile is looked at, so quitting needs no name.
    if (command == HELP_QUIT)
        return TRUE;
    // A std::string cannot be made from null; as "" the name fails both searches and ends in the
    // message.
    const std::string name = helpFile ? helpFile : "";
    if (!platform::FindHtmlHelp(name).empty())
        return platform::ShowHelpTopic(owner, name, "") ? TRUE : FALSE;
    const std::string found = platform::FindHelpFile(name);
    const std::string text =
        found.empty() ? "ヘルプ ファイル \"" + Leaf(name) + "\" が見つかりません。"
                      : "ヘルプ ファイル \"" + found +
                            "\" は見つかりましたが、この形式のヘルプを表示できるビューアーが"
                            "このシステムにはありません。";
    MessageBox(owner, text.c_str(), kHelpCaption, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}
