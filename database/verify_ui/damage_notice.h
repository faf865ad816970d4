// damage_notice.h — what the program says at start when the shared notes database opened
// damaged: one message naming what is wrong, with Verify, Fix (the maintenance window, ready to
// compact), Restore of the newest backup set, and Go on. Until one of them is chosen the database
// takes no write; after Go on its files are saved as a backup set before the first write.
#pragma once

#include <string>

namespace database {

// Opens the shared database (a missing one is left to its first user, who makes it silently)
// and, when it is damaged and the damage was not accepted before, asks until it is sound or the
// user goes on with it.
// `settingsFolder` is where a completed compaction is recorded.
void OfferNotesDatabaseRepair(const std::string& settingsFolder);

}  // namespace database
