// notes_damage.cpp — the words for what an open found wrong.
#include "database/engine/notes_damage.h"

namespace database {

namespace {

// Turns the flags and counts of a damage report into text for the user. Findings are added in a
// fixed order, data file before index, with "\r\r" between them.
std::string Records(std::int64_t n) {
    return std::to_string(n) + (n == 1 ? " record" : " records");
}

}  // namespace

std::string DescribeNotesDamage(const TNotesDamage& d, const std::string& name) {
    std::string text;
    const auto add = [&](const std::string& sentence) {
        if (!text.empty()) text += "\r\r";
        text += sentence;
    };
    // CutAtRecord is the first number missing, so the last whole record is one less: with records
    // 0 to 99 present it is 100, and the text says #99. A partial record is mentioned just when
    // other damage was found.
    if (d.DataCut)
        add("The data file " + name + ".NAM was cut short after record #" +
            std::to_string(d.CutAtRecord - 1) + ", and the index names " + Records(d.EntriesPastEnd) +
            " beyond that point. Those records can't be read any more.");
    else if (d.PartialBytes > 0 && d.Damaged())
        add("The data file " + name + ".NAM ends in the middle of record #" + std::to_string(d.CutAtRecord) +
            ".");
    if (d.IndexUnreadable)
        add("The index file " + name + ".IDX is unreadable: " + std::to_string(d.BadEntries) + " of its " +
            std::to_string(d.IndexEntries) + " entries don't name any record of the data file.");
    if (d.IndexStale)
        add("The index file " + name + ".IDX is older than the data file: " + Records(d.MissingFromIndex) +
            " of the data file " + (d.MissingFromIndex == 1 ? "is" : "are") +
            " missing from it, so searches can't find " + (d.MissingFromIndex == 1 ? "it." : "them."));
    return text;
}

}  // namespace database
