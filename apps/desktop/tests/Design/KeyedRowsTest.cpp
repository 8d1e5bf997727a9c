// Rows kept by key between renders of a column on a shown window: order, reuse, retirement, and new rows
// that land in the column instead of opening windows of their own.
#include "Design/KeyedRows.hpp"

#include <QApplication>
#include <QPushButton>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

class KeyedRowsColumn : public ::testing::Test {
  protected:
    void SetUp() override {
        window_.resize(300, 400);
        auto* outer = new QVBoxLayout(&window_);
        column_ = new QVBoxLayout;
        outer->addLayout(column_);
        window_.show();
        rows_ = std::make_unique<KeyedRows>(column_);
    }

    // One render: the rows of these keys, in this order.
    std::vector<QLabel*> render(const std::vector<QString>& keys) {
        std::vector<QLabel*> made;
        for (const QString& key : keys)
            made.push_back(rows_->row<QLabel>(key, [&] { return new QLabel(key); }));
        rows_->finish();
        return made;
    }

    std::vector<QString> shownOrder() const {
        std::vector<QString> texts;
        for (int i = 0; i < column_->count(); ++i)
            if (auto* label = qobject_cast<QLabel*>(column_->itemAt(i)->widget())) texts.push_back(label->text());
        return texts;
    }

    QWidget window_;
    QVBoxLayout* column_ = nullptr;
    std::unique_ptr<KeyedRows> rows_;
};

TEST_F(KeyedRowsColumn, KeepsRowsByKeyInTheAskedOrderAndRetiresTheRest) {
    const int windows = int(QApplication::topLevelWidgets().size());
    const auto first = render({"a", "b", "c"});
    EXPECT_EQ(shownOrder(), (std::vector<QString>{"a", "b", "c"}));
    for (QLabel* row : first) {
        EXPECT_EQ(row->parentWidget(), &window_);
        EXPECT_TRUE(row->isVisible());
    }
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), windows) << "a new row opened a window";

    QPointer<QLabel> gone = first[1];
    const auto second = render({"c", "d", "a"});
    EXPECT_EQ(shownOrder(), (std::vector<QString>{"c", "d", "a"}));
    EXPECT_EQ(second[0], first[2]) << "a kept key reuses its row";
    EXPECT_EQ(second[2], first[0]);
    EXPECT_TRUE(second[1]->isVisible());
    ASSERT_TRUE(gone);
    EXPECT_FALSE(gone->isVisible());
    EXPECT_EQ(gone->parentWidget(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(gone) << "a retired row is deleted once the event loop turns";
    EXPECT_EQ(rows_->find("b"), nullptr);
    EXPECT_EQ(rows_->find("d"), second[1]);
}

TEST_F(KeyedRowsColumn, UnkeyedWidgetsLastOneRender) {
    auto* heading = new QLabel("Today");
    rows_->add(heading);
    rows_->row<QLabel>("a", [] { return new QLabel("a"); });
    rows_->finish();
    EXPECT_EQ(shownOrder(), (std::vector<QString>{"Today", "a"}));
    EXPECT_EQ(heading->parentWidget(), &window_);
    QPointer<QLabel> old = heading;

    rows_->add(new QLabel("Yesterday"));
    rows_->row<QLabel>("a", [] { return new QLabel("a"); });
    rows_->finish();
    EXPECT_EQ(shownOrder(), (std::vector<QString>{"Yesterday", "a"}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(old);
}

TEST_F(KeyedRowsColumn, ARowOfAnotherTypeUnderTheSameKeyIsMadeAfresh) {
    render({"a"});
    QPointer<QWidget> label = rows_->find("a");
    auto* button = rows_->row<QPushButton>("a", [] { return new QPushButton; });
    rows_->finish();
    EXPECT_NE(static_cast<QWidget*>(button), label.data());
    EXPECT_EQ(rows_->find("a"), button);
    EXPECT_EQ(column_->count(), 1);
    EXPECT_TRUE(button->isVisible());
    ASSERT_TRUE(label);
    EXPECT_FALSE(label->isVisible()) << "the replaced row would stay drawn where it stood";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(label);
}

TEST_F(KeyedRowsColumn, ALongColumnListsEveryRowOnce) {
    std::vector<QString> keys;
    for (int i = 0; i < 2000; ++i) keys.push_back(QString::number(i));
    render(keys);
    std::reverse(keys.begin(), keys.end());
    keys.resize(1500);
    render(keys);
    EXPECT_EQ(shownOrder(), keys);
    EXPECT_EQ(int(window_.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly).size()), 1500)
        << "retired rows leave the column's widget";
}

}  // namespace
