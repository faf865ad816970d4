// match_groups.h — the groups of a fingerprint search: matching pairs joined into rings held in
// one int32 array, the group lines taken out of them, their match quality with the weights of
// the match kinds, the quality ranking, and the texts the report shows for them (group headers,
// padded member lines, the folders proposed for exclusion).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace duplicates {

// ---- Rings ------------------------------------------------------------------------------------------

// GroupRing[i] is the index of the next member of i's ring, -1 when i is in no ring.
using TGroupRings = std::vector<std::int32_t>;

// Joins one pair: when either file is already in a ring the other goes into that ring right after
// it; when both are, nothing changes (two groups are never merged); otherwise the two form a new
// ring. False for a pair that names a file outside the array or one file twice.
bool JoinPairIntoRings(TGroupRings& rings, std::int32_t a, std::int32_t b);
// The pair test of the search, the first file as the reference: whether `candidate` matches
// `reference` within the search's tolerance.
using TPairTest = std::function<bool(std::int32_t reference, std::int32_t candidate)>;
// As JoinPairIntoRings, but a file joins a ring only when it matches the ring's first file (its
// lowest index), so that every member of a group matches the group's first file and a chain of
// look-alikes (A like B, B like C, C not like A) never makes one group; a file that would become
// the ring's first must match every member. A file that does not join stays out (it may still
// form a group of its own with another pair).
bool JoinPairIntoStarRings(TGroupRings& rings, std::int32_t a, std::int32_t b, const TPairTest& matches);
// `members` turned so that its lowest index comes first, the ring order kept.
void StartAtLowestMember(std::vector<std::int32_t>& members);
// The members of the ring through `start`, in ring order from it. Empty when `start` is in no ring
// or the ring does not close within the array's size (the rings are inconsistent).
std::vector<std::int32_t> RingMembers(const TGroupRings& rings, std::int32_t start);
// Sets the entries of `members` to -1.
void DissolveRing(TGroupRings& rings, const std::vector<std::int32_t>& members);

// A ring of this many members or more is split into closer sub-groups.
inline constexpr std::size_t kLongGroupMembers = 11;
// A regrouped pair is kept only when its difference sum is below this.
inline constexpr int kRegroupSumBound = 1500;

// ---- Group lines ------------------------------------------------------------------------------------

enum class TGroupKind : char { Main = 'A', Sub = 'B' };

// A group as taken out of the rings (the first form of a group line).
struct TGroupLine {
    TGroupKind Kind = TGroupKind::Main;
    std::vector<std::int32_t> Members;  // ring order
};
// "A:3,7,9".
std::string GroupLineText(const TGroupLine& line);

// ---- Quality ----------------------------------------------------------------------------------------

inline constexpr int kNoPartnerValue = 999999;

// The best difference sum per match kind (1..4) of one member against the others of its group,
// and the partner that gave it; a later partner must be strictly smaller to replace it.
struct TKindBest {
    std::array<int, 5> Sum{kNoPartnerValue, kNoPartnerValue, kNoPartnerValue, kNoPartnerValue,
                           kNoPartnerValue};
    std::array<std::int32_t, 5> Partner{-1, -1, -1, -1, -1};
    void Offer(int kind, int sum, std::int32_t partner);
    bool Has(int kind) const { return Partner[kind] >= 0; }
};

// The difference sum weighed by its kind: x 70, 80, 90, 100 div 100 for kinds 1 to 4.
int WeightedSum(int kind, int sum);

// A member's best: the smallest weighted value over the kinds (ties to the lower kind) and its
// partner; kNoPartnerValue and -1 when it matched none of its group.
struct TMemberBest {
    int Value = kNoPartnerValue;
    std::int32_t Partner = -1;
};
TMemberBest BestOfKinds(const TKindBest& best);

// A group line after ranking (the second form).
struct TRankedGroup {
    int Quality = 0;  // (sum of the members' best values) div member count
    TGroupKind Kind = TGroupKind::Main;
    int LineNumber = 0;  // 1-based position among the group lines
    int MainNumber = 1;  // line number of the last main group at or before it
    std::vector<std::pair<std::int32_t, std::int32_t>> Pairs;  // member, partner (-1 none)
};
// "0000012:A:0000001:0000001:3-7,7-3".
std::string RankedGroupText(const TRankedGroup& group);
// Line numbers and main numbers for the lines in emission order.
void NumberGroupLines(std::vector<TRankedGroup>& groups);
// Best quality first, then main before sub, then line number (the order of the ranked texts).
void SortRankedGroups(std::vector<TRankedGroup>& groups);

// "[" + trunc((1 - min(v, 1000) / 1500) x 100) + "%]": "[100%]" for 0, "[33%]" for 1,000 or more.
// Computed on integers, so 15 gives "[99%]" as the formula means and not a rounding slip below.
std::string QualityPercentText(int quality);

// ---- Report texts -----------------------------------------------------------------------------------

// The header before a group's first member.
std::string GroupHeaderLine(const TRankedGroup& group);
// "     File:" + (member + 1) padded left to `width` + "=" + (partner + 1) padded right to `width`
// + " " + path.
std::string GroupMemberLine(std::int32_t member, std::int32_t partner, int width, const std::string& path);
// The number of digits of `count`.
int DigitCount(std::int64_t count);

// The folders of the result files counted for the exclusion proposal: every folder from the file's
// own up to, not including, `root` (the mount point of its drive, with its final "/"); the direct
// count only for the file's own folder.
struct TFolderCounts {
    std::string Folder;  // with its final "/"
    int Direct = 0;
    int Total = 0;
};
class TFolderStatistics {
public:
    void CountFile(const std::string& path, const std::string& root);
    // The proposal lines ("*>     " + folder), empty when no folder reaches 15.
    std::vector<std::string> ProposalLines() const;

private:
    std::map<std::string, TFolderCounts> folders_;  // in byte order: a folder before those below it
};
inline constexpr int kExcludeProposalCount = 15;

}  // namespace duplicates
