// Directives: default requirements, argument parsing, the font and colour directives, the registry, the
// scanner and completion.
#include "support.hpp"

#include <gtest/gtest.h>

namespace tessaline {
namespace {

using K = DirectiveParameter::Kind;
using DTag = DirectiveDiagnostic::Kind::Tag;

struct TestDirective : MarkdownDirective {
    DirectiveSyntax s;
    QString ident;
    std::vector<QString> keywords;
    explicit TestDirective(DirectiveSyntax syntax, QString id = {})
        : s(std::move(syntax)), ident(std::move(id)) {}
    QString id() const override { return ident.isEmpty() ? s.name : ident; }
    DirectiveSyntax syntax() const override { return s; }
    DirectiveCompletion completion() const override {
        DirectiveCompletion c = MarkdownDirective::completion();
        c.keywords = keywords;
        return c;
    }
};

DirectiveSyntax syntaxOf(QString name, DirectiveForm form, std::vector<DirectiveParameter> params = {},
                         std::optional<QString> marker = std::nullopt) {
    return {std::move(name), form, std::move(marker), std::move(params), true};
}

DirectiveParameter param(std::optional<QString> label, K kind, bool required = false,
                         std::optional<DirectiveValue> def = std::nullopt) {
    return {std::move(label), std::move(kind), required, std::move(def), QStringLiteral("doc")};
}

TEST(Directives, DefaultSnippets) {
    struct Case {
        DirectiveSyntax syntax;
        const char* snippet;
    };
    const Case cases[] = {
        {syntaxOf("note", DirectiveForm::Container), "@note{}|"},
        {syntaxOf("note", DirectiveForm::SelfContained), "@note|"},
        {syntaxOf("note", DirectiveForm::Either,
                  {param("a", K::string(), false, DirectiveValue::string("x"))}),
         "@note(|){}"},
        {syntaxOf("tag", DirectiveForm::SelfContained, {}, QStringLiteral("#")), "#tag|"},
        {syntaxOf("p", DirectiveForm::SelfContained,
                  {param(std::nullopt, K::string()), param(std::nullopt, K::string())}),
         "@p(|, )"},
        {syntaxOf("font", DirectiveForm::Container,
                  {param("size", K::length()), param("family", K::string()),
                   param("weight", K::keyword(), false, DirectiveValue::keyword("regular"))}),
         "@font(size: |, family: ){}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TestDirective(c.syntax).completion().snippet.toStdString(), c.snippet);
}

TEST(Directives, DefaultHtmlAndValueCompletions) {
    TestDirective d(syntaxOf("no\"te", DirectiveForm::Container));
    EXPECT_EQ(d.html({}, {}), QStringLiteral("<span data-directive=\"no&quot;te\"></span>"));
    const DirectiveParameter flag = param("on", K::boolean());
    auto titles = [&](const DirectiveParameter& p, const QString& prefix) {
        QStringList out;
        for (const auto& item : d.valueCompletions(p, prefix)) out << item.title;
        return out.join(u',');
    };
    EXPECT_EQ(titles(flag, {}), QStringLiteral("true,false"));
    EXPECT_EQ(titles(flag, QStringLiteral("T")), QStringLiteral("true"));
    EXPECT_EQ(titles(param("k", K::keyword()), {}), QString());
    EXPECT_EQ(titles(param("w", K::keyword({"regular", "bold"})), QStringLiteral("b")),
              QStringLiteral("bold"));
}

TEST(Directives, ValuesAndUnits) {
    EXPECT_EQ(DirectiveValue::length(50, DirectiveUnit::Percent).resolvedLength(14), 7.0);
    EXPECT_EQ(DirectiveValue::length(1.5, DirectiveUnit::Em).resolvedLength(14), 21.0);
    EXPECT_EQ(DirectiveValue::length(12, DirectiveUnit::Point).resolvedLength(14), 12.0);
    EXPECT_EQ(DirectiveValue::numberValue(9).resolvedLength(14), 9.0);
    EXPECT_EQ(DirectiveValue::keyword("x").resolvedLength(14), std::nullopt);
    EXPECT_EQ(directiveUnitFromRaw(QStringLiteral("PT")), std::nullopt);
    EXPECT_EQ(directiveUnitFromRaw(QString()), DirectiveUnit::None);
    EXPECT_EQ(shortestDecimal(18), QStringLiteral("18.0"));
    EXPECT_EQ(shortestDecimal(1.5), QStringLiteral("1.5"));
    EXPECT_EQ(shortestDecimal(0.1), QStringLiteral("0.1"));
    DirectiveFontTransform scale;
    scale.size = DirectiveFontTransform::Size{DirectiveFontTransform::Size::Tag::Scale, 1.5};
    scale.familyName = QStringLiteral("Nowhere Sans");
    const FontSpec out = scale.apply({QStringLiteral("Base"), 12}, [](const QString&) { return false; });
    EXPECT_EQ(out.family, QStringLiteral("Base"));
    EXPECT_EQ(out.pointSize, 18.0);
}

DirectiveArguments parseArgs(const QString& text, const std::vector<DirectiveParameter>& params) {
    return DirectiveArguments::parse(Range{0, text.size()}, text, params);
}

const std::vector<DirectiveParameter>& fontParams() {
    static const std::vector<DirectiveParameter> p = FontDirective().syntax().parameters;
    return p;
}

TEST(Directives, ArgumentParsing) {
    const auto font = parseArgs(QStringLiteral("size: 1.5em, family: \"Helvetica Neue\""), fontParams());
    EXPECT_TRUE(font.isValid());
    EXPECT_EQ(font[QStringLiteral("size")], DirectiveValue::length(1.5, DirectiveUnit::Em));
    EXPECT_EQ(font[QStringLiteral("family")], DirectiveValue::string("Helvetica Neue"));
    EXPECT_EQ(font[QStringLiteral("weight")], DirectiveValue::keyword("regular"));
    const auto emptyList = DirectiveArguments::parse(Range{5, 0}, u"@font(){x}", fontParams());
    EXPECT_EQ(emptyList.labeled.size(), 1u);

    const std::vector<DirectiveParameter> colour{param(std::nullopt, K::keyword(), true)};
    EXPECT_EQ(parseArgs(QStringLiteral("red"), colour).positional,
              (std::vector{DirectiveValue::keyword("red")}));
    EXPECT_EQ(parseArgs(QStringLiteral("\"dark red\""), colour).positional,
              (std::vector{DirectiveValue::keyword("dark red")}));
    const auto none = DirectiveArguments::parse(std::nullopt, u"", colour);
    ASSERT_EQ(none.diagnostics.size(), 1u);
    EXPECT_EQ(none.diagnostics[0], (DirectiveDiagnostic{{DTag::MissingRequired, "#0", {}}, {0, 0}}));
    const auto at40 = DirectiveArguments::parse(Range{40, 0}, QString(50, u' '), colour);
    EXPECT_EQ(at40.diagnostics[0].range, (Range{40, 0}));
    const auto two = parseArgs(QStringLiteral("a, b"), colour);
    EXPECT_EQ(two.diagnostics,
              (std::vector<DirectiveDiagnostic>{{{DTag::TooManyPositional, {}, {}}, {2, 2}}}));
    const std::vector<DirectiveParameter> anyTwo{param(std::nullopt, K::string()),
                                                 param(std::nullopt, K::string())};
    EXPECT_EQ(parseArgs(QStringLiteral("\"x, y\", z"), anyTwo).positional.size(), 2u);
    EXPECT_EQ(parseArgs(QStringLiteral("(x, y), z"), anyTwo).positional.size(), 2u);
    EXPECT_EQ(parseArgs(QStringLiteral("red,"), colour).positional.size(), 1u);
    EXPECT_TRUE(parseArgs(QStringLiteral("red,,"), colour).isValid());
    EXPECT_EQ(parseArgs(QStringLiteral("\"a:b\""), anyTwo).positional[0], DirectiveValue::string("a:b"));
    EXPECT_EQ(parseArgs(QStringLiteral(":x"), anyTwo).positional[0], DirectiveValue::string(":x"));
    EXPECT_EQ(parseArgs(QStringLiteral("Size: 3"), fontParams()).diagnostics[0].kind.tag, DTag::UnknownLabel);
}

TEST(Directives, ArgumentConversions) {
    struct Case {
        const char* text;
        K kind;
        std::optional<DirectiveValue> value;
        const char* expected;  // the mismatch's expected text when there is no value
    };
    const Case cases[] = {
        {"12", K::length(), DirectiveValue::length(12, DirectiveUnit::None), ""},
        {"12pt", K::length(), DirectiveValue::length(12, DirectiveUnit::Point), ""},
        {"120%", K::length(), DirectiveValue::length(120, DirectiveUnit::Percent), ""},
        {"12 pt", K::length(), std::nullopt, "length"},
        {"12PT", K::length(), std::nullopt, "length"},
        {"em", K::length(), std::nullopt, "length"},
        {"true", K::boolean(), DirectiveValue::boolean(true), ""},
        {"True", K::boolean(), std::nullopt, "boolean"},
        {"\"true\"", K::boolean(), std::nullopt, "boolean"},
        {"heavy", K::keyword({"regular", "bold"}), std::nullopt, "regular|bold"},
        {"1e3", K::number(), DirectiveValue::numberValue(1000), ""},
        {"1x", K::number(), std::nullopt, "number"},
    };
    for (const auto& c : cases) {
        const auto args = parseArgs(QStringLiteral("v: ") + c.text, {param("v", c.kind)});
        if (c.value) {
            EXPECT_EQ(args[QStringLiteral("v")], c.value) << c.text;
            EXPECT_TRUE(args.isValid()) << c.text;
        } else {
            ASSERT_EQ(args.diagnostics.size(), 1u) << c.text;
            EXPECT_EQ(args.diagnostics[0].kind.expected.toStdString(), c.expected);
            EXPECT_EQ(args.diagnostics[0].range, (Range{2, qsizetype(strlen(c.text)) + 1}));
        }
    }
    const auto twice = parseArgs(QStringLiteral("size: 1, size: 2"), fontParams());
    EXPECT_EQ(twice[QStringLiteral("size")], DirectiveValue::length(2, DirectiveUnit::None));
    const auto badDefault = parseArgs(QStringLiteral("weight: heavy"), fontParams());
    EXPECT_EQ(badDefault[QStringLiteral("weight")], DirectiveValue::keyword("regular"));
    const auto required = parseArgs(QStringLiteral("v: x"), {param("v", K::number(), true)});
    ASSERT_EQ(required.diagnostics.size(), 2u);
    EXPECT_EQ(required.diagnostics[1].kind.tag, DTag::MissingRequired);
    EXPECT_EQ(parseArgs(QStringLiteral("weight:"), fontParams())[QStringLiteral("weight")],
              DirectiveValue::keyword("regular"));
}

DirectiveStyle styleOf(const MarkdownDirective& d, const QString& args) {
    DirectiveContext context{MarkdownEditorTheme{}, FontSpec{QStringLiteral("Base"), 14}, false,
                             QStringLiteral("@")};
    return d.style(parseArgs(args, d.syntax().parameters), context);
}

TEST(Directives, FontAndColourStyles) {
    const FontDirective font;
    auto size = [&](const char* args) { return styleOf(font, QString::fromLatin1(args)).font.size->value; };
    EXPECT_DOUBLE_EQ(size("size: 1.5em"), 21);
    EXPECT_DOUBLE_EQ(size("size: 120%"), 16.8);
    EXPECT_DOUBLE_EQ(size("size: 18"), 18);
    EXPECT_DOUBLE_EQ(size("size: 18pt"), 18);
    const auto bold = styleOf(font, QStringLiteral("weight: bold"));
    EXPECT_TRUE(bold.font.traits && bold.font.traits->bold);
    EXPECT_FALSE(bold.font.size);
    for (const char* bad : {"weight: heavy", "colour: red"}) {
        const auto s = styleOf(font, QString::fromLatin1(bad));
        EXPECT_EQ(std::get<Color>(s.attributes.at(AttributeKey::ForegroundColor)),
                  MarkdownEditorTheme{}.disabledText);
    }
    EXPECT_TRUE(styleOf(font, QString()).attributes.empty());

    const ColorDirective colour;
    auto tint = [&](const char* args) -> std::optional<Color> {
        const auto s = styleOf(colour, QString::fromLatin1(args));
        auto it = s.attributes.find(AttributeKey::ForegroundColor);
        if (it == s.attributes.end()) return std::nullopt;
        return std::get<Color>(it->second);
    };
    EXPECT_EQ(tint("Red"), tint("red"));
    EXPECT_EQ(tint("grey"), Color::system(Color::Role::Gray));
    EXPECT_EQ(tint("gray"), Color::system(Color::Role::Gray));
    EXPECT_EQ(tint("nonexistent"), std::nullopt);
    EXPECT_EQ(tint(""), std::nullopt);
}

TEST(Directives, FontAndColourHtml) {
    const FontDirective font;
    const ColorDirective colour;
    auto html = [](const MarkdownDirective& d, const char* args) {
        return d.html(parseArgs(QString::fromLatin1(args), d.syntax().parameters), QStringLiteral("x"))
            .toStdString();
    };
    EXPECT_EQ(html(font, "size: 18"), "<span style=\"font-size:18.0px\">x</span>");
    EXPECT_EQ(html(font, "size: 1.5"), "<span style=\"font-size:1.5px\">x</span>");
    EXPECT_EQ(html(font, "size: 1.5em"), "<span style=\"font-size:1.5em\">x</span>");
    EXPECT_EQ(html(font, "family: Menlo, weight: bold"),
              "<span style=\"font-family:Menlo;font-weight:bold\">x</span>");
    // A family or colour that could end the declaration or the attribute is left out.
    EXPECT_EQ(html(font, "family: \"a\\\"><script>\""), "x");
    EXPECT_EQ(html(font, "family: \"a;b\", weight: bold"), "<span style=\"font-weight:bold\">x</span>");
    EXPECT_EQ(html(colour, "\"#0a0B0c\""), "<span style=\"color:#0a0B0c\">x</span>");
    EXPECT_EQ(html(colour, "\"red;x:y\""), "x");
    EXPECT_EQ(html(font, ""), "x");
    EXPECT_EQ(html(colour, "Red"), "<span style=\"color:Red\">x</span>");
    EXPECT_EQ(html(colour, "nonexistent"), "<span style=\"color:nonexistent\">x</span>");
    EXPECT_EQ(html(colour, ""), "x");
}

std::vector<DirectivePtr> sampleDirectives() {
    return {std::make_shared<TestDirective>(syntaxOf("note", DirectiveForm::Either)),
            std::make_shared<TestDirective>(syntaxOf("box", DirectiveForm::Container)),
            std::make_shared<TestDirective>(syntaxOf("pin", DirectiveForm::SelfContained)),
            std::make_shared<TestDirective>(syntaxOf("note.list", DirectiveForm::Either))};
}

TEST(Directives, RegistryBuilding) {
    EXPECT_TRUE(DirectiveRegistry({}, {}).fingerprint.isEmpty());
    auto note = std::make_shared<TestDirective>(syntaxOf("note", DirectiveForm::Either));
    EXPECT_EQ(DirectiveRegistry::descriptor(*note, QStringLiteral("@")),
              QStringLiteral("4.note,4.note,1.@,either,true"));
    auto second =
        std::make_shared<TestDirective>(syntaxOf("note", DirectiveForm::Container), QStringLiteral("other"));
    auto hashed =
        std::make_shared<TestDirective>(syntaxOf("note", DirectiveForm::Either, {}, QStringLiteral("#")));
    auto emoji = std::make_shared<TestDirective>(
        syntaxOf("e", DirectiveForm::Either, {}, QStringLiteral("\U0001F600")));
    auto unnamed = std::make_shared<TestDirective>(syntaxOf("", DirectiveForm::Either), QStringLiteral("x"));
    const DirectiveRegistry reg({note, second, hashed, emoji, unnamed}, {});
    EXPECT_EQ(reg.byMarker.size(), 2);
    EXPECT_EQ(reg.byMarker[u'@'][QStringLiteral("note")].id, QStringLiteral("note"));
    EXPECT_EQ(reg.fingerprint.count(u'|'), 4);
    EXPECT_TRUE(DirectiveRegistry({note}, {QStringLiteral("@@")}).byMarker.isEmpty());
    EXPECT_EQ(
        directivesByID({note, std::make_shared<TestDirective>(syntaxOf("n2", DirectiveForm::Either), "note")})
            .value(QStringLiteral("note"))
            ->syntax()
            .name,
        QStringLiteral("n2"));
    // Registries built into the extension registry's fingerprint.
    EXPECT_EQ(ExtensionRegistry({}, reg).fingerprint, u'~' + reg.fingerprint);
    EXPECT_TRUE(ExtensionRegistry({}, DirectiveRegistry({unnamed}, {})).fingerprint.isEmpty());
}

TEST(Directives, Matching) {
    const DirectiveRegistry reg(sampleDirectives(), {});
    auto m = [&](const char16_t* s, qsizetype at = 0) { return reg.match(s, at, QStringView(s).size()); };
    EXPECT_FALSE(m(u"a@note", 1));
    EXPECT_FALSE(m(u"@@note", 1));
    EXPECT_FALSE(m(u"\\@note", 1));
    EXPECT_TRUE(m(u"\\\\@note", 2));
    EXPECT_EQ(m(u"@note.")->nameRange, (Range{1, 4}));
    EXPECT_EQ(m(u"@note.list")->nameRange, (Range{1, 9}));
    EXPECT_FALSE(m(u"@1note"));
    EXPECT_FALSE(m(u"@note("));
    EXPECT_FALSE(m(u"@note(a"));
    EXPECT_FALSE(m(u"@note(a\n)"));
    EXPECT_EQ(m(u"@note(say \"a)b\")")->argumentsRange, (Range{6, 9}));
    EXPECT_EQ(m(u"@note(f(x), y)")->argumentsRange, (Range{6, 7}));
    EXPECT_FALSE(m(u"@note(a\\)"));
    EXPECT_FALSE(m(u"@box"));
    EXPECT_FALSE(m(u"@pin{x}"));
    EXPECT_TRUE(m(u"@note"));
    EXPECT_FALSE(m(u"@note{x"));
    const auto bare = *m(u"@note(x) y");
    EXPECT_TRUE(bare.markers.empty());
    EXPECT_EQ(bare.contentRange, bare.range);
    EXPECT_EQ(bare.range, (Range{0, 8}));
    const auto body = *m(u"@box(x){y}");
    EXPECT_EQ(body.markers, (std::vector<Range>{{0, 8}, {9, 1}}));
    EXPECT_TRUE(body.parsesContent);
    EXPECT_EQ(body.nodeID, QStringLiteral("directive.box"));
    EXPECT_EQ(DirectiveRegistry::argumentsRange({0, 10}, u"@box(x){y}"), (Range{5, 1}));
}

TEST(Directives, RememberedBracketScansAgreeWithFreshOnes) {
    const DirectiveRegistry reg(sampleDirectives(), {});
    const char16_t* texts[] = {u"@box(a(b)c){d{e}f} @note(\"(\") @box{x{y} @box{}} @note(((",
                               u"@box{@box{@box{x}}} @note(a\\)b) @box{\"}\"} @box{a\nb}",
                               u"@note(f(x), (y)) @note(\"a)b\") @box(\\)){z}"};
    for (const char16_t* t : texts) {
        const QStringView text(t);
        BracketScanMemo memo;
        for (qsizetype at = 0; at < text.size(); ++at)
            EXPECT_EQ(reg.match(text, at, text.size(), &memo), reg.match(text, at, text.size())) << at;
    }
}

std::string insertions(const std::optional<DirectiveCompletionContext>& c) {
    QStringList out;
    if (c)
        for (const auto& i : c->candidates)
            out << i.insertion + u'@' + QString::number(i.caretOffset.value_or(-1));
    return out.join(u' ').toStdString();
}

TEST(Directives, NameCompletion) {
    auto font = std::make_shared<FontDirective>();
    auto colour = std::make_shared<ColorDirective>();
    auto pin = std::make_shared<TestDirective>(syntaxOf("pin", DirectiveForm::SelfContained));
    auto fold = std::make_shared<TestDirective>(syntaxOf("fold", DirectiveForm::Container));
    auto tinted = std::make_shared<TestDirective>(syntaxOf("abc", DirectiveForm::Container));
    tinted->keywords = {QStringLiteral("font-ish")};
    const std::vector<DirectivePtr> list{font, colour, pin, fold, tinted};
    const DirectiveRegistry reg(list, {});
    auto ctx = [&](const QString& text, qsizetype caret) {
        return directiveCompletionContext(text, caret, reg.byMarker, list);
    };
    EXPECT_FALSE(ctx(QStringLiteral("@"), 1));
    const auto fo = ctx(QStringLiteral("x @fo"), 5);
    ASSERT_TRUE(fo);
    EXPECT_EQ(fo->replacementRange, (Range{2, 3}));
    EXPECT_EQ(insertions(fo), "@fold{}@7 @font(size: ){}@12 @abc{}@6 @color(){}@7");
    EXPECT_EQ(ctx(QStringLiteral("@font"), 3)->replacementRange, (Range{0, 5}));
    EXPECT_FALSE(ctx(QStringLiteral("@pin"), 4));
    EXPECT_TRUE(ctx(QStringLiteral("@fold"), 5));
    EXPECT_TRUE(ctx(QStringLiteral("@color"), 6));
    EXPECT_EQ(insertions(ctx(QStringLiteral("@co(red){x}"), 3)), "@color@-1");
    EXPECT_EQ(insertions(ctx(QStringLiteral("@co"), 3)), "@color(){}@7");
    EXPECT_FALSE(ctx(QStringLiteral("a@co"), 4));
    EXPECT_FALSE(ctx(QStringLiteral("@@co"), 4));
    EXPECT_FALSE(ctx(QStringLiteral("@co\nx"), 5));
    EXPECT_FALSE(ctx(QStringLiteral("@co") + QString(300, u'x'), 303));
    EXPECT_TRUE(ctx(QStringLiteral("@co a@x"), 3));
}

TEST(Directives, ArgumentCompletion) {
    auto font = std::make_shared<FontDirective>();
    auto note = std::make_shared<TestDirective>(
        syntaxOf("note", DirectiveForm::Either,
                 {param(std::nullopt, K::keyword({"alpha", "beta"})), param(std::nullopt, K::boolean()),
                  param("on", K::boolean())}));
    const std::vector<DirectivePtr> list{font, note};
    const DirectiveRegistry reg(list, {});
    auto ctx = [&](const QString& text, qsizetype caret) {
        return directiveCompletionContext(text, caret, reg.byMarker, list);
    };
    const auto first = ctx(QStringLiteral("@note("), 6);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->kind,
              (DirectiveCompletionKind{DirectiveCompletionKind::Tag::Argument, std::nullopt, 0}));
    EXPECT_EQ(insertions(first), "alpha@-1 beta@-1");
    EXPECT_EQ(ctx(QStringLiteral("@note(alpha, "), 13)->kind.index, 1);
    EXPECT_EQ(ctx(QStringLiteral("@note(on: t"), 11)->kind.label, QStringLiteral("on"));
    EXPECT_EQ(ctx(QStringLiteral("@note(on: t"), 11)->prefix, QStringLiteral("t"));
    EXPECT_FALSE(ctx(QStringLiteral("@note(x) and more"), 17));
    EXPECT_FALSE(ctx(QStringLiteral("@note(nope: "), 12));
    const auto weight = ctx(QStringLiteral("@font(weight: \"bo\")"), 17);
    ASSERT_TRUE(weight);
    EXPECT_EQ(weight->replacementRange, (Range{15, 2}));
    EXPECT_EQ(weight->directiveID, QStringLiteral("font"));
    const auto quoted = ctx(QStringLiteral("@note(\"a:b, "), 12);
    EXPECT_FALSE(quoted);  // still inside the quotation: the first positional keyword has no value "a:b, "
    // A labelled argument before a positional one counts towards the index.
    EXPECT_EQ(ctx(QStringLiteral("@note(on: true, "), 16)->kind.index, 1);
}

}  // namespace
}  // namespace tessaline
