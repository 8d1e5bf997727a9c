// One offscreen QApplication for the text view's tests.
#include "../render/gui_app.hpp"

namespace {

[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new tessaline::test::GuiEnvironment);

}  // namespace
