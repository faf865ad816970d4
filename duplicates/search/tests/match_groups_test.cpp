// match_groups_test.cpp — rings that never merge two groups, the kind weights and the member's best,
// the ranking order, the percent texts, the group and member lines and the exclusion proposal.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "duplicates/search/match_groups.h"

using namespace duplicates;

namespace {

TEST(Rings, PairsJoinButNeverMergeTwoGroups) {
    TGroupRings rings(6, -1);
    // A-B, then C-D, then B-C: the last pair finds both in rings and changes nothing.
    ASSERT_TRUE(JoinPairIntoRings(rings, 0, 1));
    ASSERT_TRUE(JoinPairIntoRings(rings, 2, 3));
    ASSERT_TRUE(JoinPairIntoRings(rings, 1, 2));
    EXPECT_EQ(RingMembers(rings, 0), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(RingMembers(rings, 2), (std::vector<std::int32_t>{2, 3}));
    // A pair with one side in a ring brings the other in right after it, from either side.
    ASSERT_TRUE(JoinPairIntoRings(rings, 4, 0));
    EXPECT_EQ(RingMembers(rings, 0), (std::vector<std::int32_t>{0, 4, 1}));
    ASSERT_TRUE(JoinPairIntoRings(rings, 3, 5));
    EXPECT_EQ(RingMembers(rings, 2), (std::vector<std::int32_t>{2, 3, 5}));
    EXPECT_EQ(RingMembers(rings, 5), (std::vector<std::int32_t>{5, 2, 3}));
    // Pairs that cannot come from the pair file are refused.
    EXPECT_FALSE(JoinPairIntoRings(rings, 1, 1));
    EXPECT_FALSE(JoinPairIntoRings(rings, 0, 6));
    EXPECT_FALSE(JoinPairIntoRings(rings, -1, 2));
    DissolveRing(rings, RingMembers(rings, 0));
    EXPECT_TRUE(RingMembers(rings, 0).empty());
    EXPECT_EQ(rings[4], -1);
    // A ring that does not close is no group.
    TGroupRings broken{1, 2, 1};
    EXPECT_TRUE(RingMembers(broken, 0).empty());
}

// A file joins a group only when it matches the group's first file: a chain of look-alikes (0 like
// 1, 1 like 2, 2 not like 0) makes no group of three, and a file that would come first must match
// every member.
TEST(Rings, AFileJoinsAGroupOnlyWhenItMatchesItsFirstFile) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> pairs;         // as the pair file holds them
        std::vector<std::pair<int, int>> alike;         // the pairs that match, either way
        std::vector<std::vector<std::int32_t>> groups;  // every ring, from its lowest member
    } cases[] = {
        {"a chain", {{0, 1}, {1, 2}, {2, 3}}, {{0, 1}, {1, 2}, {2, 3}}, {{0, 1}, {2, 3}}},
        {"a true group", {{0, 1}, {1, 2}}, {{0, 1}, {1, 2}, {0, 2}}, {{0, 1, 2}}},
        {"a lower file that matches all", {{1, 2}, {0, 2}}, {{1, 2}, {0, 2}, {0, 1}}, {{0, 1, 2}}},
        {"a lower file that matches one", {{1, 2}, {0, 2}}, {{1, 2}, {0, 2}}, {{1, 2}}},
        {"two groups never merge",
         {{0, 1}, {2, 3}, {1, 2}},
         {{0, 1}, {2, 3}, {1, 2}, {0, 2}},
         {{0, 1}, {2, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto matches = [&](std::int32_t a, std::int32_t b) {
            return std::any_of(c.alike.begin(), c.alike.end(), [&](const auto& p) {
                return (p.first == a && p.second == b) || (p.first == b && p.second == a);
            });
        };
        TGroupRings rings(5, -1);
        for (const auto& [a, b] : c.pairs) ASSERT_TRUE(JoinPairIntoStarRings(rings, a, b, matches));
        std::vector<std::vector<std::int32_t>> groups;
        for (std::int32_t i = 0; i < 5; ++i) {
            if (rings[i] == -1) continue;
            auto members = RingMembers(rings, i);
            DissolveRing(rings, members);
            StartAtLowestMember(members);
            groups.push_back(members);
        }
        EXPECT_EQ(groups, c.groups);
    }
}

TEST(Quality, KindWeightsAndTheMembersBest) {
    EXPECT_EQ(WeightedSum(1, 1000), 700);
    EXPECT_EQ(WeightedSum(2, 1000), 800);
    EXPECT_EQ(WeightedSum(3, 1000), 900);
    EXPECT_EQ(WeightedSum(4, 1000), 1000);
    EXPECT_EQ(WeightedSum(1, 15), 10);  // div
    TKindBest best;
    EXPECT_EQ(BestOfKinds(best).Value, kNoPartnerValue);
    EXPECT_EQ(BestOfKinds(best).Partner, -1);
    best.Offer(2, 100, 7);  // weighs 80
    best.Offer(2, 100, 8);  // not strictly smaller: 7 stays
    best.Offer(4, 80, 9);   // weighs 80 too: the tie goes to kind 2
    EXPECT_EQ(best.Partner[2], 7);
    EXPECT_EQ(BestOfKinds(best).Value, 80);
    EXPECT_EQ(BestOfKinds(best).Partner, 7);
    best.Offer(1, 100, 3);  // weighs 70
    EXPECT_EQ(BestOfKinds(best).Partner, 3);
    best.Offer(1, 0, 5);
    EXPECT_EQ(BestOfKinds(best).Value, 0);
    EXPECT_EQ(BestOfKinds(best).Partner, 5);
}

TEST(Quality, PercentTexts) {
    const std::pair<int, const char*> cases[] = {{0, "[100%]"},  {15, "[99%]"},   {16, "[98%]"},
                                                 {750, "[50%]"}, {1000, "[33%]"}, {99999, "[33%]"},
                                                 {1, "[99%]"}};
    for (const auto& [quality, text] : cases) EXPECT_EQ(QualityPercentText(quality), text) << quality;
}

TEST(Quality, RankingOrderAndTheSecondForm) {
    std::vector<TRankedGroup> groups(5);
    const std::pair<int, TGroupKind> made[] = {{50, TGroupKind::Main},
                                               {50, TGroupKind::Sub},
                                               {10, TGroupKind::Sub},
                                               {50, TGroupKind::Main},
                                               {10, TGroupKind::Main}};
    for (std::size_t i = 0; i < groups.size(); ++i) {
        groups[i].Quality = made[i].first;
        groups[i].Kind = made[i].second;
        groups[i].Pairs = {{int(i), int(i) + 10}};
    }
    NumberGroupLines(groups);
    // Sub-groups take the number of the main group before them.
    EXPECT_EQ(groups[1].MainNumber, 1);
    EXPECT_EQ(groups[2].MainNumber, 1);
    EXPECT_EQ(groups[4].MainNumber, 5);
    SortRankedGroups(groups);
    std::vector<std::string> texts;
    for (const auto& g : groups) texts.push_back(RankedGroupText(g));
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "0000010:A:0000005:0000005:4-14",
                         "0000010:B:0000003:0000001:2-12",
                         "0000050:A:0000001:0000001:0-10",
                         "0000050:A:0000004:0000004:3-13",
                         "0000050:B:0000002:0000001:1-11",
                     }));
    // The ranked texts sort as text into the same order.
    std::vector<std::string> sorted = texts;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, texts);
    EXPECT_EQ(GroupLineText({TGroupKind::Main, {3, 7, 9}}), "A:3,7,9");
}

TEST(ReportTexts, HeadersAndPaddedMemberLines) {
    TRankedGroup main{.Quality = 0, .Kind = TGroupKind::Main, .LineNumber = 3, .MainNumber = 3, .Pairs = {}};
    EXPECT_EQ(GroupHeaderLine(main), "  [100%] Group [MAIN]:3 Of Possible Matching Images ****");
    TRankedGroup sub{.Quality = 750, .Kind = TGroupKind::Sub, .LineNumber = 4, .MainNumber = 3, .Pairs = {}};
    EXPECT_EQ(
        GroupHeaderLine(sub),
        "  [50%] Group [SUB]:4 Sub-Level of Main Group 3 [Refined group matching because of long list of "
        "matches in a Main-Group Match List");
    EXPECT_EQ(DigitCount(9), 1);
    EXPECT_EQ(DigitCount(10), 2);
    EXPECT_EQ(DigitCount(1000), 4);
    EXPECT_EQ(GroupMemberLine(0, 11, 3, "/p/a.jpg"), "     File:  1=12  /p/a.jpg");
    EXPECT_EQ(GroupMemberLine(110, 0, 3, "/p/b.jpg"), "     File:111=1   /p/b.jpg");
    EXPECT_EQ(GroupMemberLine(4, -1, 1, "/p/c.jpg"), "     File:5=0 /p/c.jpg");
}

TEST(ReportTexts, FoldersProposedForExclusion) {
    TFolderStatistics stats;
    auto count = [&](const std::string& folder, int n) {
        for (int i = 0; i < n; ++i) stats.CountFile(folder + "f" + std::to_string(i) + ".jpg", "/");
    };
    count("/home/u/cache/thumbs/", 20);  // deep folder with its own 20: the walk ends there
    count("/home/u/photos/2019/", 8);    // two folders of 8: their parent reaches 16
    count("/home/u/photos/2020/", 8);
    count("/home/u/few/", 3);
    count("/srv/dumps/", 16);  // direct count of 16
    EXPECT_EQ(stats.ProposalLines(), (std::vector<std::string>{
                                         "*>     /home/u/",
                                         "*>     /home/u/cache/thumbs/",
                                         "*>     /home/u/photos/",
                                         "*>     /srv/dumps/",
                                     }));
    // The drive root itself is never counted, nor anything above it.
    TFolderStatistics mounted;
    for (int i = 0; i < 20; ++i)
        mounted.CountFile("/media/usb/f" + std::to_string(i) + ".jpg", "/media/usb/");
    EXPECT_TRUE(mounted.ProposalLines().empty());
}

}  // namespace
