// form_helpers.h — helpers of core base that act on forms and image lists (the widget side
// of the bitmap helpers and the program globals).
#pragma once

class TForm;
class TImageList;

namespace core {

// Fills `destination` with the disabled look of every image of `source` (MakeDisabledStrip),
// taking over the source's size and colours. The destination is left empty when the strip
// cannot be made.
void MakeDisabledImageList(const TImageList& source, TImageList& destination);
// Repaints `form` at once (when given), then every form of the screen in screen order.
void UpdateAllForms(TForm* form);

}  // namespace core
