// main_form_show_precache.cpp — the next slide of a running show made ready while the current
// one is on screen: the decoded-picture cache decodes and stores it, and the show keeps what
// the view will need of it (the full-size picture, its dominant colour and its fitted copy),
// so that the next slide only has to be painted.
#include <algorithm>
#include <utility>

#include "core/base/program_globals.h"
#include "core/base/shell_links.h"
#include "core/files/file_kinds.h"
#include "core/ui/check_list_box.h"
#include "core/ui/size_fitting.h"
#include "formats/raster/picture_drawing.h"
#include "mainwindow/model/program_options.h"
#include "mainwindow/model/view_fit.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/main_form_show_road.h"
#include "platform/vcl/forms/extctrls.h"
#include "platform/vcl/graphics/bitmap.h"

namespace mainwindow {

std::string ShowRoad::NextShowFile() const {
    const auto& order = form_.Viewer.PlayOrder;
    const int count = order.empty() ? form_.LBFileNames->Items().Count() : static_cast<int>(order.size());
    if (count <= 0) return {};
    const int current = form_.Viewer.CurrentIndex;
    const int next = current + 1 >= count || current < 0 ? 0 : current + 1;
    const int listIndex = order.empty() ? next : order[static_cast<std::size_t>(next)];
    std::string file;
    if (listIndex >= 0 && listIndex < form_.LBFileNames->Items().Count())
        file = form_.Startup.CurrentFolder + form_.LBFileNames->Items()[listIndex];
    core::ResolveIfShortcut(file, 0);
    return file;
}

void ShowRoad::PreCacheNext() {
    preloadCost = 0;
    // What was kept for this slide is used or stale by now; it goes before the next decode.
    preCached_.reset();
    auto cache = core::ImageCache;
    if (!cache) return;
    const int savedIndex = form_.Viewer.CurrentIndex;
    const TCursor savedCursor = TScreen::Instance().Cursor();
    TScreen::Instance().SetCursor(crHourGlass);
    try {
        const std::string file = NextShowFile();
        if (!file.empty() && !core::IsRawFileName(file) && !core::IsMovieFile(file)) {
            auto kept = std::make_unique<PreCachedPicture>();
            kept->file = file;
            kept->optionsIn = form_.CurrentLoadOptions();
            browser::ReadSourceStamp(file, kept->source);
            // Decoded and stored by the first request; the second reads it back, and its cost
            // is what the slide timer is told.
            TPicture picture;
            for (int pass = 0; pass < 2; ++pass) {
                formats::TExifBlock exif;
                browser::TCacheLoadOptions o = kept->optionsIn;
                std::array<std::int32_t, 2> size{};
                bool aborted = false;
                const auto start = form_.NowMs();
                cache->GetPicture(0, 0, size, false, o, file, picture, aborted, true, exif, true, true,
                                  false);
                if (pass == 1) {
                    preloadCost = std::max<long long>(0, form_.NowMs() - start);
                    kept->exif = std::move(exif);
                    kept->optionsOut = o;
                    kept->native = size;
                }
            }
            std::unique_ptr<TGraphic> graphic = picture.ReleaseGraphic();
            auto* bitmap = dynamic_cast<TBitmap*>(graphic.get());
            if (bitmap && bitmap->PixelFormat() == pf24bit && !bitmap->Empty()) {
                graphic.release();
                kept->picture.reset(bitmap);
                kept->tint = FindDominantColour(kept->picture->Bits(), kept->picture->Width(),
                                                kept->picture->Height(), kept->picture->BytesPerLine());
                const T3& o = ProgramOptions();
                FitRequest request;
                request.pictureWidth = kept->picture->Width();
                request.pictureHeight = kept->picture->Height();
                request.viewWidth = form_.Image1->Width();
                request.viewHeight = form_.Image1->Height();
                request.enlargeToFit = o.EnlargeToFit;
                request.zoomMode = o.ZoomMode;
                request.currentFile = file;
                const FitPlan plan = PlanFittedPicture(request);
                if (!plan.emptyPicture && plan.rebuild && plan.draw) {
                    const int method = form_.SmoothingOn ? formats::kDrawSmoothAlways : formats::kDrawStretch;
                    auto fitted = std::make_unique<TBitmap>();
                    if (DrawFittedCopy(*kept->picture, plan.targetWidth, plan.targetHeight, method,
                                       *fitted)) {
                        kept->fitted = std::move(fitted);
                        kept->fittedMethod = method;
                    }
                }
                preCached_ = std::move(kept);
            }
        }
    } catch (...) {
        preloadCost = 0;  // a failed pre-cache costs nothing
        preCached_.reset();
    }
    form_.Viewer.CurrentIndex = savedIndex;
    form_.Viewer.PreloadCost = preloadCost;
    TScreen::Instance().SetCursor(savedCursor);
}

std::unique_ptr<PreCachedPicture> ShowRoad::TakePreCached(const std::string& file,
                                                          const browser::TCacheLoadOptions& options) {
    std::unique_ptr<PreCachedPicture> kept = std::move(preCached_);
    if (!kept || kept->file != file || !(kept->optionsIn == options) || !core::ImageCache) return nullptr;
    browser::TSourceStamp now;
    if (!browser::ReadSourceStamp(file, now) || !(now == kept->source)) return nullptr;
    return kept;
}

void ShowRoad::DropPreCached() {
    preCached_.reset();
    readyFitted = {};
}

}  // namespace mainwindow
