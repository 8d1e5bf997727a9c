// HTML to Markdown: the converter's cases, the code fences that content cannot close, and the depth limit.
#include "tessaline/block_tree.hpp"
#include "tessaline/extension_registry.hpp"
#include "tessaline/html_to_markdown.hpp"

#include <QStringList>

#include <gtest/gtest.h>

namespace tessaline {
namespace {

struct Case {
    const char16_t* html;
    const char16_t* markdown;  // nullptr: no result
};

TEST(HtmlIn, ConvertsTheRulesExamples) {
    const Case cases[] = {
        {u"plain text", nullptr},
        {u"<!-- x -->", nullptr},
        {u"<b>bold</b> and <i>it</i>", u"**bold** and *it*"},
        {u"<p>a_b*c [d]</p>", u"a\\_b\\*c \\[d\\]"},
        {u"<p>1. item</p>", u"1\\. item"},
        {u"<p>2024.</p>", u"2024\\."},
        {u"<p># title</p>", u"\\# title"},
        {u"<p>- x</p>", u"\\- x"},
        {u"<p>&gt; q</p>", u"\\> q"},
        {u"<p>&#65;&#x42;&#X43;</p>", u"ABC"},
        {u"<p>&#xD800; &bogus; &copy;</p>", u"&#xD800; &bogus; &copy;"},
        {u"<p>&AMP;&nbsp;x</p>", u"& x"},
        {u"<ul><li>a</li><li>b<ul><li>c</li></ul></li></ul>", u"- a\n- b\n\t- c"},
        {u"<ol start='3'><li>x</li><li>y</li></ol>", u"3. x\n4. y"},
        {u"<ol start='x'><li>x</li></ol>", u"1. x"},
        {u"<ul><li><input type='checkbox' checked> done</li><li><input type='checkbox'> open</li></ul>",
         u"- [x] done\n- [ ] open"},
        {u"<ul><li>[ ] open</li></ul>", u"- [ ] open"},
        {u"<ol><li>[x] a</li></ol>", u"1. \\[x\\] a"},
        {u"<ul><li>P<ul><li><input type='checkbox'>C</li></ul></li></ul>", u"- [ ] P\n\t- [ ] C"},
        {u"<li><p>A</p>B</li>", u"- B\n\n  A"},
        {u"<li>a</li><li>b</li>", u"- a\n- b"},
        {u"<pre><code class='language-demo'>\nprint(1)\n</code></pre>", u"```demo\nprint(1)\n```"},
        {u"<table><tr><th>A</th><th>B</th></tr><tr><td>1</td></tr></table>",
         u"| A | B |\n|---|---|\n| 1 |  |"},
        {u"<table><tr><td>a|b</td></tr></table>", u"| a\\|b |\n|---|"},
        {u"<blockquote><p>a</p><p>b</p></blockquote>", u"> a\n>\n> b"},
        {u"<a href='https://e.org/docs/a b'>l</a>", u"[l](https://e.org/docs/a%20b)"},
        {u"<a href='http://e.org/f(x'>l</a>", u"[l](http://e.org/f%28x)"},
        {u"<a href='HTTPS://e.org/f(x)'>l</a>", u"[l](HTTPS://e.org/f(x))"},
        {u"<a>t</a>", u"t"},
        {u"<b>a</b> <a href=' mailto:me@e.org '>m</a>", u"**a** [m](mailto:me@e.org)"},
        // Only web and mail links are kept: other schemes and relative links paste as their text.
        {u"<a href=\"javascript:alert(1)\">x</a>", u"x"},
        {u"<b>a</b> <a href='JavaScript:alert(1)'>x</a> <a href='java\tscript:y'>z</a>", u"**a** x z"},
        {u"<b>a</b> <a href='data:text/html,hi'>d</a> <a href='file:///etc/passwd'>f</a>", u"**a** d f"},
        {u"<b>a</b> <a href='/docs/a'>r</a> <a href='#top'>t</a> <a href='//e.org/x'>p</a>", u"**a** r t p"},
        {u"<p>a<br>b</p>", u"a  \nb"},
        {u"<h2> Title </h2>", u"## Title"},
        {u"<hr>", u"----"},
        {u"<div>a</div><div>b</div>", u"a\n\nb"},
        {u"<span>a</span><span>b</span>", u"ab"},
        {u"<img src='x.png'>", nullptr},
        {u"<script>x()</script><p>y</p>", u"y"},
        {u"<p>x</p><!-- unterminated", u"x"},
        {u"<b>a</b> 3 < 4", u"**a** 3 < 4"},
        {u"<s>x</s><mark>y</mark><code>a*b</code>", u"~~x~~==y==`a*b`"},
        // A quoted attribute value may hold ">"; an unclosed quote ends the tag at the first ">".
        {u"<p><a href=\"https://e.org/?q=a>b\" title='x>y'>l</a> after</p><p>2</p><b>b</b>",
         u"[l](https://e.org/?q=a>b) after\n\n2\n\n**b**"},
        {u"<p>x <a href=\"https://e.org/a\" title=\"t>u\n</p>", u"x [u ](https://e.org/a)"},
        {u"<p>x <a href = 'https://e.org/a'>l</a></p><p>y</p><b>z</b>",
         u"x [l](https://e.org/a)\n\ny\n\n**z**"},
        // Found by fuzzing: a "!" before a link stays text, so the link never turns into a picture.
        {u"<b>a</b> Hi!<a href='https://e.org/p.png'>x</a> \\!<span><a href='https://e.org/q'>y</a></span>",
         u"**a** Hi\\![x](https://e.org/p.png) \\\\\\![y](https://e.org/q)"},
        // A style inside the same style, or around nothing, writes no markers.
        {u"<b>a <strong>b <i>c <em>d</em></i></strong></b><b> </b><i></i>", u"**a b *c d***"},
        // "<" carrying a combining mark is a character of its own, not a tag's start.
        {u"<b>a</b> \u003c\u0338b>", u"**a** \u003c\u0338b>"},
    };
    for (const auto& c : cases) {
        const QString html = QString::fromUtf16(c.html);
        const auto md = HTMLToMarkdownConverter::markdown(html);
        if (!c.markdown) {
            EXPECT_EQ(md, std::nullopt) << html.toStdString();
            continue;
        }
        ASSERT_TRUE(md) << html.toStdString();
        EXPECT_EQ(md->toStdString(), QString::fromUtf16(c.markdown).toStdString()) << html.toStdString();
    }
}

TEST(HtmlIn, CodeCannotCloseItsFence) {
    // Three backticks first on the line would open a fenced block: a blank keeps the span off it.
    EXPECT_EQ(HTMLToMarkdownConverter::markdown(QStringLiteral("<code>a``b</code>")),
              QStringLiteral(" ```a``b```"));
    EXPECT_EQ(HTMLToMarkdownConverter::markdown(QStringLiteral("<code>`x</code>")),
              QStringLiteral("`` `x ``"));
    EXPECT_EQ(HTMLToMarkdownConverter::markdown(QStringLiteral("<pre>a ```\nb</pre>")),
              QStringLiteral("````\na ```\nb\n````"));
    // A line that starts with three backticks would end any fenced block: such code is a span a line.
    EXPECT_EQ(HTMLToMarkdownConverter::markdown(QStringLiteral("<pre>a\n````\n[q](d)</pre>")),
              QStringLiteral("`a`  \n ````` ```` `````  \n`[q](d)`"));
}

// Nesting beyond the limit flattens into the deepest kept element with the words still apart, and the end
// tags of the elements left out close nothing that was kept.
TEST(HtmlIn, DeepNestingKeepsWordsApart) {
    QString lists;
    for (int i = 0; i < 200; ++i) lists += QStringLiteral("<ul><li>w%1").arg(i);
    const auto md = HTMLToMarkdownConverter::markdown(lists);
    ASSERT_TRUE(md);
    const QStringList lines = md->split(u'\n');
    ASSERT_EQ(lines.size(), kMaxPastedHTMLDepth / 2);
    EXPECT_EQ(lines.back().trimmed().toStdString().substr(0, 19), "- w127 w128 w129 w1");
    EXPECT_TRUE(lines.back().endsWith(QLatin1String(" w198 w199")));

    QString closed;
    for (int i = 0; i < 200; ++i) closed += QStringLiteral("<ul><li>a%1").arg(i);
    for (int i = 0; i < 200; ++i) closed += QStringLiteral("</li></ul>");
    closed += QStringLiteral("<p>after</p>");
    const auto both = HTMLToMarkdownConverter::markdown(closed);
    ASSERT_TRUE(both);
    EXPECT_TRUE(both->endsWith(QLatin1String(" a199\n\nafter"))) << both->right(40).toStdString();

    QString styles;
    for (int i = 0; i < 50000; ++i) styles += QStringLiteral("<b><i>");
    styles += QStringLiteral("deep words");
    for (int i = 0; i < 50000; ++i) styles += QStringLiteral("</i></b>");
    styles += QStringLiteral(" tail");
    EXPECT_EQ(HTMLToMarkdownConverter::markdown(styles), QStringLiteral("***deep words*** tail"));
}

TEST(HtmlIn, ExtremeInputsFinish) {
    QString deep;
    for (int i = 0; i < 10000; ++i) deep += QStringLiteral("<div><b>");
    deep += u'x';
    const auto md = HTMLToMarkdownConverter::markdown(deep);
    ASSERT_TRUE(md);
    EXPECT_TRUE(md->contains(u'x'));
    const auto list = HTMLToMarkdownConverter::markdown(
        QStringLiteral("<ol start='-9223372036854775808'><li>a</li></ol>"
                       "<ol start='9223372036854775807'><li>b</li><li>c</li></ol>"));
    ASSERT_TRUE(list);
    EXPECT_EQ(*list,
              QStringLiteral("-9223372036854775807. a\n\n9223372036854775807. b\n9223372036854775807. c"));
}

// The addresses of the links in a note's text, as the editor reads them, in order.
std::vector<QString> linkAddresses(const QString& markdown) {
    std::vector<QString> out;
    auto visit = [&](auto& self, const InlineNodes& nodes) -> void {
        for (const InlineNode& n : nodes) {
            if (n.kind == InlineNode::Kind::Link) out.push_back(markdown.mid(n.url.location, n.url.length));
            self(self, n.children);
        }
    };
    for (const BlockNode& b :
         BlockNode::parseDocument(markdown, std::nullopt, std::nullopt, ExtensionRegistry::empty())) {
        visit(visit, b.inlines);
        for (const ListItem& item : b.items) visit(visit, item.inlines);
    }
    return out;
}

// A pasted link reads back as that one link, whatever its address holds: nothing in the address ends the link
// early, breaks its line, undoes it by an escape or a code span, or turns into a link of its own.
TEST(HtmlIn, ALinkReadsBackAsOneLinkToItsAddress) {
    const struct {
        const char16_t* href;
        const char16_t* address;
    } cases[] = {
        {u"https://e.org/f(x)", u"https://e.org/f(x)"},
        {u"https://e.org/a b", u"https://e.org/a%20b"},
        {u"https://e.org/a\u00a0b", u"https://e.org/a%C2%A0b"},
        {u"https://e.org/a\tb\r\nc", u"https://e.org/abc"},
        {u"http://[::1]:8080/x", u"http://[::1]:8080/x"},
        {u"http://me@[fe80::1]/", u"http://me@[fe80::1]/"},
        {u"mailto:[\u0001](", u"mailto:%5B\u0001%5D%28"},
        {u"http://e.org/f(x", u"http://e.org/f%28x"},
        {u"http://[1](javascript:z)", u"http://%5B1%5D(javascript:z)"},
        {u"http://e.org/)[y](javascript:z)(", u"http://e.org/%29%5By%5D%28javascript:z%29%28"},
        {u"http://e.org/x\n[y](javascript:z)", u"http://e.org/x%5By%5D(javascript:z)"},
        {u"http://e.org/(\\)[y](javascript:z)", u"http://e.org/(%5C)%5By%5D(javascript:z)"},
        {u"http://e.org/`[y](javascript:z)`", u"http://e.org/%60%5By%5D(javascript:z)%60"},
    };
    for (const auto& c : cases) {
        const QString href = QString::fromUtf16(c.href);
        QString html = QStringLiteral("<p>see <a href=\"%1\">the page</a> now</p>");
        html.replace(QLatin1String("%1"), href);
        const auto md = HTMLToMarkdownConverter::markdown(html);
        ASSERT_TRUE(md) << href.toStdString();
        EXPECT_EQ(linkAddresses(*md), std::vector<QString>{QString::fromUtf16(c.address)})
            << href.toStdString() << " -> " << md->toStdString();
    }
    // Texts that undo the link in this dialect: what is left is text, never a link hidden in the address.
    for (const char16_t* text : {u"", u"a]b", u"a<br>b", u"<code>]</code>", u"[x"}) {
        const QString html = QStringLiteral("<p>x <a href='http://e.org/[y](javascript:z)'>%1</a></p>")
                                 .arg(QString::fromUtf16(text));
        const auto md = HTMLToMarkdownConverter::markdown(html);
        ASSERT_TRUE(md) << html.toStdString();
        for (const QString& address : linkAddresses(*md))
            EXPECT_TRUE(address.startsWith(QLatin1String("http://e.org/")))
                << html.toStdString() << " -> " << md->toStdString();
    }
}

// Pasted code stays code: nothing inside it reads as Markdown, however the code is placed.
TEST(HtmlIn, CodeNeverReadsAsMarkdown) {
    const Case cases[] = {
        // A line break inside inline code shows as a blank, as a browser shows it; it would end the span.
        {u"<p>x <code>a\n[q](d)</code></p>", u"x `a [q](d)`"},
        // A code block in a list item, where no fence opens one: a code span a line.
        {u"<ul><li><pre>[y](a)\n\n`b` [z](c)</pre></li></ul>", u"- `[y](a)`  \n  `` `b` [z](c) ``"},
        {u"<ul><li>x<ul><li>y<pre>[y](a)</pre></li></ul></li></ul>", u"- x\n\t- y\n\n\t  `[y](a)`"},
        // Empty code writes nothing, and two code spans side by side keep a blank apart.
        {u"<p>x <code></code><code>[q](a)</code></p>", u"x `[q](a)`"},
        {u"<p>x <code>a</code><code>[q](b)</code></p>", u"x `a` `[q](b)`"},
        // Line ends as an HTML parser reads them (a lone CR is a line feed), and as the editor ends its
        // lines.
        {u"<blockquote><pre>\r[y](j)\r\nz\u0085w</pre></blockquote>", u"> ```\n> [y](j)\n> z\n> w\n> ```"},
        {u"<ul><li><pre>[y](a)&#x85;[z](b)&#13;c</pre></li></ul>", u"- `[y](a)`  \n  `[z](b)`  \n  `c`"},
        // Two dollars of the text would open a display formula running on into the code.
        {u"<p>$$ and $1</p><pre>$$\n[q](d)</pre>", u"\\$\\$ and $1\n\n```\n$$\n[q](d)\n```"},
        // A backslash last in code would escape the closing backtick.
        {u"<p>x <code>[q](d)\\</code></p>", u"x ` [q](d)\\ `"},
        // Three backticks first on a line would open a fenced block.
        {u"<p><code>``</code></p><pre>[q](d)</pre>", u" ``` `` ```\n\n```\n[q](d)\n```"},
        // A backslash of the text before punctuation is escaped, so it cannot undo the escapes after it.
        {u"<p>x \\[q\\](d) C:\\dir</p>", u"x \\\\\\[q\\\\\\](d) C:\\dir"},
    };
    for (const auto& c : cases) {
        const QString html = QString::fromUtf16(c.html);
        const auto md = HTMLToMarkdownConverter::markdown(html);
        ASSERT_TRUE(md) << html.toStdString();
        EXPECT_EQ(md->toStdString(), QString::fromUtf16(c.markdown).toStdString()) << html.toStdString();
        EXPECT_TRUE(linkAddresses(*md).empty()) << html.toStdString() << " -> " << md->toStdString();
    }
}

}  // namespace
}  // namespace tessaline
