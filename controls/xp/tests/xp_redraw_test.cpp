// xp_redraw_test.cpp — a check control's state change repaints every visible form at once, and
// the input state helpers answer the moment of the call.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "controls/xp/xp_check_radio.h"
#include "controls/xp/xp_graphics.h"
#include "platform/vcl/forms/forms.h"

using namespace controls;

namespace {

class PaintCounter : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

}  // namespace

TEST(RedrawVisibleForms, ACheckBoxChangePaintsAnotherFormsPendingAreaAtOnce) {
    TForm first(nullptr), second(nullptr);
    first.SetBounds(50, 50, 200, 100);
    second.SetBounds(300, 50, 200, 100);
    auto* box = NewControl<TxpCheckBox>(&first, &first, "CB", 10, 10, 120, 17);
    auto* counter = new PaintCounter(&second);
    counter->setGeometry(0, 0, 100, 50);
    first.Show();
    second.Show();
    QApplication::processEvents();
    int paintsBeforeClickReturned = -1;
    box->OnClick = [&](TObject*) { paintsBeforeClickReturned = counter->paints; };
    const int before = counter->paints;
    counter->update();  // pending, not painted until something asks
    box->SetChecked(true);
    EXPECT_EQ(paintsBeforeClickReturned, before);  // OnClick runs first
    EXPECT_GT(counter->paints, before);            // painted before the change returned
}

TEST(InputStateNow, NoKeysOrButtonsHeldInATest) {
    EXPECT_EQ(GetShiftStateNow() & (ssShift | ssCtrl | ssLeft), 0);
    EXPECT_FALSE(IsLeftButtonDown());
    TBitmap bitmap;
    bitmap.SetSize(40, 40);
    EXPECT_EQ(TextHeightOf(bitmap.Canvas(), "Wg"), CalcTextSize(bitmap.Canvas(), "Wg", 0).cy);
    EXPECT_GT(TextHeightOf(bitmap.Canvas(), "Wg"), 5);
}
