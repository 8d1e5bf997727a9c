// The team menu's anchor over a scripted presenter: one menu for repeated opens, nothing for an open undone
// before its turn, exactly one of the chosen action and `dismissed` per shown menu, the latest items on a
// choice, and a cancel when told to close while showing.
#include "Design/TeamMenuAnchor.hpp"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

class ScriptedPresenter : public MenuPresenter {
  public:
    std::function<std::optional<int>(const std::vector<TeamMenuItem>&)> answer = [](const auto&) {
        return std::optional<int>();
    };
    int presented = 0;
    int cancels = 0;
    std::vector<QString> lastTitles;

    std::optional<int> present(QWidget*, QPoint, const std::vector<TeamMenuItem>& items) override {
        ++presented;
        lastTitles.clear();
        for (const auto& item : items) lastTitles.push_back(item.title);
        return answer(items);
    }
    void cancel() override { ++cancels; }
};

struct Log {
    std::vector<std::string> calls;
    std::vector<TeamMenuItem> items(std::initializer_list<const char*> names) {
        std::vector<TeamMenuItem> out;
        for (const char* name : names)
            out.push_back({QString::fromLatin1(name), QString::fromLatin1(name), [this, name] { calls.push_back(name); }});
        return out;
    }
    std::function<void()> dismissed() {
        return [this] { calls.push_back("dismissed"); };
    }
};

struct Anchored {
    std::shared_ptr<ScriptedPresenter> presenter = std::make_shared<ScriptedPresenter>();
    QWidget window;
    TeamMenuAnchor* anchor = new TeamMenuAnchor(presenter, &window);
    Anchored() {
        anchor->setGeometry(0, 0, 24, 24);
        window.show();
    }
};

TEST(TeamMenuAnchor, TwoOpensBeforeTheTurnShowOneMenu) {
    Anchored a;
    Log log;
    a.presenter->answer = [](const auto&) { return std::optional<int>(1); };
    a.anchor->update(true, log.items({"new", "settings"}), log.dismissed());
    a.anchor->update(true, log.items({"new", "settings"}), log.dismissed());
    EXPECT_EQ(a.anchor->phase(), TeamMenuCoordinator::Phase::scheduled);
    EXPECT_EQ(a.presenter->presented, 0);  // never inside the update
    QCoreApplication::processEvents();
    EXPECT_EQ(a.presenter->presented, 1);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"settings"}));
    EXPECT_EQ(a.anchor->phase(), TeamMenuCoordinator::Phase::idle);
}

TEST(TeamMenuAnchor, OpenThenCloseBeforeTheTurnShowsNothing) {
    Anchored a;
    Log log;
    a.anchor->update(true, log.items({"new"}), log.dismissed());
    a.anchor->update(false, log.items({"new"}), log.dismissed());
    QCoreApplication::processEvents();
    EXPECT_EQ(a.presenter->presented, 0);
    EXPECT_TRUE(log.calls.empty());
}

TEST(TeamMenuAnchor, ClosingWithoutAChoiceDismissesOnce) {
    Anchored a;
    Log log;
    a.anchor->update(true, {}, log.dismissed());
    QCoreApplication::processEvents();
    EXPECT_EQ(a.presenter->presented, 1);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"dismissed"}));
    // A later menu needs a new open.
    QCoreApplication::processEvents();
    EXPECT_EQ(a.presenter->presented, 1);
}

TEST(TeamMenuAnchor, ChoosesFromTheLatestItems) {
    Anchored a;
    Log log;
    a.presenter->answer = [&](const auto&) {
        // The root re-renders while the menu is up: the same position now names another item.
        a.anchor->update(true, log.items({"fresh", "other"}), log.dismissed());
        return std::optional<int>(0);
    };
    a.anchor->update(true, log.items({"stale"}), log.dismissed());
    QCoreApplication::processEvents();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"fresh"}));

    log.calls.clear();
    a.presenter->answer = [&](const auto&) {
        a.anchor->update(true, log.items({"only"}), log.dismissed());
        return std::optional<int>(1);
    };
    a.anchor->update(true, log.items({"a", "b"}), log.dismissed());
    QCoreApplication::processEvents();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"dismissed"}));  // beyond the latest items
}

TEST(TeamMenuAnchor, ClosingWhileShowingCancelsTheMenu) {
    Anchored a;
    Log log;
    a.presenter->answer = [&](const auto&) {
        a.anchor->update(false, log.items({"new"}), log.dismissed());
        return std::optional<int>();
    };
    a.anchor->update(true, log.items({"new"}), log.dismissed());
    QCoreApplication::processEvents();
    EXPECT_EQ(a.presenter->cancels, 1);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"dismissed"}));
}

TEST(TeamMenuAnchor, AGoneOrHiddenViewDismissesWithoutAMenu) {
    Log log;
    auto presenter = std::make_shared<ScriptedPresenter>();
    {
        QWidget window;
        auto* anchor = new TeamMenuAnchor(presenter, &window);
        window.show();
        anchor->update(true, log.items({"new"}), log.dismissed());
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(presenter->presented, 0);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"dismissed"}));

    log.calls.clear();
    QWidget hidden;
    auto* anchor = new TeamMenuAnchor(presenter, &hidden);
    anchor->update(true, log.items({"new"}), log.dismissed());
    QCoreApplication::processEvents();
    EXPECT_EQ(presenter->presented, 0);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"dismissed"}));
}

}  // namespace
