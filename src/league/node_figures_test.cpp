#include "league/node_figures.h"

#include <gtest/gtest.h>

namespace quiven {
namespace {

TEST(NodeFiguresTest, SumsSharesAndAveragesAreTheReportsWithTheirCutsAndEmptyCases) {
    NodeFigures figures{};
    EXPECT_EQ(share_of(5, figures.total_regions), 0.0f);  // no total: no share, no division
    EXPECT_EQ(node_net_worth_per_region(figures), 0u);
    add_empire_figures(figures, 1, 1000, 10);
    add_empire_figures(figures, 2, 2500, 0);
    EXPECT_EQ(figures.players, 2);
    EXPECT_EQ(figures.total_regions, 3);
    EXPECT_EQ(figures.total_net_worth, 3500);
    EXPECT_EQ(figures.total_score, 10);
    EXPECT_NEAR(share_of(1, figures.total_regions), 33.333f, 0.001f);
    EXPECT_EQ(node_net_worth_per_region(figures), 1166u);  // cut, not rounded
    EXPECT_EQ(average_share(figures), 50);
    EXPECT_EQ(truncated(average_net_worth(figures)), 1750u);
    EXPECT_EQ(truncated(average_regions(figures)), 1u);
    // Sums past 32 bits show their low 32 bits, as the bulletin has always printed them.
    EXPECT_EQ(truncated(4294967296.0 + 7.9), 7u);
}

}  // namespace
}  // namespace quiven
