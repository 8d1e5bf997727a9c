// HTML renderer: blocks, inlines, lists, code, tables, extensions, directives, escaping, the unsafe
// schemes and the image sources and style values a copy may carry.
#include "support.hpp"

#include "tessaline/html_renderer.hpp"
#include "tessaline/link_detector.hpp"

#include <gtest/gtest.h>

namespace tessaline {
namespace {

std::string render(const char16_t* text, bool withExtensions = true) {
    std::vector<ExtensionPtr> extensions;
    std::vector<DirectivePtr> directives;
    if (withExtensions) {
        extensions = {std::make_shared<StrikethroughExtension>(), std::make_shared<HighlightExtension>(),
                      std::make_shared<ContainerExtension>(Color::rgb(0, 0, 0))};
        directives = {std::make_shared<FontDirective>(), std::make_shared<ColorDirective>()};
    }
    return MarkdownHTMLRenderer::html(QString::fromUtf16(text), extensions, directives, {}).toStdString();
}

struct HtmlCase {
    const char16_t* markdown;
    const char* html;
};

TEST(HtmlOut, RendersBlocksAndInlines) {
    const HtmlCase cases[] = {
        {u"", ""},
        {u"\n\n\n", ""},
        {u"a < b & \"c\" 'd'", "<p>a &lt; b &amp; &quot;c&quot; 'd'</p>"},
        {u"# T\n\npara", "<h1>T</h1>\n<p>para</p>"},
        {u"*a* **b** ***c*** `x<y` \\*",
         "<p><em>a</em> <strong>b</strong> <strong><em>c</em></strong> <code>x&lt;y</code> *</p>"},
        {u"[t](http://e.com/?a=1&b=2)", "<p><a href=\"http://e.com/?a=1&amp;b=2\">t</a></p>"},
        {u"![alt](https://e.org/p.png) ![[http://e.org/pic.png]]",
         "<p><img src=\"https://e.org/p.png\" alt=\"alt\"> <img src=\"http://e.org/pic.png\" "
         "alt=\"http://e.org/pic.png\"></p>"},
        {u"[[Name|id]] and $x$", "<p>Name and $x$</p>"},
        {u"---", "<hr>"},
        {u"> > a\n> b", "<blockquote>a\nb</blockquote>"},
        {u"$$\nx<y\n$$\n", "<pre>$$\nx&lt;y\n$$</pre>"},
        {u"```demo\nx<1\n```", "<pre><code class=\"language-demo\">x&lt;1</code></pre>"},
        {u"```\na\nb", "<p>```\na\nb</p>"},
        {u"| a | b |\n|---|:-:|\n| *1* | 2 |",
         "<table><thead><tr><th>a</th><th>b</th></tr></thead><tbody><tr><td>*1*</td><td>2</td></tr></tbody></"
         "table>"},
        {u"- [x] done\n- [ ] open",
         "<ul>\n<li><input type=\"checkbox\" checked disabled> done</li>\n<li><input type=\"checkbox\" "
         "disabled> open</li>\n</ul>"},
        {u"- a\n  - b\n- c", "<ul>\n<li>a\n<ul>\n<li>b</li>\n</ul>\n</li>\n<li>c</li>\n</ul>"},
        {u"- a\n1. b", "<ul>\n<li>a</li>\n</ul>\n<ol>\n<li>b</li>\n</ol>"},
        {u"~~s~~ ==h==", "<p><del>s</del> <mark>h</mark></p>"},
        {u":::\nline one\nline two\n:::", "<blockquote>line one<br>\nline two</blockquote>"},
        {u"@color(red){x *y*}", "<p><span style=\"color:red\">x <em>y</em></span></p>"},
        {u"@font(size: 18){big}", "<p><span style=\"font-size:18.0px\">big</span></p>"},
        {u"see www.example.com, then",
         "<p>see <a href=\"http://www.example.com\">www.example.com</a>, then</p>"},
        {u"[go to https://a.org](u)", "<p><a href=\"u\">go to https://a.org</a></p>"},
        {u"[x](javascript:alert(1))", "<p>[x](javascript:alert(1))</p>"},
        {u"![x](JaVaScRiPt:alert(1))", "<p>x</p>"},
        {u"![a](file:///etc/passwd) ![b](p.png) ![c]( data:image/png,x) ![[pic.png]]",
         "<p>a b c pic.png</p>"},
        {u"[x]( data:text/html,hi)", "<p>[x]( data:text/html,hi)</p>"},
        {u"![[vbscript:run]]", "<p>vbscript:run</p>"},
        {u"@color(\"red;background:url(x)\"){x}", "<p>x</p>"},
        {u"@color(\"a'><b\"){x}", "<p>x</p>"},
        {u"@color(\"#F80\"){x} @color(\"#ff880080\"){y} @color(\"#ff88\"){z} @color(\"#ff8g\"){w}",
         "<p><span style=\"color:#F80\">x</span> <span style=\"color:#ff880080\">y</span> <span "
         "style=\"color:#ff88\">z</span> w</p>"},
        {u"@font(family: \"A;background:url(x)\"){x} @font(family: \"Geist Mono\", weight: bold){y}",
         "<p>x <span style=\"font-family:Geist Mono;font-weight:bold\">y</span></p>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(render(c.markdown), c.html) << QString::fromUtf16(c.markdown).toStdString();
}

// Tables cut as the table model cuts them (escaped pipes, ragged rows, padded and dropped cells, text beyond
// ASCII), lists nested into the item before them, and schemes told through spaces and case.
TEST(HtmlOut, TablesListsAndSchemesOfEveryShape) {
    const HtmlCase cases[] = {
        {u"| a \\| b | c |\n|---|---|\n| 1 | 2 | 3 |\n| only |",
         "<table><thead><tr><th>a | b</th><th>c</th></tr></thead><tbody><tr><td>1</td><td>2</td></tr><tr><td>"
         "only</td><td></td></tr></tbody></table>"},
        {u"|a|b|\n|-|-|-|\n|x\\\\|y\\|",
         "<table><thead><tr><th>a</th><th>b</th><th></th></tr></thead><tbody><tr><td>x\\\\</td><td>y|</"
         "td><td>"
         "</td></tr></tbody></table>"},
        {u"| \\x | trailing \\|\n|---|---|\n|  | \t |",
         "<table><thead><tr><th>\\x</th><th>trailing |</th></tr></thead><tbody><tr><td></td><td></td></tr>"
         "</tbody></table>"},
        {u"| é | <b> |\n|---|---|\n| ü \\| v | w |",
         "<table><thead><tr><th>é</th><th>&lt;b&gt;</th></tr></thead><tbody><tr><td>ü | v</td><td>w</td></tr>"
         "</tbody></table>"},
        {u"  - a\n- b\n    - c\n  - d\n- e",
         "<ul>\n<li>a</li>\n</ul>\n<ul>\n<li>b\n<ul>\n<li>c</li>\n</ul>\n\n<ul>\n<li>d</li>\n</ul>\n</"
         "li>\n<li>e</li>"
         "\n</ul>"},
        {u"- a\n  1. b\n  2. c\n  - d\n- e\n1. f",
         "<ul>\n<li>a\n<ol>\n<li>b</li>\n<li>c</li>\n</ol>\n<ul>\n<li>d</li>\n</ul>\n</li>\n<li>e</li>\n</"
         "ul>\n<ol>\n"
         "<li>f</li>\n</ol>"},
        {u"[x](java\tscript:alert(1)) [y](JavaScript :x) [z](https://data:x)",
         "<p>[x](java\tscript:alert(1)) [y](JavaScript :x) <a href=\"https://data:x\">z</a></p>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(render(c.markdown), c.html) << QString::fromUtf16(c.markdown).toStdString();
}

TEST(HtmlOut, UnconfiguredConstructsStaySource) {
    EXPECT_EQ(render(u"~~s~~ @color(red){x}", false), "<p>~~s~~ @color(red){x}</p>");
    EXPECT_EQ(render(u"| a |\n|---|", false),
              "<table><thead><tr><th>a</th></tr></thead><tbody></tbody></table>");
}

TEST(HtmlOut, LinkDetector) {
    struct Case {
        const char16_t* text;
        std::vector<LinkMatch> links;
    };
    const Case cases[] = {
        {u"go https://a.org/x.", {{{3, 15}, "https://a.org/x"}}},
        {u"(see http://a.org/f(x))", {{{5, 17}, "http://a.org/f(x)"}}},
        {u"ftp://h/f mailto:me@x.org", {{{0, 9}, "ftp://h/f"}, {{10, 15}, "mailto:me@x.org"}}},
        {u"mail bob.smith@mail.example.com now", {{{5, 26}, "mailto:bob.smith@mail.example.com"}}},
        {u"www.a.org", {{{0, 9}, "http://www.a.org"}}},
        {u"see WwW.b.org now", {{{4, 9}, "http://WwW.b.org"}}},
        {u"plain words. no address", {}},
        {u"file:///etc/passwd tel:123 javascript:x abc.def", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinkDetector::matches(QString::fromUtf16(c.text)), c.links)
            << QString::fromUtf16(c.text).toStdString();
}

}  // namespace
}  // namespace tessaline
