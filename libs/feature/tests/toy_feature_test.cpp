// The toy application through the test store: cancellation, presentation, the navigation stack.
#include <gtest/gtest.h>

#include "feature/test_store.hpp"
#include "gtest_issues.hpp"
#include "toy_feature.hpp"

namespace {

using namespace toy;
using feature::StackElementId;
using feature::TestStore;

TEST(ToyFeature, ChildOnFieldAndComputedProperty) {
    TestStore<App> store(App::State{});
    store.send(App::CounterAction{Counter::Increment{}}, [](auto& s) { s.counter.value = 1; });
    store.send(App::TotalAction{Counter::Decrement{}}, [](auto& s) { s.total = -1; });
}

}  // namespace
