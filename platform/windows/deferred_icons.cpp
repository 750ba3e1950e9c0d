// The style's tool bar extension icons, read when first drawn. The menu bar
// makes its overflow button, and with it this icon, when a form gets a menu;
// reading the image then makes the toolkit look through every image format
// plug-in at start, although the button shows only in a window too narrow for
// its menus.
#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <QWidget>

namespace platform::application_internal {
namespace {

class DeferredIconEngine : public QIconEngine {
public:
    DeferredIconEngine(QStyle *style, QStyle::StandardPixmap which, const QWidget *widget)
        : style_(style), which_(which), widget_(const_cast<QWidget *>(widget)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
               QIcon::State state) override {
        Real().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        return Real().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return Real().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        return Real().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Real().availableSizes(mode, state);
    }
    // Asked before anything is drawn; the style's own icon is never empty.
    bool isNull() override { return made_ && real_.isNull(); }
    QString key() const override { return QStringLiteral("qmx-deferred"); }
    QIconEngine *clone() const override {
        auto *copy = new DeferredIconEngine(style_, which_, widget_);
        copy->real_ = real_;
        copy->made_ = made_;
        return copy;
    }

private:
    const QIcon &Real() {
        if (!made_) {
            made_ = true;
            if (style_)
                real_ = style_->standardIcon(which_, nullptr, widget_);
        }
        return real_;
    }
    QPointer<QStyle> style_;
    QStyle::StandardPixmap which_;
    QPointer<QWidget> widget_;
    QIcon real_;
    bool made_ = false;
};

class DeferredIconStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QIcon standardIcon(StandardPixmap which, const QStyleOption *option,
                       const QWidget *widget) const override {
        if (!option && (which == SP_ToolBarHorizontalExtensionButton ||
                        which == SP_ToolBarVerticalExtensionButton))
            return QIcon(new DeferredIconEngine(baseStyle(), which, widget));
        return QProxyStyle::standardIcon(which, option, widget);
    }
    // The control with the focus is always marked, as the original platform
    // marks it: a dotted rectangle (the toolkit's style draws its mark only
    // after a focus change by the keyboard, so a dialog opened with the
    // focus on a button showed none).
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override {
        if (element != PE_FrameFocusRect || !option) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        DrawFocusMark(option->rect, option->palette, painter);
    }
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (!option || !(option->state & State_HasFocus))
            return;
        const SubElement focus = element == CE_PushButton    ? SE_PushButtonFocusRect
                                 : element == CE_CheckBox    ? SE_CheckBoxFocusRect
                                 : element == CE_RadioButton ? SE_RadioButtonFocusRect
                                                             : SE_CustomBase;
        if (focus != SE_CustomBase)
            DrawFocusMark(subElementRect(focus, option, widget), option->palette, painter);
    }

private:
    static void DrawFocusMark(const QRect &rect, const QPalette &palette, QPainter *painter) {
        const QRect r = rect.adjusted(0, 0, -1, -1);
        if (r.width() < 1 || r.height() < 1)
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(QPen(palette.color(QPalette::WindowText), 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(r);
        painter->restore();
    }
};

} // namespace

void DeferStandardIcons(QApplication &app) {
    app.setStyle(new DeferredIconStyle(QApplication::style()->name()));
}

} // namespace platform::application_internal
