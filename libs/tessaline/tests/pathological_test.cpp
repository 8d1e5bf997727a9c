// Pathological inputs finish (under the sanitizers too) without exhausting the stack, through the whole
// pipeline: blocks, tokens, the tree and HTML.
#include "support.hpp"

#include "tessaline/block_tree.hpp"
#include "tessaline/html_renderer.hpp"

#include <gtest/gtest.h>

namespace tessaline {
namespace {

QString repeated(const QString& unit, int times) {
    QString out;
    out.reserve(unit.size() * times);
    for (int i = 0; i < times; ++i) out += unit;
    return out;
}

void runPipeline(const QString& text) {
    const ExtensionRegistry reg = test::directiveRegistry();
    const auto blocks = Block::parse(text, reg);
    const auto tokens = MarkdownToken::tokens(blocks, text, reg);
    const auto tree = BlockNode::parseDocument(text, blocks, std::nullopt, reg);
    const QString html = MarkdownHTMLRenderer::html(text, {std::make_shared<StrikethroughExtension>()},
                                                    {std::make_shared<ColorDirective>()}, {});
    EXPECT_FALSE(blocks.empty());
    EXPECT_FALSE(tree.empty());
    EXPECT_FALSE(html.isEmpty());
    (void)tokens;
}

QString distinctBacktickRuns(int count) {
    QString out;
    for (int k = 1; k <= count; ++k) out += QString(k, u'`') + u'a';
    return out;
}

QString deepEmphasis(int depth) {
    return repeated(QStringLiteral("*a "), depth) + u'x' + repeated(QStringLiteral(" a*"), depth);
}

TEST(MarkdownInlines, PathologicalInputsFinish) {
    runPipeline(QString(100000, u'['));
    runPipeline(repeated(QStringLiteral("*a_"), 33000));
    runPipeline(deepEmphasis(10000));
    runPipeline(distinctBacktickRuns(440));
    runPipeline(repeated(QStringLiteral("[a]("), 20000));
    runPipeline(repeated(QStringLiteral("![[a"), 20000));
    runPipeline(repeated(QStringLiteral("$a"), 40000));
    runPipeline(repeated(QStringLiteral("~~a"), 30000));
    runPipeline(repeated(QStringLiteral("@color(red){"), 8000));
    runPipeline(repeated(QStringLiteral("@color(("), 8000));
    QString stairs;  // a list nested one level deeper on every line
    for (int i = 0; i < 1000; ++i) stairs += QString(i, u' ') + QStringLiteral("- x\n");
    runPipeline(stairs);
    runPipeline(repeated(QStringLiteral("> "), 20000) + u'x');
    runPipeline(repeated(QStringLiteral("```\n"), 5001));
}

}  // namespace
}  // namespace tessaline
