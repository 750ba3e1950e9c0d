/*
 * Turns a WebDAV multistatus answer, with the CalDAV properties in it, into plain resource records
 * in one forward pass over the XML. ParseMultistatus hands the text to a Reader, whose Run walks
 * the responses; each response gathers its propstat blocks, and each of those its properties. The
 * stream's error state is shared by all these steps: once it is set, their loops end and Run
 * reports the failure without any resources. StatusOfLine reduces the status lines met on the way
 * to a number.
 */
#include "platform/net/multistatus.h"

#include <QXmlStreamReader>

#include <charconv>

namespace platform::net {
namespace {

constexpr char16_t kDav[] = u"DAV:";
constexpr char16_t kCalDav[] = u"urn:ietf:params:xml:ns:caldav";
// Deeper than any answer WebDAV defines (a prop's value is a few levels down).
constexpr int kMaxDepth = 64;

// Compares the namespace and local name, not the prefix, so D:href, d:href and an href under a
// default DAV: namespace are all the same element.
bool Is(const QXmlStreamReader &r, const char16_t *ns, QStringView name) {
    return r.namespaceUri() == QStringView(ns) && r.name() == name;
}

// The reading methods keep one rule: each is called with the stream just inside an opened element
// and leaves it at that element's end. A branch that takes a child without reading or skipping it
// would make the next NextChild return a grandchild as a sibling. The stream does not rewind, so a
// Reader serves one Run.
class Reader {
public:
    explicit Reader(std::string_view xml)
        : r_(QByteArray(xml.data(), static_cast<qsizetype>(xml.size()))) {}

    Multistatus Run() {
        Multistatus out;
        // Catches an answer that is no multistatus at all, such as an HTML page. The XML error is
        // preferred as the message if there is one.
        if (!NextStart() || !Is(r_, kDav, u"multistatus")) {
            out.Error = r_.hasError() ? r_.errorString().toStdString() : "no multistatus";
            return out;
        }
        while (NextChild()) {
            if (Is(r_, kDav, u"response"))
                out.Resources.push_back(ReadResponse());
            else if (Is(r_, kDav, u"sync-token"))
                out.SyncToken = Text();
            else
                Skip();
        }
        // Text cut off halfway may already have given some responses. They are dropped, so that a
        // caller does not take a partial list for the whole one.
        if (r_.hasError()) {
            out.Error = r_.errorString().toStdString();
            out.Resources.clear();
            return out;
        }
        out.Ok = true;
        return out;
    }

private:
    // Every token passes here, so the depth is known without recursion: a
    // server's answer nested deeper than any WebDAV answer is refused.
    QXmlStreamReader::TokenType Next() {
        // The root counts as depth 1, so 64 levels pass and the 65th raises an error. The token
        // returned is StartElement even then, which is why NextStart and NextChild ask hasError
        // before they trust it.
        const QXmlStreamReader::TokenType t = r_.readNext();
        if (t == QXmlStreamReader::StartElement && ++depth_ > kMaxDepth)
            r_.raiseError(QStringLiteral("elements nested too deep"));
        else if (t == QXmlStreamReader::EndElement)
            --depth_;
        return t;
    }

    // The first element of the document.
    bool NextStart() {
        while (!r_.atEnd() && !r_.hasError()) {
            if (Next() == QXmlStreamReader::StartElement)
                return !r_.hasError();
        }
        return false;
    }

    // The next child element of the current one; false at its end.
    bool NextChild() {
        // Text and comments between the children are passed over.
        while (!r_.atEnd() && !r_.hasError()) {
            const QXmlStreamReader::TokenType t = Next();
            if (r_.hasError())
                return false;
            if (t == QXmlStreamReader::StartElement)
                return true;
            if (t == QXmlStreamReader::EndElement)
                return false;
        }
        return false;
    }

    // To the end of the current element.
    void Skip() { (void)ElementText(); }

    // The text of the current element and of all its children, to its end.
    QString ElementText() {
        QString text;
        // open counts the elements not yet closed, starting with the current one. Inside an
        // element holding x<b>y</b>z it goes 1, 2, 1, 0 and the text is "xyz".
        for (int open = 1; open > 0 && !r_.atEnd() && !r_.hasError();) {
            const QXmlStreamReader::TokenType t = Next();
            if (t == QXmlStreamReader::StartElement)
                ++open;
            else if (t == QXmlStreamReader::EndElement)
                --open;
            else if (t == QXmlStreamReader::Characters || t == QXmlStreamReader::EntityReference)
                text += r_.text();
        }
        return text;
    }

    // Trimmed because servers may indent their XML; calendar data goes through ElementText
    // instead.
    std::string Text() { return ElementText().trimmed().toStdString(); }

    // The first DAV:href among the current element's children, to its end.
    std::string Href() {
        // The loop goes on after the first href so that the stream still reaches the parent's end.
        // Without any href the result is empty.
        std::string href;
        while (NextChild()) {
            if (href.empty() && Is(r_, kDav, u"href"))
                href = Text();
            else
                Skip();
        }
        return href;
    }

    DavResource ReadResponse() {
        DavResource res;
        while (NextChild()) {
            if (Is(r_, kDav, u"href"))
                res.Href = Text();
            else if (Is(r_, kDav, u"status"))
                res.Status = StatusOfLine(Text());
            else if (Is(r_, kDav, u"propstat"))
                ReadPropstat(res);
            else
                Skip();
        }
        return res;
    }

    void ReadPropstat(DavResource &res) {
        // Held apart because the status usually follows the prop: whether the values count is
        // known only at the end of the propstat.
        DavResource found;
        // Stays 0 when the status is missing or unreadable, and the propstat is then ignored like
        // a 404.
        int status = 0;
        while (NextChild()) {
            if (Is(r_, kDav, u"status"))
                status = StatusOfLine(Text());
            else if (Is(r_, kDav, u"prop"))
                ReadProp(found);
            else
                Skip();
        }
        // Properties the server could not give (404 propstat) are not values.
        if (status < 200 || status >= 300)
            return;
        // The fields are copied one by one: a property newly read in ReadProp needs its line here
        // too, or it is lost.
        res.PropStatus = status;
        res.ETag = found.ETag;
        res.CalendarData = found.CalendarData;
        res.SyncToken = found.SyncToken;
        res.DisplayName = found.DisplayName;
        res.Principal = found.Principal;
        res.CalendarHome = found.CalendarHome;
        res.IsCollection = found.IsCollection;
        res.IsCalendar = found.IsCalendar;
        res.HasComponentSet = found.HasComponentSet;
        res.Components = found.Components;
        res.Reports = found.Reports;
    }

    void ReadProp(DavResource &res) {
        while (NextChild()) {
            if (Is(r_, kDav, u"getetag")) {
                res.ETag = Text();
            } else if (Is(r_, kCalDav, u"calendar-data")) {
                // Element text as sent: line ends inside matter to iCalendar.
                res.CalendarData = ElementText().toStdString();
            } else if (Is(r_, kDav, u"sync-token")) {
                res.SyncToken = Text();
            } else if (Is(r_, kDav, u"displayname")) {
                res.DisplayName = Text();
            } else if (Is(r_, kDav, u"current-user-principal")) {
                res.Principal = Href();
            } else if (Is(r_, kCalDav, u"calendar-home-set")) {
                res.CalendarHome = Href();
            } else if (Is(r_, kDav, u"resourcetype")) {
                // A calendar usually carries both types, so the loop does not stop at the first
                // match.
                while (NextChild()) {
                    if (Is(r_, kDav, u"collection"))
                        res.IsCollection = true;
                    else if (Is(r_, kCalDav, u"calendar"))
                        res.IsCalendar = true;
                    // Runs for matched elements as well: even an empty element has an end token
                    // that must be consumed.
                    Skip();
                }
            } else if (Is(r_, kCalDav, u"supported-calendar-component-set")) {
                // Set even when no comp follows, which lets a caller tell an empty set from a
                // property the server did not send.
                res.HasComponentSet = true;
                while (NextChild()) {
                    if (Is(r_, kCalDav, u"comp"))
                        res.Components.push_back(r_.attributes()
                                                     .value(QStringLiteral("name"))
                                                     .toString()
                                                     .toUpper()
                                                     .toStdString());
                    Skip();
                }
            } else if (Is(r_, kDav, u"supported-report-set")) {
                ReadReports(res);
            } else {
                Skip();
            }
        }
    }

    // supported-report / report / (the report's element). Some servers leave
    // out the report wrapper and put the report's element right in
    // supported-report: the meaning is the same.
    void ReadReports(DavResource &res) {
        while (NextChild()) {
            if (!Is(r_, kDav, u"supported-report")) {
                Skip();
                continue;
            }
            while (NextChild()) {
                if (!Is(r_, kDav, u"report")) {
                    // No wrapper here: the element itself is the report, so
                    // <supported-report><sync-collection/></supported-report> gives
                    // "sync-collection", just as it does with a report element around it. The
                    // namespace is not kept.
                    res.Reports.push_back(r_.name().toString().toStdString());
                    Skip();
                    continue;
                }
                while (NextChild()) {
                    res.Reports.push_back(r_.name().toString().toStdString());
                    Skip();
                }
            }
        }
    }

    QXmlStreamReader r_;
    // Elements opened and not yet closed, as counted by Next; calling readNext directly would put
    // it out of step.
    int depth_ = 0;
};

} // namespace

// Gives 0 for anything without a usable code, which callers can treat as no success.
int StatusOfLine(std::string_view line) {
    // "HTTP/1.1 200 OK": the number after the first blank.
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos)
        return 0;
    std::string_view rest = line.substr(blank + 1);
    int code = 0;
    // from_chars stops at the first character that is no digit, so "207 Multi-Status" gives 207.
    // It skips no blanks: a second one before the number makes it fail.
    const auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), code);
    // Three digits are required: 99 and 1000 both become 0, as does a number too large for an int.
    if (ec != std::errc{} || ptr == rest.data() || code < 100 || code > 999)
        return 0;
    return code;
}

Multistatus ParseMultistatus(std::string_view xml) {
    return Reader(xml).Run();
}

} // namespace platform::net
