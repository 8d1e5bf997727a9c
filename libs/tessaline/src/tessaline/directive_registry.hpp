// The directive table compiled from the configured directives, the scanner that recognises a directive
// at a position, and the completion offered while one is typed.
#pragma once

#include "tessaline/directive_model.hpp"

#include <QHash>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <optional>
#include <vector>

namespace tessaline {

struct DirectiveRegistrySettings {
    QString defaultMarker = QStringLiteral("@");
    static DirectiveRegistrySettings defaults() { return {}; }
    friend bool operator==(const DirectiveRegistrySettings&, const DirectiveRegistrySettings&) = default;
};

struct DirectiveMatch {
    QString nodeID;
    Range range;
    Range nameRange;
    std::optional<Range> argumentsRange;
    std::optional<Range> bodyRange;
    std::vector<Range> markers;
    Range contentRange;
    bool parsesContent = false;
    friend bool operator==(const DirectiveMatch&, const DirectiveMatch&) = default;
};

// What one parse learnt of bracket pairs: for a position just after an opener, where its closer stands
// (-1 when none does). Shared by the scans of one text and one limit, it keeps them linear.
struct BracketScanMemo {
    QHash<qsizetype, qsizetype> parens;
    QHash<qsizetype, qsizetype> braces;
};

struct DirectiveRegistry {
    struct Entry {
        QString id;
        QString name;
        char16_t marker = 0;
        DirectiveForm form = DirectiveForm::Container;
        bool parsesBody = false;
    };
    using Names = QHash<QString, Entry>;

    QHash<char16_t, Names> byMarker;
    QString fingerprint;

    DirectiveRegistry() = default;
    DirectiveRegistry(const std::vector<DirectivePtr>& directives, const DirectiveRegistrySettings& settings);
    static const DirectiveRegistry& empty();
    static QString descriptor(const MarkdownDirective& directive, const QString& defaultMarker);

    // The directive starting at `at`, never reading at or past `limit`.
    std::optional<DirectiveMatch> match(QStringView text, qsizetype at, qsizetype limit,
                                        BracketScanMemo* memo = nullptr) const;
    // The text between the parentheses of an already recognised directive.
    static std::optional<Range> argumentsRange(Range directiveRange, QStringView text);
};

// The configured directives by id; a later one with the same id replaces an earlier one.
QHash<QString, DirectivePtr> directivesByID(const std::vector<DirectivePtr>& directives);

// ---- Completion ----

struct DirectiveCompletionKind {
    enum class Tag { Argument, Name };
    Tag tag = Tag::Name;
    std::optional<QString> label;
    qsizetype index = 0;
    friend bool operator==(const DirectiveCompletionKind& a, const DirectiveCompletionKind& b) {
        if (a.tag != b.tag) return false;
        return a.tag == Tag::Name || (a.index == b.index && a.label == b.label);
    }
};

struct DirectiveCompletionContext {
    DirectiveCompletionKind kind;
    QString marker;
    QString prefix;
    Range replacementRange;
    std::optional<QString> directiveID;
    std::vector<DirectiveCompletionItem> candidates;
};

struct DirectiveCompletionRequest {
    QUuid id;
    QString documentId;
    Range replacementRange;
    QString insertion;
    std::optional<qsizetype> caretOffset;

    static DirectiveCompletionRequest make(const QString& documentId,
                                           const DirectiveCompletionContext& context,
                                           const DirectiveCompletionItem& item) {
        return {QUuid::createUuid(), documentId, context.replacementRange, item.insertion, item.caretOffset};
    }
};

std::optional<DirectiveCompletionContext> directiveCompletionContext(
    QStringView text, qsizetype caret, const QHash<char16_t, DirectiveRegistry::Names>& markers,
    const std::vector<DirectivePtr>& directives);

}  // namespace tessaline
