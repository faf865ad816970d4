#include "batch_options.h"

namespace filetools {

TBatchStep BatchStepFromComboItem(int item) {
    if (item < 1 || item > 6) return TBatchStep::bsNone;
    return static_cast<TBatchStep>(item - 1);
}

int ComboItemFromBatchStep(TBatchStep step) {
    const int code = static_cast<int>(step);
    return code >= 0 && code <= 5 ? code + 1 : 0;
}

}  // namespace filetools
