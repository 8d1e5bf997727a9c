// The flow layout's line breaking, measuring and placing, as pure functions and as a QLayout over widgets.
#include "Home/FlowLayout.hpp"

#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

std::vector<QSizeF> sized(std::initializer_list<QSizeF> sizes) {
    return sizes;
}

std::vector<std::vector<int>> lineChildren(const std::vector<FlowLine>& lines) {
    std::vector<std::vector<int>> out;
    for (const FlowLine& line : lines) out.push_back(line.children);
    return out;
}

struct BreakCase {
    const char* name;
    std::vector<QSizeF> sizes;
    qreal width;
    std::vector<std::vector<int>> lines;
};

TEST(FlowLayout, BreaksLinesWhereTheNextChildWouldNotFit) {
    const QSizeF c(100, 20);
    const std::vector<BreakCase> cases = {
        {"exactly full line keeps its child", {c, c, c}, 208, {{0, 1}, {2}}},
        {"one point short breaks", {c, c, c}, 207, {{0}, {1}, {2}}},
        {"a wide child stands alone and the next opens a line", {QSizeF(300, 20), c}, 250, {{0}, {1}}},
        {"width 0 gives each child a line", {c, c}, 0, {{0}, {1}}},
        {"unbounded width is one line", {c, c, c}, std::numeric_limits<qreal>::infinity(), {{0, 1, 2}}},
        {"no children", {}, 100, {}},
    };
    for (const BreakCase& k : cases) EXPECT_EQ(lineChildren(flowLines(k.sizes, k.width, 8)), k.lines) << k.name;
}

TEST(FlowLayout, MeasuresTheLinesAndClaimsTheProposedWidth) {
    const QSizeF c(100, 20);
    EXPECT_EQ(flowSize(sized({c, c, c}), 208, 8), QSizeF(208, 48));
    EXPECT_EQ(flowSize(sized({c, c, c}), 207, 8), QSizeF(207, 76));
    EXPECT_EQ(flowSize(sized({c, QSizeF(50, 30), c}), std::nullopt, 8), QSizeF(266, 30));
    EXPECT_EQ(flowSize({}, std::nullopt, 8), QSizeF(0, 0));
    EXPECT_EQ(flowSize({}, 120, 8), QSizeF(120, 0));
    EXPECT_EQ(flowSize(sized({QSizeF(300, 20)}), 100, 8), QSizeF(100, 20));
    EXPECT_EQ(flowSize(sized({c, c}), 0, 8), QSizeF(0, 48));
    EXPECT_EQ(flowSize(sized({QSizeF(10, 24), QSizeF(10, 24)}), 15, 8).height(), 56);
    EXPECT_TRUE(std::isinf(flowSize(sized({c}), std::numeric_limits<qreal>::infinity(), 8).width()));
}

TEST(FlowLayout, PlacesChildrenTopAlignedFromTheLeadingEdge) {
    const auto at = flowPositions(sized({QSizeF(40, 20), QSizeF(40, 30), QSizeF(40, 20), QSizeF(40, 10)}), 140, 8,
                                  QPointF(5, 7));
    ASSERT_EQ(at.size(), 4u);
    EXPECT_EQ(at[0], QPointF(5, 7));
    EXPECT_EQ(at[1], QPointF(53, 7));
    EXPECT_EQ(at[2], QPointF(101, 7));
    EXPECT_EQ(at[3], QPointF(5, 7 + 30 + 8));  // under the tallest of the first line
}

TEST(FlowLayout, LaysOutWidgetsByHeightForWidth) {
    QWidget holder;
    auto* flow = new FlowLayout(8, &holder);
    std::vector<QWidget*> children;
    for (int i = 0; i < 3; ++i) {
        auto* child = new QWidget(&holder);
        child->setFixedSize(100, 20);
        flow->addWidget(child);
        children.push_back(child);
    }
    EXPECT_TRUE(flow->hasHeightForWidth());
    EXPECT_EQ(flow->heightForWidth(208), 48);
    EXPECT_EQ(flow->heightForWidth(207), 76);
    EXPECT_EQ(flow->sizeHint(), QSize(316, 20));
    flow->setGeometry(QRect(0, 0, 208, 48));
    EXPECT_EQ(children[1]->geometry(), QRect(108, 0, 100, 20));
    EXPECT_EQ(children[2]->geometry(), QRect(0, 28, 100, 20));
}

}  // namespace
