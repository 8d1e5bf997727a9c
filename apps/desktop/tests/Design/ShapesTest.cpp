// The shapes' paths: where the bites are, what the star and the torn edge pass through.
#include "Design/Canhoto.hpp"
#include "Design/Picotado.hpp"
#include "Design/SuggestionStar.hpp"
#include "Design/TornEdge.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A point just inside a bite of radius r centred at c is outside the path; one just beyond it is inside.
void expectBite(const QPainterPath& path, QPointF centre, qreal radius, QPointF inward) {
    EXPECT_FALSE(path.contains(centre + inward * (radius - 0.5))) << centre.x() << "," << centre.y();
    EXPECT_TRUE(path.contains(centre + inward * (radius + 0.5))) << centre.x() << "," << centre.y();
}

int bitesAlong(const QPainterPath& path, const QRectF& rect, qreal depth) {
    int bites = 0;
    bool inBite = false;
    // Walk just inside the outline (away from the rounded corners) and count the runs that fall outside.
    QList<QPointF> walk;
    for (qreal x = rect.left() + 12; x <= rect.right() - 12; x += 0.5) walk.append({x, rect.top() + depth});
    for (qreal y = rect.top() + 12; y <= rect.bottom() - 12; y += 0.5) walk.append({rect.right() - depth, y});
    for (qreal x = rect.right() - 12; x >= rect.left() + 12; x -= 0.5)
        walk.append({x, rect.bottom() - depth});
    for (qreal y = rect.bottom() - 12; y >= rect.top() + 12; y -= 0.5) walk.append({rect.left() + depth, y});
    for (const QPointF& p : walk) {
        const bool out = !path.contains(p);
        if (out && !inBite) ++bites;
        inBite = out;
    }
    return bites;
}

}  // namespace

TEST(DesignShapes, CanhotoBitesSitAtTheStubEdgeOnBothEdges) {
    const QRectF rect(0, 0, 206, 110);
    const QPainterPath ticket = Canhoto{46, 7, 10}.path(rect);
    expectBite(ticket, {160, 0}, 7, {0, 1});
    expectBite(ticket, {160, 110}, 7, {0, -1});
    expectBite(ticket, {160, 0}, 7, {1, 0});
    EXPECT_TRUE(ticket.contains(QPointF(150, 3)));
    EXPECT_TRUE(ticket.contains(QPointF(100, 55)));

    const QPainterPath cut = CanhotoCut{{46, 7, 10}}.path(rect);
    ASSERT_EQ(cut.elementCount(), 2);
    EXPECT_EQ(QPointF(cut.elementAt(0)), QPointF(160, 12));
    EXPECT_EQ(QPointF(cut.elementAt(1)), QPointF(160, 98));
}

TEST(DesignShapes, CanhotoWithoutNotchIsARoundedRectangle) {
    const QRectF rect(0, 0, 206, 110);
    QPainterPath rounded;
    rounded.addRoundedRect(rect, 10, 10);
    const QPainterPath ticket = Canhoto{46, 0, 10}.path(rect);
    EXPECT_TRUE(ticket.contains(QPointF(160, 0.5)));
    EXPECT_EQ(ticket, rounded);
}

TEST(DesignShapes, SuggestionStarIsScaledByTheShorterSideFromTheTopLeft) {
    const QPainterPath star = SuggestionStar{}.path(QRectF(0, 0, 16, 16));
    const QPointF top = star.elementAt(0);
    EXPECT_DOUBLE_EQ(top.x(), 8);
    EXPECT_NEAR(top.y(), 1.714, 0.001);
    EXPECT_EQ(star.boundingRect().center(), QPointF(8, 8));

    const QPainterPath wide = SuggestionStar{}.path(QRectF(0, 0, 32, 16));
    EXPECT_EQ(wide.boundingRect(), star.boundingRect());
}

TEST(DesignShapes, PicotadoHasTwoBitesMorePerEdgeCount) {
    const QRectF rect(0, 0, 198, 84);
    struct Case {
        int perEdge;
        int bites;
    };
    for (const Case c : {Case{1, 4}, Case{2, 6}, Case{3, 8}}) {
        const QPainterPath card = Picotado{7, 10, c.perEdge}.path(rect);
        EXPECT_EQ(bitesAlong(card, rect, 1), c.bites) << c.perEdge;
    }
    // Two per edge: at a third and two thirds of the width, and in the middle of each side.
    const QPainterPath card = Picotado{7, 10, 2}.path(rect);
    expectBite(card, {66, 0}, 7, {0, 1});
    expectBite(card, {132, 84}, 7, {0, -1});
    expectBite(card, {0, 42}, 7, {1, 0});
    expectBite(card, {198, 42}, 7, {-1, 0});
}

TEST(DesignShapes, PicotadoBelowOneBitePerEdgeKeepsOnlyTheSideBites) {
    const QRectF rect(0, 0, 198, 84);
    EXPECT_EQ(bitesAlong(Picotado{7, 10, 0}.path(rect), rect, 1), 2);
}

TEST(DesignShapes, TornEdgeTableKeepsItsBounds) {
    const auto points = TornEdge::points();
    ASSERT_EQ(points.size(), 255u);
    EXPECT_EQ(points.front(), QPointF(0, 21.2));
    EXPECT_EQ(points[11], QPointF(56, 23.8));
    EXPECT_EQ(points.back(), QPointF(1280, 18));
    double sum = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        sum += points[i].y();
        EXPECT_GE(points[i].y(), 6.1);
        EXPECT_LE(points[i].y(), 29.2);
        if (i == 0) continue;
        const double step = points[i].x() - points[i - 1].x();
        EXPECT_GE(step, 2) << i;
        EXPECT_LE(step, 7) << i;
        EXPECT_LE(std::abs(points[i].y() - points[i - 1].y()), 4.4 + 1e-9) << i;
    }
    EXPECT_NEAR(sum / points.size(), 18.25, 0.1);
}

TEST(DesignShapes, TornEdgeIsExactAtDesignSizeAndScalesEachAxis) {
    const auto points = TornEdge::points();
    const QPainterPath exact = TornEdge{}.path(QRectF(0, 0, 1280, 40));
    ASSERT_EQ(exact.elementCount(), static_cast<int>(points.size()) + 3);
    EXPECT_EQ(QPointF(exact.elementAt(0)), QPointF(0, 40));
    for (std::size_t i = 0; i < points.size(); ++i)
        EXPECT_EQ(QPointF(exact.elementAt(int(i) + 1)), points[i]);
    EXPECT_EQ(QPointF(exact.elementAt(int(points.size()) + 1)), QPointF(1280, 40));

    const QPainterPath scaled = TornEdge{}.path(QRectF(0, 0, 640, 80));
    for (std::size_t i = 0; i < points.size(); ++i) {
        const QPointF p = scaled.elementAt(int(i) + 1);
        EXPECT_DOUBLE_EQ(p.x(), points[i].x() / 2);
        EXPECT_DOUBLE_EQ(p.y(), points[i].y() * 2);
    }
    // The paper lies below the ragged line: the lowest point (714, 29.2) and the highest (1077, 6.1).
    EXPECT_TRUE(exact.contains(QPointF(1077, 7)));
    EXPECT_FALSE(exact.contains(QPointF(714, 28.5)));
}
