// tree_view_folders_input.cpp — the folder tree's mouse: the clipped-text hint, the property
// pop-up, dragging a folder out of the tree and dropping files and folders onto its nodes.
#include <QDrag>
#include <QDragEnterEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include "browser/tree/tree_view_folders.h"
#include "core/base/drive_guard.h"
#include "core/base/path_helpers.h"
#include "core/base/shell_links.h"
#include "platform/os/path_tools.h"
#include "platform/vcl/base/classes.h"
#include "platform/vcl/forms/application.h"

namespace browser {

// ---- Properties that change the drop target or the hints ----

void TTreeViewFolders::SetAllowDrop(bool v) {
    allowDrop_ = v;
    UpdateDropTarget();
}

void TTreeViewFolders::SetAllowInsideDrop(bool v) {
    allowInsideDrop_ = v;
    UpdateDropTarget();
}

void TTreeViewFolders::SetHintText(bool v) {
    hintText_ = v;
    if (!v) HideHint();
}

void TTreeViewFolders::SetPropertyDelay(int ms) {
    propertyDelay_ = ms;
    propertyTimer_->setInterval(ms);
}

void TTreeViewFolders::UpdateDropTarget() {
    SetAcceptDrops(allowDrop_ || allowInsideDrop_);
}

// ---- Mouse ----

bool TTreeViewFolders::eventFilter(QObject* watched, QEvent* e) {
    const bool result = TTreeView::eventFilter(watched, e);
    if (watched != QtTree()->viewport()) return result;
    switch (e->type()) {
        case QEvent::MouseButtonPress: {
            auto* me = static_cast<QMouseEvent*>(e);
            if (me->button() == Qt::LeftButton || me->button() == Qt::RightButton)
                downPoint_ = me->position().toPoint();
            // A press is no rest over a node: the folder pop-up waits for the next one.
            propertyTimer_->stop();
            HideHint();
            break;
        }
        case QEvent::MouseButtonRelease:
            downPoint_ = {-1, -1};
            break;
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(e);
            MouseMoved(me->position().toPoint(), me->buttons(), me->modifiers());
            break;
        }
        case QEvent::Enter:
            if (OnMouseEnter) OnMouseEnter(this);
            break;
        case QEvent::Leave:
            propertyTimer_->stop();
            HideHint();
            lastMouse_ = {-1, -1};
            if (OnProperty) {
                ++ownerEvent_;
                OnProperty(nullptr);
                --ownerEvent_;
            }
            if (OnMouseExit) OnMouseExit(this);
            break;
        case QEvent::Wheel:
            HideHint();
            break;
        default:
            break;
    }
    return result;
}

void TTreeViewFolders::MouseMoved(QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    lastMouse_ = pos;
    TTreeNode* node = GetNodeAt(pos.x(), pos.y());
    if (buttons == Qt::NoButton) {
        if (node)
            propertyTimer_->start();
        else
            propertyTimer_->stop();
        if (node != hintNode_ || !hint_->isVisible()) ShowClippedHint(node);
    }
    if (downPoint_.x() >= 0) {
        dragMods_ = mods;
        dragButtons_ = buttons;
        PostMessage(this, kDragCheckMessage);
    }
}

void TTreeViewFolders::ShowClippedHint(TTreeNode* node) {
    hintNode_ = node;
    if (!hintText_ || !node) {
        HideHint();
        return;
    }
    const TRect r = node->DisplayRect(true);
    if (r.Width() <= 0 || (r.Left >= -3 && r.Right <= ClientWidth() - 3)) {
        HideHint();
        return;
    }
    QFont f = QtTree()->font();
    f.setBold(node->Bold());
    const QString text = QString::fromStdString(node->Text());
    const int width = QFontMetrics(f).horizontalAdvance(text) + 9;
    QRect rect(r.Left - 1, r.Top - 3, width, r.Height() + 2);
    if (rect.left() < 0) rect.translate(-rect.left(), 0);
    hint_->setFont(f);
    hint_->setText(text);
    hint_->setGeometry(QRect(QtTree()->viewport()->mapToGlobal(rect.topLeft()), rect.size()));
    hint_->show();
    hintTimer_->start(TApplication::Instance().HintHidePause());
}

void TTreeViewFolders::HideHint() {
    hintTimer_->stop();
    hint_->hide();
}

// ---- Dragging out ----

bool TTreeViewFolders::CanStartDrag(int x, int y, bool buttonHeld) const {
    if (!AllowDrag || ownerEvent_ > 0 || !buttonHeld || downPoint_.x() < 0) return false;
    if (const TTreeNode* sel = Selected(); sel && (sel->Level() == 0 || sel->Data() != 0)) return false;
    return DragDistanceReached(downPoint_.x(), downPoint_.y(), x, y);
}

void TTreeViewFolders::DragCheckMessage() {
    const bool held = dragButtons_ & (Qt::LeftButton | Qt::RightButton);
    if (CanStartDrag(lastMouse_.x(), lastMouse_.y(), held)) StartDrag();
}

QImage TTreeViewFolders::DragImage(const std::string& text) const {
    QFont f = QtTree()->font();
    f.setBold(true);
    const QFontMetrics fm(f);
    const QString t = QString::fromStdString(text);
    const int w = fm.horizontalAdvance(t) + 8, h = fm.height() + 8;
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(4, 4, w - 4, h - 4), Qt::AlignLeft | Qt::AlignTop, t);
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, w - 1, h - 1);
    p.drawRect(1, 1, w - 3, h - 3);
    return img;
}

void TTreeViewFolders::StartDrag() {
    ++ownerEvent_;
    if (OnDropFilesStart) OnDropFilesStart(this);
    --ownerEvent_;
    if (!allowInsideDrop_) SetAcceptDrops(false);
    if (TTreeNode* sel = Selected()) {
        const std::string path = os::WithoutSlash(GetNodePath(sel));
        auto* mime = new QMimeData;  // owned by the drag
        mime->setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
        auto* drag = new QDrag(QtTree()->viewport());  // a Qt child, freed below
        drag->setMimeData(mime);
        ownDrag_ = true;
        destIsMe_ = false;
        hoverNode_ = nullptr;
        hoverStart_ = -1;
        const QImage img = DragImage(sel->Level() == 0 ? path : os::NameOf(path));
        drag->setPixmap(QPixmap::fromImage(img));
        drag->setHotSpot(QPoint(-4, img.height() / 2 - 2));
        const Qt::DropAction done =
            drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
        const bool destIsMe = destIsMe_;
        ownDrag_ = false;
        destIsMe_ = false;
        downPoint_ = {-1, -1};
        drag->deleteLater();
        if (done != Qt::IgnoreAction && OnDropFiles) {
            const TTVDragType type = done == Qt::MoveAction   ? tvdtMove
                                     : done == Qt::LinkAction ? tvdtLink
                                     : done == Qt::CopyAction ? tvdtCopy
                                                              : tvdtNone;
            bool go = true;
            ++ownerEvent_;
            OnDropFiles(type, {path}, destIsMe, go);
            --ownerEvent_;
        }
    }
    ++ownerEvent_;
    if (OnDropFilesEnd) OnDropFilesEnd(this);
    --ownerEvent_;
    UpdateDropTarget();
}

// ---- Dropping in ----

namespace {
std::vector<std::string> DroppedNames(const QMimeData* mime) {
    std::vector<std::string> names;
    if (!mime) return names;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile()) names.push_back(url.toLocalFile().toStdString());
    return names;
}
}  // namespace

void TTreeViewFolders::TreeDragEnter(QDragEnterEvent* e) {
    if (!(allowDrop_ || allowInsideDrop_) || DroppedNames(e->mimeData()).empty()) {
        e->ignore();
        return;
    }
    TreeDragMove(e);
}

void TTreeViewFolders::TreeDragMove(QDragMoveEvent* e) {
    if (!(allowDrop_ || allowInsideDrop_)) {
        e->ignore();
        return;
    }
    const auto mods = e->modifiers();
    const TTVDragType effect = DropEffectFor({.shift = (mods & Qt::ShiftModifier) != 0,
                                              .ctrl = (mods & Qt::ControlModifier) != 0,
                                              .ownDrag = ownDrag_,
                                              .allowInsideDrop = allowInsideDrop_});
    e->setDropAction(effect == tvdtMove ? Qt::MoveAction : Qt::CopyAction);
    e->accept();
    destIsMe_ = true;
    DragHover(TPoint{e->position().toPoint().x(), e->position().toPoint().y()});
}

void TTreeViewFolders::TreeDragLeave(QDragLeaveEvent* e) {
    hoverStart_ = -1;
    hoverNode_ = nullptr;
    e->accept();
}

void TTreeViewFolders::TreeDrop(QDropEvent* e) {
    if (!(allowDrop_ || allowInsideDrop_)) {
        e->ignore();
        return;
    }
    const auto mods = e->modifiers();
    const TTVDragType effect = DropEffectFor({.shift = (mods & Qt::ShiftModifier) != 0,
                                              .ctrl = (mods & Qt::ControlModifier) != 0,
                                              .ownDrag = ownDrag_,
                                              .allowInsideDrop = allowInsideDrop_});
    e->setDropAction(effect == tvdtMove ? Qt::MoveAction : Qt::CopyAction);
    e->accept();
    const QPoint p = e->position().toPoint();
    SetAcceptDrops(false);
    DropNames(DroppedNames(e->mimeData()), effect, TPoint{p.x(), p.y()});
    UpdateDropTarget();
}

void TTreeViewFolders::DragHover(TPoint pt) {
    const std::int64_t now = env_.NowMs();
    TTreeNode* node = GetNodeAt(pt.X, pt.Y);
    const THitTest ht = GetHitTestInfoAt(pt.X, pt.Y);
    if (!node || (ht != htOnButton && ht != htOnStateIcon)) {
        hoverNode_ = nullptr;
        hoverStart_ = -1;
        return;
    }
    if (node != hoverNode_ || hoverStart_ < 0) {
        hoverNode_ = node;
        hoverStart_ = now;
        return;
    }
    if (now - hoverStart_ <= 1000) return;
    ++hoverToggling_;
    if (node->Expanded())
        node->Collapse();
    else
        node->Expand();
    --hoverToggling_;
    hoverStart_ = now;
}

void TTreeViewFolders::DropNames(const std::vector<std::string>& names, TTVDragType effect, TPoint pt) {
    ++ownerEvent_;
    if (OnDropInMeStart) OnDropInMeStart(this);
    --ownerEvent_;
    if (!names.empty()) {
        std::string first = names.front();
        core::ResolveIfShortcut(first, 2);
        const std::string folder = core::FileExists(first) ? core::SafeExtractFilePath(first) : first;
        if (ownDrag_)
            DropFolder(os::WithoutSlash(folder), effect, pt);
        else if (allowInsideDrop_)
            DropFiles(names, effect, pt);
        else
            ShowAfterDrop(folder, "", first);
    }
    ownDrag_ = false;
    ++ownerEvent_;
    if (OnDropInMeEnd) OnDropInMeEnd(this);
    --ownerEvent_;
}

void TTreeViewFolders::DropFolder(const std::string& source, TTVDragType effect, TPoint pt) {
    TTreeNode* node = GetNodeAt(pt.X, pt.Y);
    if (!node) return;
    const std::string dest = os::WithoutSlash(GetNodePath(node));
    bool moving = effect == tvdtMove;
    if (!IsDroppableNode(node)) {
        ShowError(kNotDroppableText);
        return;
    }
    // Exact paths at whole components: /p/Photos may go into /p/Photos2, never into itself.
    if (IsSameOrInside(dest, source)) {
        ShowError(kInsideSourceText);
        return;
    }
    bool go = true;
    const bool allowChange = !ownDrag_ && allowInsideDrop_;
    const std::string displaySource = DisplayNameOf(source, drives_),
                      displayDest = DisplayNameOf(dest, drives_);
    ++ownerEvent_;
    if (OnDropInsideFolder) {
        TDropInsideAnswer answer{.isMoving = moving, .continueDrop = go};
        OnDropInsideFolder({.source = source,
                            .dest = dest,
                            .displaySource = displaySource,
                            .displayDest = displayDest,
                            .allowEffectChange = allowChange},
                           answer);
        moving = answer.isMoving, go = answer.continueDrop;
    }
    --ownerEvent_;
    if (!go) return;
    bool ok = false;
    if (OnDropInsideFolderFunction) {
        ++ownerEvent_;
        OnDropInsideFolderFunction(source, dest, displaySource, displayDest, moving, ok);
        --ownerEvent_;
    } else {
        ok = Transfer({source}, dest, moving);
        if (ok && OnDropSuccessFolder) OnDropSuccessFolder(source, dest, moving);
    }
    if (ok) ShowAfterDrop(moving ? os::WithSlash(dest) + os::NameOf(source) : source, "", "");
}

void TTreeViewFolders::DropFiles(const std::vector<std::string>& names, TTVDragType effect, TPoint pt) {
    if (names.empty()) return;
    TTreeNode* node = GetNodeAt(pt.X, pt.Y);
    if (node && !IsDroppableNode(node)) {
        ShowError(kNotDroppableText);
        return;
    }
    if (!node) return;
    const std::string dest = os::WithoutSlash(GetNodePath(node));
    bool moving = effect == tvdtMove;
    bool go = true;
    const bool allowChange = !ownDrag_ && allowInsideDrop_;
    const std::string displayDest = DisplayNameOf(dest, drives_);
    ++ownerEvent_;
    if (OnDropInsideFiles) {
        TDropInsideAnswer answer{.isMoving = moving, .continueDrop = go};
        OnDropInsideFiles(
            {.sourceList = names, .dest = dest, .displayDest = displayDest, .allowEffectChange = allowChange},
            answer);
        moving = answer.isMoving, go = answer.continueDrop;
    }
    --ownerEvent_;
    if (!go) return;
    bool ok = false;
    if (OnDropInsideFilesFunction) {
        ++ownerEvent_;
        OnDropInsideFilesFunction(names, dest, displayDest, moving, ok);
        --ownerEvent_;
    } else {
        ok = Transfer(names, dest, moving);
        if (ok && OnDropSuccessFiles) OnDropSuccessFiles(names, dest, moving);
    }
    if (ok && moving) ShowAfterDrop("", names.front(), "");
}

void TTreeViewFolders::ShowAfterDrop(const std::string& folder, const std::string& movedAwayFile,
                                     const std::string& fileToSelect) {
    if (!folder.empty()) {
        RefreshDrive(folder, true);
        FillNodes(folder, true, false);
    }
    TTreeNode* sel = Selected();
    if (!sel) return;
    std::vector<std::string> files;
    if (OnGetFilesList) {
        TStringList list;
        ++ownerEvent_;
        OnGetFilesList(list);
        --ownerEvent_;
        for (int i = 0; i < list.Count(); ++i) files.push_back(list.Strings(i));
    }
    std::string chosen = ChooseFileAfterDrop(files, movedAwayFile, fileToSelect);
    if (!chosen.empty() && !core::FileExists(chosen)) chosen.clear();
    if (!OnPathSelected) return;
    ++ownerEvent_;
    OnPathSelected(sel, GetNodePath(sel), chosen, false);
    --ownerEvent_;
}

}  // namespace browser
