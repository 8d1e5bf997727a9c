#include "Workspace/NameColorView.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include <vector>

namespace {

using Feature = NameColorFeature;

struct Sheet {
    std::vector<Feature::Action> sent;
    Feature::State state{Feature::Kind::list(), ""};
    NameColorView view{state, [this](Feature::Action a) { sent.push_back(std::move(a)); }};

    QAbstractButton* submit() { return view.findChild<QAbstractButton*>(QStringLiteral("nameSubmit")); }
    QLineEdit* field() { return view.findChild<QLineEdit*>(QStringLiteral("nameField")); }
    SwatchPicker* swatches() { return view.findChild<SwatchPicker*>(); }
};

TEST(NameColorViews, theSwatchRingFollowsThePick) {
    Sheet sheet;
    ASSERT_TRUE(sheet.swatches());
    EXPECT_EQ(sheet.swatches()->ringed(), 0x2F3E9Eu);
    auto buttons = sheet.swatches()->findChildren<QAbstractButton*>();
    ASSERT_EQ(buttons.size(), 5);
    QTest::mouseClick(buttons[2], Qt::LeftButton);
    ASSERT_EQ(sheet.sent.size(), 1u);
    EXPECT_EQ(sheet.sent[0], Feature::Action(Feature::ColorPicked{0xD9A400}));
    EXPECT_EQ(sheet.swatches()->ringed(), 0x2F3E9Eu);  // until the state says so
    sheet.state.color = 0xD9A400;
    sheet.view.render(sheet.state);
    EXPECT_EQ(sheet.swatches()->ringed(), 0xD9A400u);
    EXPECT_EQ(buttons[2]->accessibleName(), QStringLiteral("Gold"));
    sheet.state.color = 0x123456;  // in no entry: no ring
    sheet.view.render(sheet.state);
    EXPECT_FALSE(sheet.swatches()->ringed());
}

TEST(NameColorViews, submitIsDisabledWhileTheNameIsBlankOrASubmitRuns) {
    Sheet sheet;
    ASSERT_TRUE(sheet.submit() && sheet.field());
    EXPECT_FALSE(sheet.submit()->isEnabled());
    QTest::keyClicks(sheet.field(), " ");
    ASSERT_EQ(sheet.sent.size(), 1u);
    EXPECT_EQ(sheet.sent[0], Feature::Action(Feature::Binding{Feature::Binding::SetName{" "}}));
    sheet.state.name = " \t ";
    sheet.view.render(sheet.state);
    EXPECT_FALSE(sheet.submit()->isEnabled());
    QTest::keyClick(sheet.field(), Qt::Key_Return);  // Return still submits; the reducer ignores it
    EXPECT_EQ(sheet.sent.back(), Feature::Action(Feature::SubmitTapped{}));

    sheet.state.name = " Errands";
    sheet.view.render(sheet.state);
    EXPECT_TRUE(sheet.submit()->isEnabled());
    QTest::mouseClick(sheet.submit(), Qt::LeftButton);
    EXPECT_EQ(sheet.sent.back(), Feature::Action(Feature::SubmitTapped{}));
    sheet.state.isSubmitting = true;
    sheet.view.render(sheet.state);
    EXPECT_FALSE(sheet.submit()->isEnabled());

    QTest::keyClick(&sheet.view, Qt::Key_Escape);
    EXPECT_EQ(sheet.sent.back(), Feature::Action(Feature::CancelTapped{}));
}

}  // namespace
