// One offscreen QApplication for the editor's tests: styling measures fonts, the context menu is a widget.
#include "../render/gui_app.hpp"

namespace {

[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new tessaline::test::GuiEnvironment);

}  // namespace
