// gallery_menu_drawing.cpp — the menu bar's captions through DrawMenuItemText.
#include "publishing/gallery_editor_ui/gallery_menu_drawing.h"

#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>

#include "core/desktop/menu_helpers.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/graphics/canvas.h"

namespace publishing {

namespace {

// Packs a Qt colour as 0x00BBGGRR, red in the lowest byte; alpha is dropped. QColor(255, 128, 0)
// gives 255 + (128 << 8) = 0x0080FF.
TColor ToColour(const QColor& c) {
    return static_cast<TColor>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

class TMenuBarTextStyle : public QProxyStyle {
public:
    explicit TMenuBarTextStyle(TMainMenu& menu) : menu_(&menu) {}

    // Only a menu bar item that ItemAt can match to a TMenuItem is drawn here; other elements and
    // unmatched items go to the base style.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* bar = qobject_cast<const QMenuBar*>(widget);
        TMenuItem* item = element == CE_MenuBarItem && bar ? ItemAt(*bar, option->rect.center()) : nullptr;
        if (!item) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        // A disabled item under the mouse is not treated as selected, so it keeps the plain button
        // colours.
        const bool selected = (option->state & State_Selected) && item->Enabled();
        TCanvas canvas(painter);
        canvas.Font().SetName(widget->font().family().toStdString());
        // Qt reports a point size of -1 for a font set in pixels; 9 is used then.
        canvas.Font().SetSize(widget->font().pointSize() > 0 ? widget->font().pointSize() : 9);
        canvas.Font().SetColor(
            ToColour(option->palette.color(selected ? QPalette::HighlightedText : QPalette::ButtonText)));
        canvas.Brush().SetColor(
            ToColour(option->palette.color(selected ? QPalette::Highlight : QPalette::Button)));
        // QRect's right() and bottom() lie inside the rectangle, while TRect takes the edge just
        // past it: left 10, width 60 gives right() 69, passed as 70.
        const QRect r = option->rect;
        core::DrawMenuItemText(item, canvas, TRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1),
                               selected);
    }

private:
    TMenuItem* ItemAt(const QMenuBar& bar, const QPoint& at) const {
        QAction* action = bar.actionAt(at);
        if (!action) return nullptr;
        TMenuItem* root = menu_->Items();
        for (int i = 0; i < root->Count(); ++i)
            if (root->Items(i)->Action() == action) return root->Items(i);
        return nullptr;
    }

    // Not owned, and read at every menu bar item painted, so the menu must outlive the painting.
    TMainMenu* menu_;
};

}  // namespace

void OwnerDrawMenuBar(TMainMenu& menu) {
    QMenuBar* bar = menu.MenuBar();
    auto* style = new TMenuBarTextStyle(menu);
    style->setParent(bar);  // freed with the bar
    bar->setStyle(style);
}

}  // namespace publishing
