// The interface under the German catalogue: controls found by identifier show the catalogue's text where an
// entry is translated, and their English key where it is not yet; a counted text takes the plural form of its
// count.
#include "App/MainWindow.hpp"
#include "App/Translations.hpp"
#include "Catalogue.hpp"
#include "Design/FolderCard.hpp"
#include "Permissions/NameView.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QLineEdit>

namespace translations_test {
namespace {

class GermanInterface : public ::testing::Test {
  protected:
    void SetUp() override {
        const QString dir = qEnvironmentVariable("PELMOSET_SOURCE_DIR");
        QString error;
        auto read = readCatalogue((dir.isEmpty() ? QDir::currentPath() : dir) +
                                      QStringLiteral("/apps/desktop/resources/translations/pelmoset_de.ts"),
                                  &error);
        ASSERT_TRUE(read) << error.toStdString();
        german = std::move(*read);
        ASSERT_TRUE(Translations::install(QStringLiteral("de")));
    }
    void TearDown() override { Translations::install(QStringLiteral("en")); }

    // The German text of a key when the catalogue translates it, else the key: what the interface must show.
    QString shown(const char* key, int count = -1) const {
        const QString source = QString::fromUtf8(key);
        const Entry* e = german.find(source);
        EXPECT_TRUE(e) << key << " is not in the German catalogue";
        QString text = source;
        if (e && e->finished && !e->forms.isEmpty()) {
            // German has two forms: one, then other.
            const qsizetype form = e->numerus && count != 1 && e->forms.size() > 1 ? 1 : 0;
            if (!e->forms[form].isEmpty()) text = e->forms[form];
        }
        if (count >= 0) text.replace(QStringLiteral("%n"), QString::number(count));
        return text;
    }

    Catalogue german;
};

TEST_F(GermanInterface, TheNameStepShowsItsTextsInGerman) {
    NameFeature::State state{client_core::Session{"s", "d"}, "", 0xFF2F3E9E};
    NameView view{state, [](NameFeature::Action) {}};
    auto* field = view.findChild<QLineEdit*>(QStringLiteral("onboardingName"));
    auto* next = view.findChild<QAbstractButton*>(QStringLiteral("onboardingContinue"));
    ASSERT_TRUE(field && next);
    EXPECT_EQ(field->placeholderText(), shown("Your name"));
    EXPECT_EQ(field->accessibleName(), shown("Your name"));
    EXPECT_EQ(next->text(), shown("Continue"));
}

TEST_F(GermanInterface, TheMenuCommandsAreInGerman) {
    pelmoset::MainWindow window;
    EXPECT_EQ(window.newNoteAction()->text(), shown("New note"));
    EXPECT_EQ(window.checkForUpdatesAction()->text(), shown("Check for Updates…"));
}

TEST_F(GermanInterface, ACountTakesItsPluralForm) {
    for (int count : {0, 1, 2, 12}) {
        SCOPED_TRACE(count);
        const QString expected = shown("%n notes", count);
        // Untranslated, the English source's own plural stands: "1 note".
        EXPECT_EQ(FolderCard::countText(count),
                  count == 1 && expected == QStringLiteral("1 notes") ? QStringLiteral("1 note") : expected);
    }
}

}  // namespace
}  // namespace translations_test
