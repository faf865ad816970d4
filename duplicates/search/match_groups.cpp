// match_groups.cpp — rings, group lines, quality and the report texts of a fingerprint search.
#include "duplicates/search/match_groups.h"

#include <algorithm>
#include <tuple>

#include "core/base/text_helpers.h"

namespace duplicates {

// The file that is not yet in a ring is spliced in after its partner. With ring 3→7→3 and the pair
// (3,9), 9 first takes over 3's link to 7 and then 3 points to 9, giving 3→9→7→3. The new member
// must copy the old link before it is overwritten, or the rest of the ring is lost.
bool JoinPairIntoRings(TGroupRings& rings, std::int32_t a, std::int32_t b) {
    const auto n = static_cast<std::int32_t>(rings.size());
    if (a < 0 || b < 0 || a >= n || b >= n || a == b) return false;
    const std::int32_t low = std::min(a, b), high = std::max(a, b);
    const bool lowIn = rings[low] != -1, highIn = rings[high] != -1;
    if (lowIn && highIn) return true;
    if (lowIn) {
        rings[high] = rings[low];
        rings[low] = high;
    } else if (highIn) {
        rings[low] = rings[high];
        rings[high] = low;
    } else {
        rings[low] = high;
        rings[high] = low;
    }
    return true;
}

bool JoinPairIntoStarRings(TGroupRings& rings, std::int32_t a, std::int32_t b, const TPairTest& matches) {
    const auto n = static_cast<std::int32_t>(rings.size());
    if (a < 0 || b < 0 || a >= n || b >= n || a == b) return false;
    const std::int32_t low = std::min(a, b), high = std::max(a, b);
    const bool lowIn = rings[low] != -1, highIn = rings[high] != -1;
    // No further test is made here: the caller's pair counts as a match already, and the lower
    // file of a new ring is its first.
    if (lowIn == highIn) return JoinPairIntoRings(rings, a, b);  // both in rings, or a new ring
    const std::int32_t inRing = lowIn ? low : high, joining = lowIn ? high : low;
    const std::vector<std::int32_t> members = RingMembers(rings, inRing);
    if (members.empty()) return true;  // inconsistent rings are reported after the grouping
    const std::int32_t first = *std::min_element(members.begin(), members.end());
    bool joins = true;
    // A joining file above the first leaves the reference unchanged, so one test is enough. Below
    // it, the file becomes the new reference and is tested against each member. For ring {4,8},
    // file 6 needs only matches(4,6), while file 2 needs matches(2,4) and matches(2,8).
    if (joining > first) {
        joins = matches(first, joining);
    } else {
        for (const std::int32_t m : members)
            if (!matches(joining, m)) {
                joins = false;
                break;
            }
    }
    if (joins) JoinPairIntoRings(rings, a, b);
    // True even when the file stayed out; false is kept for an invalid pair.
    return true;
}

void StartAtLowestMember(std::vector<std::int32_t>& members) {
    // Turning instead of sorting keeps the neighbours: 7,9,3 becomes 3,7,9, and 9,3,7 becomes
    // 3,7,9 too. An empty list stays empty.
    std::rotate(members.begin(), std::min_element(members.begin(), members.end()), members.end());
}

std::vector<std::int32_t> RingMembers(const TGroupRings& rings, std::int32_t start) {
    std::vector<std::int32_t> members;
    const auto n = static_cast<std::int32_t>(rings.size());
    if (start < 0 || start >= n || rings[start] == -1) return members;
    std::int32_t at = start;
    do {
        members.push_back(at);
        at = rings[at];
        // The size test ends a walk caught in a loop that never returns to the start. A ring
        // holding every file still passes, because its count equals the array size and does not
        // exceed it.
        if (at < 0 || at >= n || members.size() > rings.size()) return {};
    } while (at != start);
    return members;
}

void DissolveRing(TGroupRings& rings, const std::vector<std::int32_t>& members) {
    // The indexes are not checked, so they must be valid for this array, as those from RingMembers
    // are.
    for (const std::int32_t m : members) rings[m] = -1;
}

std::string GroupLineText(const TGroupLine& line) {
    std::string text(1, static_cast<char>(line.Kind));
    text += ':';
    for (std::size_t i = 0; i < line.Members.size(); ++i) {
        if (i) text += ',';
        text += core::IntToText(line.Members[i]);
    }
    return text;
}

void TKindBest::Offer(int kind, int sum, std::int32_t partner) {
    // Slot 0 of the arrays stays unused, so that a kind serves directly as its index.
    if (kind < 1 || kind > 4) return;
    if (Partner[kind] < 0 || sum < Sum[kind]) {
        Sum[kind] = sum;
        Partner[kind] = partner;
    }
}

int WeightedSum(int kind, int sum) {
    static constexpr int kWeights[5] = {100, 70, 80, 90, 100};
    if (kind < 1 || kind > 4) return kNoPartnerValue;
    // Integer division cuts the fraction off: kind 1 with sum 15 gives 1050 / 100 = 10.
    return sum * kWeights[kind] / 100;
}

TMemberBest BestOfKinds(const TKindBest& best) {
    TMemberBest out;
    std::array<int, 5> weighted{};
    for (int k = 1; k <= 4; ++k) weighted[k] = best.Has(k) ? WeightedSum(k, best.Sum[k]) : kNoPartnerValue;
    int kind = 1;
    for (int k = 2; k <= 4; ++k)
        if (weighted[k] < weighted[kind]) kind = k;
    out.Value = weighted[kind];
    out.Partner = best.Partner[kind];
    return out;
}

std::string RankedGroupText(const TRankedGroup& group) {
    // Padding to seven digits makes text order agree with number order, for values of up to seven
    // digits.
    std::string text = core::IntToTextZeroPad(group.Quality, 7) + ":" + static_cast<char>(group.Kind) + ":" +
                       core::IntToTextZeroPad(group.LineNumber, 7) + ":" +
                       core::IntToTextZeroPad(group.MainNumber, 7) + ":";
    for (std::size_t i = 0; i < group.Pairs.size(); ++i) {
        if (i) text += ',';
        text += core::IntToText(group.Pairs[i].first) + "-" + core::IntToText(group.Pairs[i].second);
    }
    return text;
}

void NumberGroupLines(std::vector<TRankedGroup>& groups) {
    int main = 1;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        groups[i].LineNumber = static_cast<int>(i) + 1;
        if (groups[i].Kind == TGroupKind::Main) main = groups[i].LineNumber;
        groups[i].MainNumber = main;
    }
}

void SortRankedGroups(std::vector<TRankedGroup>& groups) {
    // Once the lines are numbered, no two groups compare equal, so the result does not depend on
    // std::sort being unstable.
    std::sort(groups.begin(), groups.end(), [](const TRankedGroup& a, const TRankedGroup& b) {
        return std::tuple(a.Quality, static_cast<char>(a.Kind), a.LineNumber) <
               std::tuple(b.Quality, static_cast<char>(b.Kind), b.LineNumber);
    });
}

std::string QualityPercentText(int quality) {
    const int v = std::clamp(quality, 0, 1000);
    // A quality of 300 gives 1200 * 100 / 1500 = 80.
    return "[" + core::IntToText((1500 - v) * 100 / 1500) + "%]";
}

std::string GroupHeaderLine(const TRankedGroup& group) {
    const std::string percent = "  " + QualityPercentText(group.Quality);
    if (group.Kind == TGroupKind::Main)
        return percent + " Group [MAIN]:" + core::IntToText(group.LineNumber) +
               " Of Possible Matching Images ****";
    return percent + " Group [SUB]:" + core::IntToText(group.LineNumber) + " Sub-Level of Main Group " +
           core::IntToText(group.MainNumber) +
           " [Refined group matching because of long list of matches in a Main-Group Match List";
}

std::string GroupMemberLine(std::int32_t member, std::int32_t partner, int width, const std::string& path) {
    // Indexes are shown 1-based, so a member without a partner (-1) shows 0.
    return "     File:" + core::IntToTextSpacePad(member + 1, width, true) + "=" +
           core::IntToTextSpacePad(partner + 1, width, false) + " " + path;
}

int DigitCount(std::int64_t count) {
    return static_cast<int>(core::IntToText(count).size());
}

void TFolderStatistics::CountFile(const std::string& path, const std::string& root) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return;
    std::string folder = path.substr(0, slash + 1);
    bool own = true;
    // With root "/m/", the file "/m/a/b/x.jpg" adds to Direct and Total of "/m/a/b/", then only to
    // Total of "/m/a/", and stops at "/m/". A file directly in the root, or outside it, counts
    // nowhere.
    while (!folder.empty() && folder != root && folder.size() > root.size() &&
           folder.compare(0, root.size(), root) == 0) {
        auto& counts = folders_[folder];
        counts.Folder = folder;
        ++counts.Total;
        if (own) ++counts.Direct;
        own = false;
        const std::size_t up = folder.rfind('/', folder.size() - 2);
        if (up == std::string::npos) break;
        folder.resize(up + 1);
    }
}

std::vector<std::string> TFolderStatistics::ProposalLines() const {
    std::vector<const TFolderCounts*> proposed;
    for (const auto& [folder, counts] : folders_)
        if (counts.Direct >= kExcludeProposalCount || counts.Total >= kExcludeProposalCount)
            proposed.push_back(&counts);
    std::vector<std::string> lines;
    for (std::size_t j = 0; j < proposed.size(); ++j) {
        // A folder with enough files of its own is listed itself, and the folders below it are
        // still examined in their turn.
        if (proposed[j]->Direct >= kExcludeProposalCount) {
            lines.push_back("*>     " + proposed[j]->Folder);
            continue;
        }
        // Down from here while the next folder lies below and holds the same results: the deepest
        // of them names the place the results really are.
        std::size_t k = j;
        while (k + 1 < proposed.size() &&
               proposed[k + 1]->Folder.compare(0, proposed[k]->Folder.size(), proposed[k]->Folder) == 0 &&
               proposed[k + 1]->Total == proposed[k]->Total)
            ++k;
        if (proposed[k]->Total >= kExcludeProposalCount) lines.push_back("*>     " + proposed[k]->Folder);
        // Skips the folders just passed, so that a chain gives one line: if "/m/a/" has no direct
        // files and shares its total of 20 with "/m/a/b/", only "/m/a/b/" is listed.
        j = k;
    }
    return lines;
}

}  // namespace duplicates
