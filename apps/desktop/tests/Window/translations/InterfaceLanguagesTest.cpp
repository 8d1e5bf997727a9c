// The interface in each of its languages: controls found by identifier show that language's words, and a
// counted text takes the language's plural form (French and Brazilian Portuguese count 0 as one, Chinese has a
// single form).
#include "Base/FormatLocale.hpp"
#include "Base/Translations.hpp"
#include "Design/FolderCard.hpp"
#include "Permissions/NameView.hpp"
#include "Window/MainWindow.hpp"

#include <gtest/gtest.h>
#include <tessaline/view/markdown_text_view.hpp>

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

#include <unicode/datefmt.h>

#include <memory>

namespace {

struct Language {
    const char* code;
    const char* name;         // the name step's field
    const char* next;         // its button
    const char* newNote;      // the menu command
    const char* updates;      // the menu command
    const char* noNotes;      // FolderCard::countText(0)
    const char* oneNote;      // (1)
    const char* twelveNotes;  // (12)
    const char* undoPaste;    // the editor's menu after a paste
    const char* selectAll;
};

const Language kLanguages[] = {
    {"en", "Your name", "Continue", "New note", "Check for Updates…", "0 notes", "1 note", "12 notes", "Undo Paste",
     "Select All"},
    {"de", "Dein Name", "Weiter", "Neue Notiz", "Nach Updates suchen …", "0 Notizen", "1 Notiz", "12 Notizen",
     "Einfügen rückgängig machen", "Alles auswählen"},
    {"fr", "Votre nom", "Continuer", "Nouvelle note", "Rechercher des mises à jour…", "0 note", "1 note",
     "12 notes", "Annuler Coller", "Tout sélectionner"},
    {"es", "Tu nombre", "Continuar", "Nueva nota", "Buscar actualizaciones…", "0 notas", "1 nota", "12 notas",
     "Deshacer Pegar", "Seleccionar todo"},
    {"pt-BR", "Seu nome", "Continuar", "Nova nota", "Verificar atualizações…", "0 nota", "1 nota", "12 notas",
     "Desfazer Colar", "Selecionar tudo"},
    {"zh-Hans", "你的名字", "继续", "新建笔记", "检查更新…", "0条笔记", "1条笔记", "12条笔记", "撤销粘贴", "全选"},
};

class InterfaceLanguages : public ::testing::TestWithParam<Language> {
  protected:
    void SetUp() override {
        const bool english = QString::fromLatin1(GetParam().code) == QLatin1String("en");
        ASSERT_EQ(Translations::install(QString::fromLatin1(GetParam().code)), !english);
    }
    void TearDown() override { Translations::install(QStringLiteral("en")); }
};

TEST_P(InterfaceLanguages, ControlsShowTheLanguagesWords) {
    const Language& l = GetParam();
    NameFeature::State state{client_core::Session{"s", "d"}, "", 0xFF2F3E9E};
    NameView view{state, [](NameFeature::Action) {}};
    auto* field = view.findChild<QLineEdit*>(QStringLiteral("onboardingName"));
    auto* next = view.findChild<QAbstractButton*>(QStringLiteral("onboardingContinue"));
    ASSERT_TRUE(field && next);
    EXPECT_EQ(field->placeholderText(), QString::fromUtf8(l.name));
    EXPECT_EQ(field->accessibleName(), QString::fromUtf8(l.name));
    EXPECT_EQ(next->text(), QString::fromUtf8(l.next));

    pelmoset::MainWindow window;
    // Each item carries its Alt letter.
    EXPECT_EQ(window.newNoteAction()->text().remove(QLatin1Char('&')), QString::fromUtf8(l.newNote));
    EXPECT_EQ(window.checkForUpdatesAction()->text().remove(QLatin1Char('&')), QString::fromUtf8(l.updates));

    // The editor's own menu, the undone step's name included.
    tessaline::MarkdownTextView editor;
    QMimeData pasted;
    pasted.setText(QStringLiteral("pasted"));
    ASSERT_TRUE(editor.pasteFrom(pasted));
    std::unique_ptr<QMenu> menu(editor.createContextMenu());
    QStringList titles;
    for (QAction* action : menu->actions()) titles << action->text();
    EXPECT_EQ(titles.value(0), QString::fromUtf8(l.undoPaste));
    EXPECT_TRUE(titles.contains(QString::fromUtf8(l.selectAll))) << titles.join(u'|').toStdString();
}

TEST_P(InterfaceLanguages, ACountTakesTheLanguagesPluralForm) {
    const Language& l = GetParam();
    EXPECT_EQ(FolderCard::countText(0), QString::fromUtf8(l.noNotes));
    EXPECT_EQ(FolderCard::countText(1), QString::fromUtf8(l.oneNote));
    EXPECT_EQ(FolderCard::countText(12), QString::fromUtf8(l.twelveNotes));
}

INSTANTIATE_TEST_SUITE_P(Each, InterfaceLanguages, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<Language>& info) {
                             std::string name = info.param.code;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

// Formats follow the interface's language on the computer's region.
TEST(FormatLocale, TheLanguageTakesTheComputersRegionUnlessItHasOne) {
    struct Case {
        const char* language;
        const char* system;
        const char* expected;
    };
    const Case cases[] = {
        {"de", "en_US", "de_US"},          {"zh-Hans", "en_GB", "zh_Hans_GB"}, {"pt-BR", "en_US", "pt_BR"},
        {"en", "it_IT", "en_IT"},          {"fr", "fr_CA", "fr_CA"},           {"es", "C", "es"},
        {"not a tag!", "de_DE", "de_DE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(FormatLocale::name(c.language, icu::Locale(c.system)), c.expected);
    }
}

TEST(FormatLocale, AppliedItWritesDatesInTheLanguage) {
    const icu::Locale before = icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_US"), status);
    FormatLocale::apply("de");
    EXPECT_STREQ(icu::Locale::getDefault().getName(), "de_US");
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateInstance(icu::DateFormat::kLong));
    format->setTimeZone(*icu::TimeZone::getGMT());
    icu::UnicodeString text;
    format->format(1797465600000.0, text);  // 17 December 2026
    std::string utf8;
    text.toUTF8String(utf8);
    EXPECT_NE(utf8.find("Dezember"), std::string::npos) << utf8;
    icu::Locale::setDefault(before, status);
}

}  // namespace
