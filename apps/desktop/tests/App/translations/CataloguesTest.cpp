// The catalogues against the code and against themselves: lupdate run now over the sources finds exactly the
// entries the committed .ts files hold, each translation keeps its source's placeholders, and every entry is
// translated.
#include "Base/Translations.hpp"
#include "Catalogue.hpp"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <set>

namespace translations_test {
namespace {

const char* const kLanguages[] = {"pt_BR", "es", "zh_Hans", "fr", "de"};

QString sourceDir() {
    const QString dir = qEnvironmentVariable("PELMOSET_SOURCE_DIR");
    return dir.isEmpty() ? QDir::currentPath() : dir;
}

QString committed(const char* language) {
    return sourceDir() + QStringLiteral("/apps/desktop/resources/translations/pelmoset_%1.ts").arg(language);
}

Catalogue read(const QString& path) {
    QString error;
    std::optional<Catalogue> catalogue = readCatalogue(path, &error);
    if (!catalogue) ADD_FAILURE() << error.toStdString();
    return catalogue.value_or(Catalogue{});
}

QString describe(const Entry& e) {
    return QStringLiteral("\"%1\"%2%3")
        .arg(e.source, e.comment.isEmpty() ? QString() : " (" + e.comment + ")",
             e.numerus ? QStringLiteral(" [plural]") : QString());
}

TEST(Catalogues, LupdateFindsExactlyTheCommittedEntries) {
    if (QStandardPaths::findExecutable(QStringLiteral("lupdate")).isEmpty() &&
        !QFile::exists(QStringLiteral("/usr/lib/qt6/bin/lupdate")))
        GTEST_SKIP() << "lupdate is not installed (scripts/setup installs qt6-l10n-tools)";
    QTemporaryDir fresh;
    ASSERT_TRUE(fresh.isValid());
    QProcess lupdate;
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(QStringLiteral("bash"),
                  {sourceDir() + QStringLiteral("/scripts/update-translations"), fresh.path()});
    ASSERT_TRUE(lupdate.waitForFinished(120000));
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAll().toStdString();

    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        const Catalogue code = read(fresh.path() + QStringLiteral("/pelmoset_%1.ts").arg(language));
        const Catalogue file = read(committed(language));
        // lupdate names the language from the file name, the plural rules with it (zh_Hans reads as zh_CN).
        EXPECT_FALSE(file.language.isEmpty());
        using Key = std::tuple<QString, QString, QString, bool>;
        std::set<Key> inCode, inFile;
        for (const Entry& e : code.entries) inCode.insert(e.key());
        for (const Entry& e : file.entries) inFile.insert(e.key());
        for (const Entry& e : code.entries)
            EXPECT_TRUE(inFile.count(e.key())) << "the code's " << describe(e).toStdString()
                                               << " is missing: run scripts/update-translations";
        for (const Entry& e : file.entries)
            EXPECT_TRUE(inCode.count(e.key()))
                << describe(e).toStdString() << " is no longer in the code: run scripts/update-translations";
        EXPECT_GT(inCode.size(), 300u);
    }
}

TEST(Catalogues, EveryTranslationKeepsItsPlaceholders) {
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        const Catalogue file = read(committed(language));
        for (const Entry& e : file.entries) {
            const auto expected = placeholders(e.source);
            for (const QString& form : e.forms) {
                if (form.isEmpty()) continue;  // not translated yet: the next test's matter
                EXPECT_EQ(placeholders(form), expected)
                    << describe(e).toStdString() << " is translated as \"" << form.toStdString() << "\"";
            }
        }
    }
}

TEST(Catalogues, EveryEntryIsTranslated) {
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        const Catalogue file = read(committed(language));
        ASSERT_FALSE(file.entries.empty());
        int unfinished = 0;
        for (const Entry& e : file.entries) {
            bool written = e.finished && !e.forms.isEmpty();
            for (const QString& form : e.forms) written = written && !form.trimmed().isEmpty();
            if (!written && ++unfinished <= 10)
                ADD_FAILURE() << describe(e).toStdString() << " is not translated";
        }
        EXPECT_EQ(unfinished, 0) << unfinished << " of " << file.entries.size()
                                 << " entries are not translated";
    }
}

TEST(Catalogues, EachLanguageHasItsEmbeddedCatalogueAndEnglishNone) {
    const std::pair<const char*, const char*> cases[] = {{"pt-BR", ":/translations/pelmoset_pt_BR.qm"},
                                                         {"es", ":/translations/pelmoset_es.qm"},
                                                         {"zh-Hans", ":/translations/pelmoset_zh_Hans.qm"},
                                                         {"fr", ":/translations/pelmoset_fr.qm"},
                                                         {"de", ":/translations/pelmoset_de.qm"},
                                                         {"en", ""},
                                                         {"it", ""},
                                                         {"pt_BR", ""},
                                                         {"", ""}};
    for (const auto& [language, path] : cases) {
        SCOPED_TRACE(language);
        EXPECT_EQ(Translations::catalogue(QString::fromLatin1(language)), QString::fromLatin1(path));
        if (*path) {
            EXPECT_TRUE(QFile::exists(QString::fromLatin1(path)));
        }
    }
    EXPECT_FALSE(Translations::install(QStringLiteral("en")));
    EXPECT_FALSE(Translations::install(QStringLiteral("it")));
}

}  // namespace
}  // namespace translations_test
