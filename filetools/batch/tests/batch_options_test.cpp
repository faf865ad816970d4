#include <gtest/gtest.h>

#include "filetools/batch/batch_options.h"

namespace filetools {

TEST(BatchStepCodes, ComboItemsMapToCodesAndBack) {
    const struct {
        int item;
        TBatchStep step;
    } cases[] = {{0, TBatchStep::bsNone},    {1, TBatchStep::bsColor},  {2, TBatchStep::bsRotation},
                 {3, TBatchStep::bsSharpen}, {4, TBatchStep::bsResize}, {5, TBatchStep::bsOverlays},
                 {6, TBatchStep::bsEffects}};
    for (const auto& c : cases) {
        EXPECT_EQ(BatchStepFromComboItem(c.item), c.step) << c.item;
        EXPECT_EQ(ComboItemFromBatchStep(c.step), c.item) << c.item;
    }
    EXPECT_EQ(BatchStepFromComboItem(-1), TBatchStep::bsNone);
    EXPECT_EQ(BatchStepFromComboItem(7), TBatchStep::bsNone);
}

}  // namespace filetools
