// The identifier vocabulary: its order, its parsing and the parameterised forms of repeated controls.
#include "Design/AccessibilityID.hpp"

#include <gtest/gtest.h>
#include <QPushButton>

#include <set>
#include <unordered_set>

TEST(AccessibilityID, ListsEveryCaseInDeclarationOrder) {
    const auto& all = Accessibility::allCases();
    ASSERT_EQ(all.size(), 189u);
    EXPECT_EQ(Accessibility::rawValue(all.front()), "homeNewNote");
    EXPECT_EQ(Accessibility::rawValue(all.back()), "noteCutShort");
    EXPECT_EQ(Accessibility::rawValue(all[42]), "loading");
    std::set<std::string_view> distinct;
    for (AccessibilityID id : all) {
        const std::string_view raw = Accessibility::rawValue(id);
        EXPECT_TRUE(distinct.insert(raw).second) << raw;
        EXPECT_TRUE(raw[0] >= 'a' && raw[0] <= 'z') << raw;
        for (char c : raw) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) << raw;
        EXPECT_EQ(Accessibility::fromRawValue(raw), id) << raw;
    }
}

TEST(AccessibilityID, ParsesExactRawValuesOnly) {
    EXPECT_EQ(Accessibility::fromRawValue("noteTitle"), AccessibilityID::noteTitle);
    for (const char* text : {"NoteTitle", "noteTitle ", " noteTitle", "", "notetitle", "noteTitle.x"})
        EXPECT_EQ(Accessibility::fromRawValue(text), std::nullopt) << '"' << text << '"';
}

TEST(AccessibilityID, HashesByRawValue) {
    std::unordered_set<AccessibilityID> ids{AccessibilityID::marker, AccessibilityID::marker,
                                            AccessibilityID::markerStop};
    EXPECT_EQ(ids.size(), 2u);
    EXPECT_EQ(std::hash<AccessibilityID>{}(AccessibilityID::marker), std::hash<std::string_view>{}("marker"));
}

TEST(AccessibilityID, ParameterisedForms) {
    EXPECT_EQ(Accessibility::noteTranscriptLineIdentifier(Speaker::them, 7),
              QStringLiteral("noteTranscriptLine.system.7"));
    EXPECT_EQ(Accessibility::transcriptLineIdentifier(Speaker::me, 0),
              QStringLiteral("transcriptLine.mic.0"));
    EXPECT_EQ(Accessibility::lineKey(Speaker::me, 0), QStringLiteral("mic.0"));
    EXPECT_EQ(Accessibility::lineKey(Speaker::them, 18446744073709551615ull),
              QStringLiteral("system.18446744073709551615"));
    EXPECT_EQ(Accessibility::suggestionsAcceptAllIdentifier(std::nullopt),
              QStringLiteral("suggestionsAcceptAll.none"));
    const QUuid meeting(QStringLiteral("0190a5e2-7c4b-7d1e-9f00-aa11bb22cc33"));
    EXPECT_EQ(Accessibility::suggestionsAcceptAllIdentifier(meeting),
              QStringLiteral("suggestionsAcceptAll.0190A5E2-7C4B-7D1E-9F00-AA11BB22CC33"));
    EXPECT_EQ(Accessibility::suggestionsOpenNoteIdentifier(meeting),
              QStringLiteral("suggestionsOpenNote.0190A5E2-7C4B-7D1E-9F00-AA11BB22CC33"));
}

TEST(AccessibilityID, AppliesAsObjectNameAndAccessibleName) {
    QPushButton button;
    Accessibility::apply(&button, AccessibilityID::homeNewNote, QStringLiteral("New note"));
    EXPECT_EQ(button.objectName(), QStringLiteral("homeNewNote"));
    EXPECT_EQ(button.accessibleName(), QStringLiteral("New note"));
}
