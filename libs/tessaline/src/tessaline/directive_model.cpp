#include "tessaline/directive_model.hpp"

#include "tessaline/text_units.hpp"

#include <locale.h>
#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdlib>

namespace tessaline {

QString rawValue(DirectiveUnit unit) {
    switch (unit) {
        case DirectiveUnit::None:
            return {};
        case DirectiveUnit::Point:
            return QStringLiteral("pt");
        case DirectiveUnit::Em:
            return QStringLiteral("em");
        case DirectiveUnit::Percent:
            return QStringLiteral("%");
    }
    return {};
}

std::optional<DirectiveUnit> directiveUnitFromRaw(const QString& raw) {
    for (DirectiveUnit u : kAllDirectiveUnits)
        if (rawValue(u) == raw) return u;
    return std::nullopt;
}

QString rawValue(DirectiveForm form) {
    switch (form) {
        case DirectiveForm::SelfContained:
            return QStringLiteral("selfContained");
        case DirectiveForm::Container:
            return QStringLiteral("container");
        case DirectiveForm::Either:
            return QStringLiteral("either");
    }
    return {};
}

std::optional<QString> DirectiveValue::asString() const {
    if (kind == Kind::String || kind == Kind::Keyword) return text;
    return std::nullopt;
}
std::optional<double> DirectiveValue::asDouble() const {
    if (kind == Kind::Number || kind == Kind::Length) return number;
    return std::nullopt;
}
std::optional<bool> DirectiveValue::asBool() const {
    if (kind == Kind::Boolean) return flag;
    return std::nullopt;
}
std::optional<double> DirectiveValue::resolvedLength(double base) const {
    if (kind == Kind::Number) return number;
    if (kind != Kind::Length) return std::nullopt;
    switch (unit) {
        case DirectiveUnit::None:
        case DirectiveUnit::Point:
            return number;
        case DirectiveUnit::Em:
            return number * base;
        case DirectiveUnit::Percent:
            return number * base / 100.0;
    }
    return std::nullopt;
}

bool operator==(const DirectiveValue& a, const DirectiveValue& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case DirectiveValue::Kind::String:
        case DirectiveValue::Kind::Keyword:
            return a.text == b.text;
        case DirectiveValue::Kind::Number:
            return a.number == b.number;
        case DirectiveValue::Kind::Length:
            return a.number == b.number && a.unit == b.unit;
        case DirectiveValue::Kind::Boolean:
            return a.flag == b.flag;
    }
    return false;
}

QString shortestDecimal(double value) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return QString::number(value);
    QString s = QString::fromLatin1(buf, end - buf);
    if (!s.contains(u'.') && !s.contains(u'e') && !s.contains(u'n') && !s.contains(u'i'))
        s += QLatin1String(".0");
    return s;
}

std::optional<double> parseWholeDouble(QStringView text) {
    if (text.isEmpty() || isUnicodeSpace(text[0].unicode())) return std::nullopt;
    const QByteArray bytes = text.toUtf8();
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    char* end = nullptr;
    const double v = strtod_l(bytes.constData(), &end, cLocale);
    if (end != bytes.constData() + bytes.size()) return std::nullopt;
    return v;
}

// ---- Arguments ----

namespace {

QString expectedText(const DirectiveParameter::Kind& kind) {
    using Tag = DirectiveParameter::Kind::Tag;
    switch (kind.tag) {
        case Tag::String:
            return QStringLiteral("string");
        case Tag::Number:
            return QStringLiteral("number");
        case Tag::Length:
            return QStringLiteral("length");
        case Tag::Boolean:
            return QStringLiteral("boolean");
        case Tag::Keyword: {
            if (kind.words.empty()) return QStringLiteral("keyword");
            QStringList words(kind.words.begin(), kind.words.end());
            return words.join(u'|');
        }
    }
    return {};
}

bool hasWord(const std::vector<QString>& words, QStringView w) {
    for (const QString& x : words)
        if (x == w) return true;
    return false;
}

std::optional<DirectiveValue> convertLength(QStringView text) {
    static const std::pair<QStringView, DirectiveUnit> suffixes[] = {
        {u"%", DirectiveUnit::Percent}, {u"em", DirectiveUnit::Em}, {u"pt", DirectiveUnit::Point}};
    for (const auto& [suffix, unit] : suffixes) {
        if (text.endsWith(suffix)) {
            auto v = parseWholeDouble(text.chopped(suffix.size()));
            if (!v) return std::nullopt;
            return DirectiveValue::length(*v, unit);
        }
    }
    if (auto v = parseWholeDouble(text)) return DirectiveValue::length(*v, DirectiveUnit::None);
    return std::nullopt;
}

std::optional<DirectiveValue> convert(QStringView text, const DirectiveParameter::Kind& kind) {
    using Tag = DirectiveParameter::Kind::Tag;
    if (text.size() >= 2 && text.front() == u'"' && text.back() == u'"') {
        const QString inner = text.mid(1, text.size() - 2).toString();
        if (kind.tag == Tag::String) return DirectiveValue::string(inner);
        if (kind.tag == Tag::Keyword && (kind.words.empty() || hasWord(kind.words, inner)))
            return DirectiveValue::keyword(inner);
        return std::nullopt;
    }
    switch (kind.tag) {
        case Tag::String:
            return DirectiveValue::string(text.toString());
        case Tag::Number:
            if (auto v = parseWholeDouble(text)) return DirectiveValue::numberValue(*v);
            return std::nullopt;
        case Tag::Length:
            return convertLength(text);
        case Tag::Boolean:
            if (text == u"true") return DirectiveValue::boolean(true);
            if (text == u"false") return DirectiveValue::boolean(false);
            return std::nullopt;
        case Tag::Keyword:
            if (kind.words.empty() || hasWord(kind.words, text))
                return DirectiveValue::keyword(text.toString());
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

DirectiveArguments DirectiveArguments::parse(std::optional<Range> range, QStringView text,
                                             const std::vector<DirectiveParameter>& parameters) {
    using DKind = DirectiveDiagnostic::Kind;
    DirectiveArguments out;
    const Range argRange = range.value_or(Range{0, 0});
    std::vector<const DirectiveParameter*> positionalParams;
    for (const auto& p : parameters)
        if (!p.label) positionalParams.push_back(&p);

    if (range && range->length >= 1) {
        // Segments at top-level commas.
        std::vector<Range> segments;
        bool inQuotes = false;
        int depth = 0;
        qsizetype segStart = argRange.location;
        for (qsizetype i = argRange.location; i < argRange.end(); ++i) {
            const char16_t u = text[i].unicode();
            if (u == u'"') {
                inQuotes = !inQuotes;
                continue;
            }
            if (inQuotes) continue;
            if (u == u'(' || u == u'[' || u == u'{')
                ++depth;
            else if (u == u')' || u == u']' || u == u'}')
                --depth;
            else if (u == u',' && depth == 0) {
                segments.push_back({segStart, i - segStart});
                segStart = i + 1;
            }
        }
        if (argRange.end() > segStart) segments.push_back({segStart, argRange.end() - segStart});

        for (const Range seg : segments) {
            const QStringView segText = text.mid(seg.location, seg.length);
            qsizetype colon = -1;
            bool q = false;
            for (qsizetype i = 0; i < segText.size(); ++i) {
                if (segText[i] == u'"')
                    q = !q;
                else if (!q && segText[i] == u':') {
                    colon = i;
                    break;
                }
            }
            const bool labelled = colon > 0;
            const Range valuePart = labelled ? Range{seg.location + colon + 1, seg.length - colon - 1} : seg;
            const QStringView valueText = trimmedHorizontal(text.mid(valuePart.location, valuePart.length));
            if (valueText.isEmpty()) continue;
            if (labelled) {
                const QString label = trimmedHorizontal(segText.left(colon)).toString();
                const DirectiveParameter* param = nullptr;
                for (const auto& p : parameters)
                    if (p.label && *p.label == label) {
                        param = &p;
                        break;
                    }
                if (!param) {
                    out.diagnostics.push_back({{DKind::Tag::UnknownLabel, label, {}}, seg});
                    continue;
                }
                if (auto v = convert(valueText, param->kind))
                    out.labeled.insert_or_assign(label, *v);
                else
                    out.diagnostics.push_back(
                        {{DKind::Tag::TypeMismatch, label, expectedText(param->kind)}, valuePart});
            } else {
                const qsizetype n = qsizetype(out.positional.size());
                if (n >= qsizetype(positionalParams.size())) {
                    out.diagnostics.push_back({{DKind::Tag::TooManyPositional, {}, {}}, seg});
                    continue;
                }
                const DirectiveParameter& param = *positionalParams[n];
                if (auto v = convert(valueText, param.kind))
                    out.positional.push_back(*v);
                else
                    out.diagnostics.push_back(
                        {{DKind::Tag::TypeMismatch, u'#' + QString::number(n), expectedText(param.kind)},
                         valuePart});
            }
        }
    }

    for (const auto& p : parameters) {
        if (!p.label || out.labeled.count(*p.label)) continue;
        if (p.defaultValue)
            out.labeled.emplace(*p.label, *p.defaultValue);
        else if (p.isRequired)
            out.diagnostics.push_back({{DKind::Tag::MissingRequired, *p.label, {}}, argRange});
    }
    for (std::size_t i = out.positional.size(); i < positionalParams.size(); ++i) {
        if (!positionalParams[i]->defaultValue) break;
        out.positional.push_back(*positionalParams[i]->defaultValue);
    }
    for (std::size_t i = out.positional.size(); i < positionalParams.size(); ++i)
        if (positionalParams[i]->isRequired)
            out.diagnostics.push_back(
                {{DKind::Tag::MissingRequired, u'#' + QString::number(qsizetype(i)), {}}, argRange});
    return out;
}

const DirectiveArguments& DirectiveArguments::empty() {
    static const DirectiveArguments value;
    return value;
}

std::optional<DirectiveValue> DirectiveArguments::operator[](const QString& label) const {
    auto it = labeled.find(label);
    if (it == labeled.end()) return std::nullopt;
    return it->second;
}
std::optional<bool> DirectiveArguments::boolean(const QString& label) const {
    auto v = (*this)[label];
    return v ? v->asBool() : std::nullopt;
}
std::optional<QString> DirectiveArguments::string(const QString& label) const {
    auto v = (*this)[label];
    return v ? v->asString() : std::nullopt;
}
std::optional<double> DirectiveArguments::number(const QString& label) const {
    auto v = (*this)[label];
    return v ? v->asDouble() : std::nullopt;
}
std::optional<double> DirectiveArguments::length(const QString& label, double base) const {
    auto v = (*this)[label];
    return v ? v->resolvedLength(base) : std::nullopt;
}

// ---- Font transform, style ----

const DirectiveFontTransform& DirectiveFontTransform::inherit() {
    static const DirectiveFontTransform value;
    return value;
}

FontSpec DirectiveFontTransform::apply(const FontSpec& font,
                                       const std::function<bool(const QString&)>& familyExists) const {
    FontSpec out = font;
    if (familyName && familyExists && familyExists(*familyName)) out.family = *familyName;
    if (size) out.pointSize = size->tag == Size::Tag::Absolute ? size->value : out.pointSize * size->value;
    if (traits) {
        out.bold = traits->bold;
        out.italic = traits->italic;
    }
    return out;
}

const DirectiveStyle& DirectiveStyle::inherit() {
    static const DirectiveStyle value;
    return value;
}

// ---- Default requirements ----

DirectiveCompletion MarkdownDirective::completion() const {
    const DirectiveSyntax s = syntax();
    QString snippet = s.marker.value_or(QStringLiteral("@")) + s.name;
    if (!s.parameters.empty()) {
        QStringList places;
        for (const auto& p : s.parameters)
            if (p.isRequired || !p.defaultValue)
                places << (p.label ? *p.label + QLatin1String(": |") : QStringLiteral("|"));
        snippet += u'(' + (places.isEmpty() ? QStringLiteral("|") : places.join(QLatin1String(", "))) + u')';
    }
    if (s.form != DirectiveForm::SelfContained) snippet += QLatin1String("{}");
    const qsizetype first = snippet.indexOf(u'|');
    if (first < 0)
        snippet += u'|';
    else
        snippet = snippet.left(first + 1) + snippet.mid(first + 1).remove(u'|');
    return {id(), s.name, {}, {}, snippet, std::nullopt};
}

DirectiveStyle MarkdownDirective::style(const DirectiveArguments&, const DirectiveContext&) const {
    return DirectiveStyle::inherit();
}

DirectivePresentation MarkdownDirective::presentation(const DirectiveArguments&,
                                                      const DirectiveContext&) const {
    return {};
}

QString MarkdownDirective::html(const DirectiveArguments&, const QString& bodyHTML) const {
    return QLatin1String("<span data-directive=\"") + escapeHTML(id()) + QLatin1String("\">") + bodyHTML +
           QLatin1String("</span>");
}

std::vector<DirectiveCompletionItem> MarkdownDirective::valueCompletions(const DirectiveParameter& parameter,
                                                                         const QString& prefix) const {
    using Tag = DirectiveParameter::Kind::Tag;
    std::vector<QString> candidates;
    if (parameter.kind.tag == Tag::Boolean)
        candidates = {QStringLiteral("true"), QStringLiteral("false")};
    else if (parameter.kind.tag == Tag::Keyword)
        candidates = parameter.kind.words;
    std::vector<DirectiveCompletionItem> out;
    const QString p = prefix.toLower();
    for (const QString& c : candidates)
        if (p.isEmpty() || c.toLower().startsWith(p))
            out.push_back({c, parameter.documentation, std::nullopt, c, std::nullopt, std::nullopt});
    return out;
}

// ---- Values written into a style attribute ----

namespace {

// A family name of letters, digits, blanks, "-", "_" and "." only: nothing that ends a CSS declaration.
bool isPlainFamilyName(QStringView name) {
    if (trimmed(name).isEmpty()) return false;
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        return c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_' || c == u'.';
    });
}

// A colour name (ASCII letters) or a hex colour ("#rgb", "#rgba", "#rrggbb", "#rrggbbaa").
bool isColorValue(QStringView value) {
    if (value.startsWith(u'#')) {
        const QStringView digits = value.mid(1);
        const qsizetype n = digits.size();
        return (n == 3 || n == 4 || n == 6 || n == 8) &&
               std::all_of(digits.begin(), digits.end(), [](QChar c) {
                   const char16_t u = c.unicode();
                   return isAsciiDigit(u) || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
               });
    }
    return !value.isEmpty() && value.size() <= 64 &&
           std::all_of(value.begin(), value.end(), [](QChar c) { return isAsciiLetter(c.unicode()); });
}

}  // namespace

// ---- Font directive ----

DirectiveSyntax FontDirective::syntax() const {
    using K = DirectiveParameter::Kind;
    return {QStringLiteral("font"),
            DirectiveForm::Container,
            std::nullopt,
            {{QStringLiteral("size"), K::length(), false, std::nullopt,
              QStringLiteral("Point size, or 1.5em / 120% relative to the surrounding text.")},
             {QStringLiteral("family"), K::string(), false, std::nullopt,
              QStringLiteral("Font family name; falls back to the editor font when unavailable.")},
             {QStringLiteral("weight"), K::keyword({QStringLiteral("regular"), QStringLiteral("bold")}),
              false, DirectiveValue::keyword(QStringLiteral("regular")), QStringLiteral("Font weight.")}},
            true};
}

DirectiveCompletion FontDirective::completion() const {
    return {QStringLiteral("font"),
            QStringLiteral("font"),
            QStringLiteral("Set size, family, or weight for a span"),
            {QStringLiteral("size"), QStringLiteral("typeface"), QStringLiteral("typography")},
            QStringLiteral("@font(size: |){}"),
            QStringLiteral("textformat.size")};
}

DirectiveStyle FontDirective::style(const DirectiveArguments& arguments,
                                    const DirectiveContext& context) const {
    DirectiveStyle out;
    if (!arguments.isValid()) {
        out.attributes[AttributeKey::ForegroundColor] = context.theme.disabledText;
        return out;
    }
    if (auto v = arguments[QStringLiteral("size")]) {
        if (auto px = v->resolvedLength(context.inheritedFont.pointSize))
            out.font.size = DirectiveFontTransform::Size{DirectiveFontTransform::Size::Tag::Absolute, *px};
    }
    if (auto f = arguments.string(QStringLiteral("family"))) out.font.familyName = *f;
    if (auto w = arguments.string(QStringLiteral("weight")); w && *w == u"bold")
        out.font.traits = DirectiveFontTransform::Traits{true, context.inheritedFont.italic};
    return out;
}

QString FontDirective::html(const DirectiveArguments& arguments, const QString& bodyHTML) const {
    QStringList declarations;
    if (auto v = arguments[QStringLiteral("size")]) {
        // Relative sizes keep their unit: CSS reads em and % against the surrounding text as the editor does.
        if (v->kind == DirectiveValue::Kind::Number ||
            (v->kind == DirectiveValue::Kind::Length &&
             (v->unit == DirectiveUnit::None || v->unit == DirectiveUnit::Point)))
            declarations << QLatin1String("font-size:") + shortestDecimal(v->number) + QLatin1String("px");
        else if (v->kind == DirectiveValue::Kind::Length)
            declarations << QLatin1String("font-size:") + shortestDecimal(v->number) + rawValue(v->unit);
    }
    if (auto f = arguments.string(QStringLiteral("family")); f && isPlainFamilyName(*f))
        declarations << QLatin1String("font-family:") + *f;
    if (auto w = arguments.string(QStringLiteral("weight")); w && *w == u"bold")
        declarations << QStringLiteral("font-weight:bold");
    if (declarations.isEmpty()) return bodyHTML;
    return QLatin1String("<span style=\"") + escapeHTML(declarations.join(u';')) + QLatin1String("\">") +
           bodyHTML + QLatin1String("</span>");
}

// ---- Colour directive ----

DirectiveSyntax ColorDirective::syntax() const {
    return {QStringLiteral("color"),
            DirectiveForm::Container,
            std::nullopt,
            {{std::nullopt, DirectiveParameter::Kind::keyword(), true, std::nullopt,
              QStringLiteral("Standard colour name, or a name from your asset catalog.")}},
            true};
}

DirectiveCompletion ColorDirective::completion() const {
    return {QStringLiteral("color"),
            QStringLiteral("color"),
            QStringLiteral("Tint a span"),
            {QStringLiteral("colour"), QStringLiteral("tint"), QStringLiteral("foreground")},
            QStringLiteral("@color(|){}"),
            QStringLiteral("paintpalette")};
}

const std::map<QString, Color>& ColorDirective::namedColors() {
    using R = Color::Role;
    static const std::map<QString, Color> table = {
        {QStringLiteral("red"), Color::system(R::Red)},
        {QStringLiteral("orange"), Color::system(R::Orange)},
        {QStringLiteral("yellow"), Color::system(R::Yellow)},
        {QStringLiteral("green"), Color::system(R::Green)},
        {QStringLiteral("mint"), Color::system(R::Mint)},
        {QStringLiteral("teal"), Color::system(R::Teal)},
        {QStringLiteral("cyan"), Color::system(R::Cyan)},
        {QStringLiteral("blue"), Color::system(R::Blue)},
        {QStringLiteral("indigo"), Color::system(R::Indigo)},
        {QStringLiteral("purple"), Color::system(R::Purple)},
        {QStringLiteral("pink"), Color::system(R::Pink)},
        {QStringLiteral("brown"), Color::system(R::Brown)},
        {QStringLiteral("gray"), Color::system(R::Gray)},
        {QStringLiteral("grey"), Color::system(R::Gray)},
    };
    return table;
}

namespace {
std::optional<QString> firstPositionalText(const DirectiveArguments& arguments) {
    if (arguments.positional.empty()) return std::nullopt;
    return arguments.positional.front().asString();
}
}  // namespace

DirectiveStyle ColorDirective::style(const DirectiveArguments& arguments, const DirectiveContext&) const {
    const auto name = firstPositionalText(arguments);
    if (!name) return DirectiveStyle::inherit();
    const auto& table = namedColors();
    auto it = table.find(name->toLower());
    // The host's own named colours have no catalog here: unknown names keep the inherited style.
    if (it == table.end()) return DirectiveStyle::inherit();
    DirectiveStyle out;
    out.attributes[AttributeKey::ForegroundColor] = it->second;
    return out;
}

QString ColorDirective::html(const DirectiveArguments& arguments, const QString& bodyHTML) const {
    const auto name = firstPositionalText(arguments);
    if (!name || !isColorValue(*name)) return bodyHTML;
    return QLatin1String("<span style=\"color:") + escapeHTML(*name) + QLatin1String("\">") + bodyHTML +
           QLatin1String("</span>");
}

}  // namespace tessaline
