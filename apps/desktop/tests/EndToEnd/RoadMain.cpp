// The road tests' main: the application's folders in a folder of the process, the issue reporter that fails
// the running test, and the QApplication (offscreen unless QT_QPA_PLATFORM says otherwise), with the
// language, appearance and faces the program's main gives it, that the first test makes and the end of the
// run destroys.
#include "RoadProcess.hpp"

#include "Base/IssueReporting.hpp"
#include "Base/SettingsStore.hpp"
#include "Design/Appearance.hpp"
#include "Design/Fonts.hpp"
#include "Window/LaunchLanguage.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace road {
namespace {

std::unique_ptr<QApplication> made;
QStringList madeWith;
// QApplication keeps a reference to the count and the array, so both live as long as it.
int argumentCount = 0;
std::vector<std::string> argumentTexts;
std::vector<char*> arguments;

std::filesystem::path makeProcessFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pelmoset-road-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
}

}  // namespace

const std::filesystem::path& processFolder() {
    static const std::filesystem::path folder = makeProcessFolder();
    return folder;
}

QApplication& application(const QStringList& flags) {
    if (made) {
        EXPECT_EQ(flags, madeWith) << "the QApplication of this process read other launch flags";
        return *made;
    }
    argumentTexts = {"pelmoset-road"};
    for (const QString& flag : flags) argumentTexts.push_back(flag.toStdString());
    for (std::string& text : argumentTexts) arguments.push_back(text.data());
    arguments.push_back(nullptr);
    argumentCount = static_cast<int>(argumentTexts.size());
    made = std::make_unique<QApplication>(argumentCount, arguments.data());
    madeWith = flags;
    // What the program's main does next: the interface language, the appearance and the faces.
    LaunchLanguage::apply(SettingsStore::shared());
    Appearance::shared();
    Fonts::registerBundled();
    return *made;
}

}  // namespace road

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const std::filesystem::path& folder = road::processFolder();
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const std::filesystem::path place = folder / name;
        std::filesystem::create_directories(place);
        setenv(name, place.c_str(), 1);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    IssueReporting::installTestReporter(
        [](std::string_view message) { ADD_FAILURE() << "issue reported: " << std::string(message); });
    const int status = RUN_ALL_TESTS();
    road::made.reset();
    std::filesystem::remove_all(folder);
    return status;
}
