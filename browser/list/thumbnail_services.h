// thumbnail_services.h — plugs the thumbnail cache's front end and the lists' message pump
// into the hooks the lower layers leave open; the program body calls it once at start-up.
#pragma once

namespace browser {

// Fills: the lists' TclvMainCacheHooks (open the main cache, drop a camera's entries, delete
// the scratch blob), the thumbnail-cache slots of core::PictureDisplayHooks (cache exists, load,
// store, cached test, EXIF summary, refresh of all lists, fitted text, placeholder bitmaps),
// core::BrowserHooks.ThumbnailViewRenamed and the uninstall's thumbnailCacheFiles; and closes
// the main cache silently when the application quits. Calling it again changes nothing.
void InstallThumbnailServices();

}  // namespace browser
