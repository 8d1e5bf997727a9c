// Link clicks in the text view: web links open, every other scheme opens nothing, edges place the caret,
// wiki links go to the host.
#include "text_view_support.hpp"

#include "tessaline/render/fonts.hpp"

#include <QMouseEvent>

namespace tessaline::test {
namespace {

struct LinkEditor : Editor {
    std::vector<QUrl> opened;
    std::vector<QString> followed;
    explicit LinkEditor(const QString& markdown) : Editor(QStringLiteral("intro\n\n") + markdown) {
        view->openUrl = [this](const QUrl& url) { opened.push_back(url); };
        view->onLinkClick = [this](const QString& id) { followed.push_back(id); };
        view->setSelection({0, 0});
        QCoreApplication::processEvents();
    }
    // A plain click on the middle of the link's shown name.
    void clickName(const QString& name) {
        const qsizetype at = text().indexOf(name, 7) + name.size() / 2;
        click(characterCenter(at));
        QCoreApplication::processEvents();
    }
};

// The format the layout draws a character with.
QTextCharFormat drawnFormat(const MarkdownTextView& view, qsizetype index) {
    for (const auto& p : view.textLayout().placedParagraphs()) {
        if (index < p.range.location || index >= p.range.end() || !p.layout) continue;
        for (const QTextLayout::FormatRange& f : p.layout->formats())
            if (p.range.location + f.start <= index && index < p.range.location + f.start + f.length)
                return f.format;
    }
    return {};
}

// Every kind of link looks the same: the theme's link colour, underlined, the pointing hand over it and no
// spelling marks in it; a plain click on its middle follows it and leaves the caret where it was.
TEST(TextViewLinks, EveryLinkLooksAndActsLikeALink) {
    struct Resolver : WikiLinkResolver {
        std::optional<WikiLinkResolution> resolve(const QString& name, Range) const override {
            return WikiLinkResolution{name, true};
        }
    };
    EditorConfiguration c = viewConfiguration();
    c.markdown.theme.link = Color::rgb(0x2F, 0x3E, 0x9E);
    c.markdown.services.wikiLinks = std::make_shared<Resolver>();
    struct Case {
        const char* markdown;
        const char* shown;  // the link's text, clicked in its middle
        const char* opens;  // the address opened, or none for a wiki link
    } cases[] = {
        {"see [the docz](https://exampel.org/docz) now", "the docz", "https://exampel.org/docz"},
        {"see https://exampel.org/docz and more", "exampel.org/docz", "https://exampel.org/docz"},
        {"see www.exampel.org/docz and more", "www.exampel.org", "http://www.exampel.org/docz"},
        {"mail anna@exampel.org today", "anna@exampel.org", "mailto:anna@exampel.org"},
        {"see [[Roadmapp]] now", "Roadmapp", nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.markdown);
        Editor e(QStringLiteral("intro\n\n") + QString::fromUtf8(k.markdown), 600, 300, c);
        std::vector<QUrl> opened;
        std::vector<QString> followed;
        e.view->openUrl = [&](const QUrl& url) { opened.push_back(url); };
        e.view->onLinkClick = [&](const QString& id) { followed.push_back(id); };
        e.view->setSelection({2, 0});
        QCoreApplication::processEvents();
        const QString shown = QString::fromUtf8(k.shown);
        const qsizetype at = e.text().indexOf(shown, 7);
        ASSERT_GE(at, 0);
        for (qsizetype i = at; i < at + shown.size(); ++i) {
            const QTextCharFormat f = drawnFormat(*e.view, i);
            EXPECT_EQ(f.foreground().color(), qColor(c.markdown.theme.link, e.view->palette())) << i;
            EXPECT_TRUE(f.fontUnderline()) << i;
        }
        EXPECT_FALSE(drawnFormat(*e.view, 7).fontUnderline()) << "the text before it";

        e.view->checkSpellingNow();
        for (Range r : e.view->misspellings())
            EXPECT_FALSE(r.location < at + shown.size() && at < r.end())
                << "marked " << e.text().mid(r.location, r.length).toStdString();

        const QPointF middle = e.characterCenter(at + shown.size() / 2);
        QMouseEvent move(QEvent::MouseMove, middle, e.view->mapToGlobal(middle), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(e.view, &move);
        EXPECT_EQ(e.view->cursor().shape(), Qt::PointingHandCursor);
        const QPointF before = e.characterCenter(8);
        QMouseEvent away(QEvent::MouseMove, before, e.view->mapToGlobal(before), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(e.view, &away);
        EXPECT_EQ(e.view->cursor().shape(), Qt::IBeamCursor);

        e.click(middle);
        QCoreApplication::processEvents();
        if (k.opens) {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0].toString(), QString::fromUtf8(k.opens));
        } else {
            EXPECT_EQ(followed, std::vector<QString>{QStringLiteral("Roadmapp")});
        }
        EXPECT_EQ(e.selection(), (Range{2, 0})) << "the caret stays where it was";
    }
}

TEST(TextViewLinks, OnlyWebAndMailLinksOpen) {
    struct Case {
        const char* markdown;
        bool opens;
    } cases[] = {
        {"[target](https://example.com/page)", true},
        {"[target](http://example.com/)", true},
        {"[target](file:///etc/passwd)", false},
        {"[target](custom-app://do/something)", false},
        {"[target](pelmoset://sign-in?code=stolen)", false},
        {"[target](javascript:alert(1))", false},
    };
    for (const Case& c : cases) {
        LinkEditor e(QString::fromUtf8(c.markdown));
        e.clickName(QStringLiteral("target"));
        EXPECT_EQ(e.opened.size(), c.opens ? 1u : 0u) << c.markdown;
        EXPECT_TRUE(e.followed.empty());
    }
}

TEST(TextViewLinks, ModifiedOrDraggedClicksOpenNothing) {
    LinkEditor e(QStringLiteral("[target](https://example.com)"));
    const qsizetype at = e.text().indexOf(QLatin1String("target"), 7) + 3;
    e.click(e.characterCenter(at), Qt::ControlModifier);
    e.view->setSelection({0, 0});
    e.click(e.characterCenter(at), Qt::ShiftModifier);
    EXPECT_TRUE(e.opened.empty());
}

TEST(TextViewLinks, EdgeClicksPlaceTheCaretBesideTheLink) {
    LinkEditor e(QStringLiteral("[target](https://example.com) after"));
    const qsizetype first = e.text().indexOf(QLatin1String("target"), 7);
    const QRectF a = e.view->caretRect(first), b = e.view->caretRect(first + 1);
    e.click({a.left() + (b.left() - a.left()) * 0.1, a.center().y()});
    EXPECT_TRUE(e.opened.empty()) << "the outer part of the first character edits";
    EXPECT_EQ(e.selection().location, 7) << "before the link's source";
}

TEST(TextViewLinks, WikiLinksGoToTheHost) {
    struct Resolver : WikiLinkResolver {
        std::optional<WikiLinkResolution> resolve(const QString& name, Range) const override {
            return WikiLinkResolution{name, true};
        }
    };
    EditorConfiguration c = viewConfiguration();
    c.markdown.services.wikiLinks = std::make_shared<Resolver>();
    c.nameForID = [](const QString& id) -> std::optional<QString> {
        return id == u"n-42" ? std::optional(QStringLiteral("Roadmap")) : std::nullopt;
    };
    Editor e(QStringLiteral("intro\n\nsee [[Roadmap|n-42]] now"), 420, 300, c);
    std::vector<QString> followed;
    std::vector<QUrl> opened;
    e.view->onLinkClick = [&](const QString& id) { followed.push_back(id); };
    e.view->openUrl = [&](const QUrl& url) { opened.push_back(url); };
    e.view->setSelection({0, 0});
    const qsizetype at = e.text().indexOf(QLatin1String("Roadmap")) + 3;
    e.click(e.characterCenter(at));
    QCoreApplication::processEvents();
    EXPECT_EQ(followed, std::vector<QString>{QStringLiteral("n-42")});
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(e.selection(), (Range{0, 0})) << "following a link keeps the selection";
}

}  // namespace
}  // namespace tessaline::test
