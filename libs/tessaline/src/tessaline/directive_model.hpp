// Directives: a marker, a name, arguments in parentheses and an optional body in braces, e.g.
// @font(size: 18){large}. The interface every directive implements and the values it trades in.
#pragma once

#include "tessaline/attributes.hpp"
#include "tessaline/text_range.hpp"
#include "tessaline/theme.hpp"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace tessaline {

enum class DirectiveUnit { None, Point, Em, Percent };
QString rawValue(DirectiveUnit unit);
std::optional<DirectiveUnit> directiveUnitFromRaw(const QString& raw);
inline constexpr DirectiveUnit kAllDirectiveUnits[] = {DirectiveUnit::None, DirectiveUnit::Point,
                                                       DirectiveUnit::Em, DirectiveUnit::Percent};

struct DirectiveValue {
    enum class Kind { String, Number, Length, Boolean, Keyword };
    Kind kind = Kind::String;
    QString text;       // String, Keyword
    double number = 0;  // Number, Length
    DirectiveUnit unit = DirectiveUnit::None;
    bool flag = false;  // Boolean

    static DirectiveValue string(QString s) {
        return {Kind::String, std::move(s), 0, DirectiveUnit::None, false};
    }
    static DirectiveValue keyword(QString s) {
        return {Kind::Keyword, std::move(s), 0, DirectiveUnit::None, false};
    }
    static DirectiveValue numberValue(double v) { return {Kind::Number, {}, v, DirectiveUnit::None, false}; }
    static DirectiveValue length(double v, DirectiveUnit u) { return {Kind::Length, {}, v, u, false}; }
    static DirectiveValue boolean(bool b) { return {Kind::Boolean, {}, 0, DirectiveUnit::None, b}; }

    std::optional<QString> asString() const;
    std::optional<double> asDouble() const;
    std::optional<bool> asBool() const;
    std::optional<double> resolvedLength(double base) const;

    friend bool operator==(const DirectiveValue& a, const DirectiveValue& b);
};

struct DirectiveParameter {
    struct Kind {
        enum class Tag { Keyword, String, Number, Length, Boolean };
        Tag tag = Tag::String;
        std::vector<QString> words;  // Keyword: the allowed words; empty accepts any word
        static Kind keyword(std::vector<QString> w = {}) { return {Tag::Keyword, std::move(w)}; }
        static Kind string() { return {Tag::String, {}}; }
        static Kind number() { return {Tag::Number, {}}; }
        static Kind length() { return {Tag::Length, {}}; }
        static Kind boolean() { return {Tag::Boolean, {}}; }
        friend bool operator==(const Kind&, const Kind&) = default;
    };

    std::optional<QString> label;
    Kind kind;
    bool isRequired = false;
    std::optional<DirectiveValue> defaultValue;
    QString documentation;

    friend bool operator==(const DirectiveParameter&, const DirectiveParameter&) = default;
};

enum class DirectiveForm { SelfContained, Container, Either };
QString rawValue(DirectiveForm form);

struct DirectiveSyntax {
    QString name;
    DirectiveForm form = DirectiveForm::Container;
    std::optional<QString> marker;  // one character; absent: the registry's default marker
    std::vector<DirectiveParameter> parameters;
    bool parsesBody = true;
    friend bool operator==(const DirectiveSyntax&, const DirectiveSyntax&) = default;
};

struct DirectiveDiagnostic {
    struct Kind {
        enum class Tag { UnknownLabel, TypeMismatch, MissingRequired, TooManyPositional };
        Tag tag = Tag::UnknownLabel;
        QString label;
        QString expected;  // TypeMismatch only
        friend bool operator==(const Kind&, const Kind&) = default;
    };
    Kind kind;
    Range range;
    friend bool operator==(const DirectiveDiagnostic&, const DirectiveDiagnostic&) = default;
};

struct DirectiveArguments {
    std::map<QString, DirectiveValue> labeled;
    std::vector<DirectiveValue> positional;
    std::vector<DirectiveDiagnostic> diagnostics;

    // Parses the text of `range` in `text` (parentheses excluded) against the declared parameters.
    static DirectiveArguments parse(std::optional<Range> range, QStringView text,
                                    const std::vector<DirectiveParameter>& parameters);
    static const DirectiveArguments& empty();

    std::optional<DirectiveValue> operator[](const QString& label) const;
    std::optional<bool> boolean(const QString& label) const;
    std::optional<QString> string(const QString& label) const;
    std::optional<double> number(const QString& label) const;
    std::optional<double> length(const QString& label, double base) const;
    bool isValid() const { return diagnostics.empty(); }

    friend bool operator==(const DirectiveArguments&, const DirectiveArguments&) = default;
};

// A font change: family first, then size, then traits.
struct DirectiveFontTransform {
    struct Size {
        enum class Tag { Absolute, Scale };
        Tag tag = Tag::Absolute;
        double value = 0;
    };
    struct Traits {
        bool bold = false;
        bool italic = false;
    };
    std::optional<Size> size;
    std::optional<Traits> traits;
    std::optional<QString> familyName;

    static const DirectiveFontTransform& inherit();
    // `familyExists` tells whether the system has a family; an unknown family keeps the incoming one.
    FontSpec apply(const FontSpec& font, const std::function<bool(const QString&)>& familyExists) const;
};

struct DirectiveStyle {
    DirectiveFontTransform font;
    TextAttributes attributes;
    static const DirectiveStyle& inherit();
};

struct DirectivePresentation {
    enum class Tag { Symbol, Text, Image, Literal };
    Tag tag = Tag::Literal;
    QString name;  // Symbol: the symbol's name; Text: the text shown
    std::optional<Color> tint;
    Picture image;
    double baselineOffset = 0;
};

struct DirectiveContext {
    MarkdownEditorTheme theme;
    FontSpec inheritedFont;
    bool isActive = false;
    QString marker;
};

struct DirectiveCompletion {
    QString id;
    QString title;
    QString subtitle;
    std::vector<QString> keywords;
    QString snippet;  // holds one caret mark "|"
    std::optional<QString> symbolName;
    friend bool operator==(const DirectiveCompletion&, const DirectiveCompletion&) = default;
};

struct DirectiveCompletionItem {
    QString title;
    QString subtitle;
    std::optional<QString> detail;
    QString insertion;
    std::optional<qsizetype> caretOffset;
    std::optional<QString> symbolName;
    friend bool operator==(const DirectiveCompletionItem&, const DirectiveCompletionItem&) = default;
};

// What a host implements to add a directive. Every requirement but `syntax` has a default.
class MarkdownDirective {
  public:
    virtual ~MarkdownDirective() = default;
    virtual QString id() const { return syntax().name; }
    virtual DirectiveSyntax syntax() const = 0;
    virtual DirectiveCompletion completion() const;
    virtual DirectiveStyle style(const DirectiveArguments& arguments, const DirectiveContext& context) const;
    virtual DirectivePresentation presentation(const DirectiveArguments& arguments,
                                               const DirectiveContext& context) const;
    virtual QString html(const DirectiveArguments& arguments, const QString& bodyHTML) const;
    virtual std::vector<DirectiveCompletionItem> valueCompletions(const DirectiveParameter& parameter,
                                                                  const QString& prefix) const;
};
using DirectivePtr = std::shared_ptr<const MarkdownDirective>;

// @font(size: 18, family: "Helvetica Neue", weight: bold){text}
class FontDirective : public MarkdownDirective {
  public:
    static inline const QString identifier = QStringLiteral("font");
    QString id() const override { return identifier; }
    DirectiveSyntax syntax() const override;
    DirectiveCompletion completion() const override;
    DirectiveStyle style(const DirectiveArguments& arguments, const DirectiveContext& context) const override;
    QString html(const DirectiveArguments& arguments, const QString& bodyHTML) const override;
};

// @color(red){text}
class ColorDirective : public MarkdownDirective {
  public:
    static inline const QString identifier = QStringLiteral("color");
    QString id() const override { return identifier; }
    DirectiveSyntax syntax() const override;
    DirectiveCompletion completion() const override;
    DirectiveStyle style(const DirectiveArguments& arguments, const DirectiveContext& context) const override;
    QString html(const DirectiveArguments& arguments, const QString& bodyHTML) const override;

    static const std::map<QString, Color>& namedColors();
};

// Shortest decimal that reads back as the same double, ".0" added to whole numbers: 18 -> "18.0".
QString shortestDecimal(double value);
// strtod in the C locale over the whole text; a leading blank fails.
std::optional<double> parseWholeDouble(QStringView text);

}  // namespace tessaline
