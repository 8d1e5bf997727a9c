#include "tessaline/extension_registry.hpp"

#include "tessaline/text_units.hpp"

namespace tessaline {

namespace {
QString flag(bool b) {
    return b ? QStringLiteral("true") : QStringLiteral("false");
}
}  // namespace

ExtensionRegistry::ExtensionRegistry(const std::vector<ExtensionPtr>& extensions,
                                     const DirectiveRegistry& directiveRegistry) {
    if (extensions.empty() && directiveRegistry.byMarker.isEmpty()) {
        *this = empty();
        return;
    }
    QStringList descriptors;
    for (const auto& e : extensions)
        if (auto s = e->inlineSyntax()) entries.push_back({e->id(), s->open, s->close, *s});
    for (const auto& e : extensions)
        if (auto b = e->blockSyntax(); b && !b->fence.isEmpty()) blockEntries.push_back({e->id(), b->fence});
    for (const auto& e : extensions) descriptors << descriptor(*e);
    fingerprint = descriptors.join(u'|');
    if (!directiveRegistry.byMarker.isEmpty()) fingerprint += u'~' + directiveRegistry.fingerprint;
    directives = directiveRegistry;
}

const ExtensionRegistry& ExtensionRegistry::empty() {
    static const ExtensionRegistry value;
    return value;
}

QString ExtensionRegistry::descriptor(const MarkdownExtension& extension) {
    QStringList items{fingerprintItem(extension.id())};
    if (auto s = extension.inlineSyntax()) {
        items << QStringLiteral("i") << fingerprintItem(s->open) << fingerprintItem(s->close)
              << flag(s->parsesContent) << flag(s->requiresNonEmptyContent) << flag(s->rejectsOpenerRun)
              << flag(s->rejectsCloserRun);
    }
    if (auto b = extension.blockSyntax()) items << QStringLiteral("b") << fingerprintItem(b->fence);
    return items.join(u',');
}

const ExtensionRegistry::BlockEntry* ExtensionRegistry::blockEntry(QStringView openingLine) const {
    for (const auto& b : blockEntries)
        if (openingLine.startsWith(b.fence)) return &b;
    return nullptr;
}

const ExtensionRegistry::BlockEntry* ExtensionRegistry::blockEntryForID(const QString& id) const {
    for (const auto& b : blockEntries)
        if (b.id == id) return &b;
    return nullptr;
}

QHash<QString, ExtensionPtr> extensionsByID(const std::vector<ExtensionPtr>& extensions) {
    QHash<QString, ExtensionPtr> out;
    for (const auto& e : extensions) out.insert(e->id(), e);
    return out;
}

}  // namespace tessaline
