// xp_tabs.h — TxpTabControl and TxpPageControl: a row of owner-drawn XP-look tabs (a
// gradient on the inactive ones, an orange line on the active one, a lighter hot tab under
// the mouse, embossed captions when disabled) over a framed display area; the page control
// shows one TTabSheet of its pages there.
//
// The platform has no native tab widget to draw over, so the strip's geometry is our own:
// one row of tabs, each as wide as its caption (and image) plus padding unless TabWidth is
// set, the active tab standing 2 pixels proud of the others.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/xp/xp_graphics.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/forms/controls.h"

class TImageList;

namespace controls {

enum TTabPosition { tpTop, tpBottom };
enum TTabStyle { tsTabs, tsButtons, tsFlatButtons };

using TDrawTabEvent = std::function<void(TWinControl* Control, int TabIndex, const TRect& Rect, bool Active)>;
using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;
using TTabGetImageEvent = std::function<void(TObject* Sender, int TabIndex, int& ImageIndex)>;

// The tab strip shared by the tab control and the page control.
class TXpTabStrip : public TCustomControl {
public:
    explicit TXpTabStrip(TComponent* AOwner);

    virtual int TabCount() const = 0;
    virtual std::string TabText(int index) const = 0;
    virtual int TabImageIndex(int index) const;

    TTabStyle Style() const { return style_; }
    void SetStyle(TTabStyle s);
    TTabPosition TabPosition() const { return tabPosition_; }
    void SetTabPosition(TTabPosition p);
    int TabHeight() const { return tabHeight_; }
    void SetTabHeight(int h);
    int TabWidth() const { return tabWidth_; }
    void SetTabWidth(int w);
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* list);
    bool HotTrack() const { return hotTrack_; }
    void SetHotTrack(bool v) { hotTrack_ = v; }

    // The rectangle of a tab (the active one standing proud), or an empty one.
    TRect TabRect(int index) const;
    // The tab under a point, or -1.
    int IndexOfTabAt(int x, int y) const;
    // Where a page's contents go.
    TRect DisplayRect() const;
    int HotTab() const { return hotTab_; }
    int TabState() const { return tabState_; }
    // The active tab (the tab index, or the active page's).
    virtual int ActiveTab() const = 0;

    // The XP face of one tab; a form's OnDrawTab replaces it.
    void DrawTab(TCanvas& canvas, int index, const TRect& r, bool active);

    TDrawTabEvent OnDrawTab;
    TTabChangingEvent OnChanging;
    TNotifyEvent OnChange;
    TTabGetImageEvent OnGetImageIndex;

protected:
    void Paint() override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;
    // The user picked a tab: OnChanging may refuse, then the switch and OnChange.
    virtual void SelectTab(int index) = 0;
    bool UserSelect(int index);
    void UpdateHotTab(int x, int y, bool inside);
    int StripHeight() const;

private:
    int TabExtent(int index) const;
    TTabStyle style_ = tsTabs;
    TTabPosition tabPosition_ = tpTop;
    int tabHeight_ = 0;
    int tabWidth_ = 0;
    TImageList* images_ = nullptr;
    bool hotTrack_ = false;
    int hotTab_ = -1;
    int tabState_ = kGlyphNormal;
};

class TxpTabControl : public TXpTabStrip {
public:
    explicit TxpTabControl(TComponent* AOwner);
    TStringList& Tabs() { return tabs_; }
    int TabIndex() const { return tabIndex_; }
    // By code: no events.
    void SetTabIndex(int index);
    int TabCount() const override { return tabs_.Count(); }
    std::string TabText(int index) const override { return tabs_.Get(index); }
    int ActiveTab() const override { return tabIndex_; }

protected:
    void SelectTab(int index) override;

private:
    TStringList tabs_;
    int tabIndex_ = -1;
};

class TxpPageControl;

// One page of a page control; its children show while it is the active page.
class TTabSheet : public TWinControl {
public:
    explicit TTabSheet(TComponent* AOwner);
    ~TTabSheet() override;
    TxpPageControl* PageControl() const { return pageControl_; }
    void SetPageControl(TxpPageControl* control);
    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool v);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int v);
    int PageIndex() const;

protected:
    void CaptionChanged() override;

private:
    friend class TxpPageControl;
    TxpPageControl* pageControl_ = nullptr;
    bool tabVisible_ = true;
    int imageIndex_ = -1;
};

class TxpPageControl : public TXpTabStrip {
public:
    explicit TxpPageControl(TComponent* AOwner);
    ~TxpPageControl() override;
    int PageCount() const { return static_cast<int>(pages_.size()); }
    TTabSheet* Pages(int index) const { return pages_.at(static_cast<std::size_t>(index)); }
    TTabSheet* ActivePage() const { return active_; }
    // By code: no events.
    void SetActivePage(TTabSheet* page);
    int ActivePageIndex() const;
    void SetActivePageIndex(int index);

    // Tabs are the pages whose TabVisible is set.
    int TabCount() const override;
    std::string TabText(int index) const override;
    int TabImageIndex(int index) const override;
    int ActiveTab() const override;
    TTabSheet* PageOfTab(int tab) const;

protected:
    void SelectTab(int index) override;
    void SizeChanged() override;

private:
    friend class TTabSheet;
    void InsertPage(TTabSheet* page);
    void RemovePage(TTabSheet* page);
    void PlacePages();
    std::vector<TTabSheet*> pages_;
    TTabSheet* active_ = nullptr;
};

}  // namespace controls
