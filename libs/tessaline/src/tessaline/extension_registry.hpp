// Syntax extensions (inline delimiter pairs and block fences), the three built-in ones, and the registry the
// parsers read: delimiters as code units, the directive table and the fingerprint that keys every cache.
#pragma once

#include "tessaline/attributes.hpp"
#include "tessaline/directive_registry.hpp"
#include "tessaline/theme.hpp"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace tessaline {

struct InlineSyntax {
    QString open;
    QString close;
    bool parsesContent = true;
    bool requiresNonEmptyContent = true;
    bool rejectsOpenerRun = true;
    bool rejectsCloserRun = true;
    friend bool operator==(const InlineSyntax&, const InlineSyntax&) = default;
};

struct BlockSyntax {
    QString fence;
    friend bool operator==(const BlockSyntax&, const BlockSyntax&) = default;
};

class MarkdownExtension {
  public:
    virtual ~MarkdownExtension() = default;
    virtual QString id() const = 0;
    virtual std::optional<InlineSyntax> inlineSyntax() const { return std::nullopt; }
    virtual std::optional<BlockSyntax> blockSyntax() const { return std::nullopt; }
    virtual TextAttributes contentAttributes(const MarkdownEditorTheme& theme) const = 0;
    virtual QString html(const QString& childrenHTML) const = 0;
};
using ExtensionPtr = std::shared_ptr<const MarkdownExtension>;

// ~~text~~
class StrikethroughExtension : public MarkdownExtension {
  public:
    static inline const QString identifier = QStringLiteral("strikethrough");
    QString id() const override { return identifier; }
    std::optional<InlineSyntax> inlineSyntax() const override {
        return InlineSyntax{QStringLiteral("~~"), QStringLiteral("~~"), true, true, true, true};
    }
    TextAttributes contentAttributes(const MarkdownEditorTheme& theme) const override {
        return {{AttributeKey::StrikethroughStyle, std::int64_t{1}},
                {AttributeKey::StrikethroughColor, theme.strikethroughColor}};
    }
    QString html(const QString& childrenHTML) const override { return "<del>" + childrenHTML + "</del>"; }
};

// ==text==
class HighlightExtension : public MarkdownExtension {
  public:
    static inline const QString identifier = QStringLiteral("highlight");
    QString id() const override { return identifier; }
    std::optional<InlineSyntax> inlineSyntax() const override {
        return InlineSyntax{QStringLiteral("=="), QStringLiteral("=="), true, true, true, false};
    }
    TextAttributes contentAttributes(const MarkdownEditorTheme& theme) const override {
        return {{AttributeKey::MarkdownBlockBackground, theme.highlightColor}};
    }
    QString html(const QString& childrenHTML) const override { return "<mark>" + childrenHTML + "</mark>"; }
};

// A block fenced by ":::" lines.
class ContainerExtension : public MarkdownExtension {
  public:
    static inline const QString identifier = QStringLiteral("container");
    explicit ContainerExtension(Color background) : backgroundColor(background) {}
    Color backgroundColor;
    QString id() const override { return identifier; }
    std::optional<BlockSyntax> blockSyntax() const override { return BlockSyntax{QStringLiteral(":::")}; }
    TextAttributes contentAttributes(const MarkdownEditorTheme&) const override {
        return {{AttributeKey::BackgroundColor, backgroundColor}};
    }
    QString html(const QString& childrenHTML) const override {
        return "<blockquote>" + childrenHTML + "</blockquote>";
    }
};

struct ExtensionRegistry {
    struct Entry {
        QString id;
        QString open;  // its code units are the delimiter
        QString close;
        InlineSyntax syntax;
    };
    struct BlockEntry {
        QString id;
        QString fence;
    };

    std::vector<Entry> entries;
    std::vector<BlockEntry> blockEntries;
    DirectiveRegistry directives;
    QString fingerprint;

    ExtensionRegistry() = default;
    ExtensionRegistry(const std::vector<ExtensionPtr>& extensions, const DirectiveRegistry& directives);
    static const ExtensionRegistry& empty();
    static QString descriptor(const MarkdownExtension& extension);

    const BlockEntry* blockEntry(QStringView openingLine) const;
    const BlockEntry* blockEntryForID(const QString& id) const;
};

// The configured extensions by id; a later one with the same id replaces an earlier one.
QHash<QString, ExtensionPtr> extensionsByID(const std::vector<ExtensionPtr>& extensions);

}  // namespace tessaline
