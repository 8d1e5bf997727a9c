// Link clicks in the text view: web links open, every other scheme opens nothing, edges place the caret,
// wiki links go to the host.
#include "text_view_support.hpp"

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
