// Real peers: where the dialects agree our HTML equals cmark-gfm's, and the directives' HTML parses with
// html5lib into exactly the expected elements and attributes.
#include "support.hpp"

#include "tessaline/html_renderer.hpp"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#ifdef TESSALINE_HAVE_CMARK_GFM
#include <cmark-gfm.h>
#endif

namespace tessaline {
namespace {

QString normalized(QString html) {
    html.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    html.replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"));
    html.replace(QRegularExpression(QStringLiteral("\\s+</")), QStringLiteral("</"));
    html.replace(QStringLiteral(" />"), QStringLiteral(">"));
    return html.trimmed();
}

#ifdef TESSALINE_HAVE_CMARK_GFM
TEST(HtmlOut, EqualsCmarkGfmWhereTheDialectsAgree) {
    const char* cases[] = {
        "*a* and **b**",
        "*a **b** c* and **a *b* c**",
        "a*b*c and _under_ and __strong__",
        "`code` and `` a ` b `` and `  x  `",
        "\\*not\\* \\[x\\] \\# \\\\ \\`",
        "[text](http://a.org/x) and [*em* link](/u)",
        "[a](b(c)d) and ![alt](https://a.org/p.png)",
        "a < b & \"c\" > d",
        "para one\n\npara *two*",
        "# Heading *em*",
        "**a*b** and *a**b*",
    };
    for (const char* md : cases) {
        char* peer = cmark_markdown_to_html(md, strlen(md), CMARK_OPT_DEFAULT);
        const QString theirs = QString::fromUtf8(peer);
        free(peer);
        const QString ours = MarkdownHTMLRenderer::html(QString::fromUtf8(md), {}, {}, {});
        EXPECT_EQ(normalized(ours).toStdString(), normalized(theirs).toStdString()) << md;
    }
}
#endif

// Element and attribute lines of the body as html5lib builds it.
QString html5libOutline(const QString& html) {
    static const char* script = R"(import sys, html5lib
doc = html5lib.parse(sys.stdin.read(), namespaceHTMLElements=False)
body = doc.find('body')
for el in body.iter():
    if el is body: continue
    attrs = ' '.join('%s=%s' % (k, v) for k, v in sorted(el.attrib.items()))
    print((el.tag + ' ' + attrs).strip())
)";
    QProcess python;
    // The system's interpreter, which has the distribution's html5lib.
    const QString interpreter = QFile::exists(QStringLiteral("/usr/bin/python3"))
                                    ? QStringLiteral("/usr/bin/python3")
                                    : QStringLiteral("python3");
    python.start(interpreter, {QStringLiteral("-c"), QString::fromUtf8(script)});
    if (!python.waitForStarted()) return QStringLiteral("<no python3>");
    python.write(html.toUtf8());
    python.closeWriteChannel();
    python.waitForFinished(30000);
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

TEST(HtmlOut, DirectiveHtmlParsesWithHtml5lib) {
    const std::vector<DirectivePtr> directives{std::make_shared<FontDirective>(),
                                               std::make_shared<ColorDirective>()};
    struct Case {
        const char* markdown;
        const char* outline;
    };
    const Case cases[] = {
        {"@font(size: 18, family: \"Fira Sans\", weight: bold){big} and @color(red){warn *x*}",
         "p\nspan style=font-size:18.0px;font-family:Fira Sans;font-weight:bold\nspan style=color:red\nem"},
        // Values that could end the declaration or the attribute leave the directive without them.
        {"@font(family: \"a<b>c\"){x}", "p"},
        {"@color(red'onmouseover='x){x}", "p"},
        {"@color(\"red;background:url(x)\"){x} @font(family: \"A;color:red\", weight: bold){y}",
         "p\nspan style=font-weight:bold"},
        {"@font(size: 120%){a @color(Blue){b}}", "p\nspan style=font-size:120.0%\nspan style=color:Blue"},
        {"- @color(green){done}", "ul\nli\nspan style=color:green"},
        {"[x](javascript:alert(1)) @font(){plain}", "p"},
    };
    for (const auto& c : cases) {
        const QString html = MarkdownHTMLRenderer::html(QString::fromUtf8(c.markdown), {}, directives, {});
        EXPECT_EQ(html5libOutline(html).toStdString(), c.outline) << html.toStdString();
    }
}

}  // namespace
}  // namespace tessaline
