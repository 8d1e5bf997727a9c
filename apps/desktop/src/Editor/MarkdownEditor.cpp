#include "Editor/MarkdownEditor.hpp"

#include "Base/Texts.hpp"
#include "Design/Appearance.hpp"
#include "Design/DocumentColumn.hpp"
#include "Design/Icons.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeBinding.hpp"
#include "Editor/NoteFindBar.hpp"

#include <tessaline/extension_registry.hpp>
#include <tessaline/render/attribute_runs.hpp>

#include <QApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using tessaline::Color;

Color color(const Theme::ThemeColor& c) {
    const QColor q = c.color();
    return Color::rgb(std::uint8_t(q.red()), std::uint8_t(q.green()), std::uint8_t(q.blue()));
}

// Code blocks: the mono face of the code's size on the raised paper colour, not coloured.
class CodeStyle : public tessaline::SyntaxHighlighter {
  public:
    tessaline::FontSpec codeFont(double size) const override { return {QStringLiteral("monospace"), size}; }
    Color backgroundColor() const override { return color(Theme::wash); }
    std::vector<tessaline::AttributeRun> highlight(const QString&,
                                                   const std::optional<QString>&) const override {
        return {};
    }
};

// Task boxes and directive symbols from the application's icon set.
class IconSymbols : public tessaline::SymbolProvider {
  public:
    bool contains(const QString& name) const override { return Icons::contains(name); }
    void paint(QPainter& painter, const QRectF& rect, const QString& name,
               const QColor& color) const override {
        Icons::paint(painter, rect, name, color);
    }
    QString fingerprint() const override { return QStringLiteral("icons"); }
};

// The page's colours for the text view, which fills its background with Base and resolves its system
// colours against this palette (Window's lightness tells it dark from light).
QPalette pagePalette(QPalette palette) {
    palette.setColor(QPalette::Base, Theme::page.color());
    palette.setColor(QPalette::Window, Theme::page.color());
    palette.setColor(QPalette::WindowText, Theme::ink.color());
    palette.setColor(QPalette::Text, Theme::ink.color());
    palette.setColor(QPalette::PlaceholderText, Theme::inkFaint.color());
    palette.setColor(QPalette::Link, Theme::accent.color());
    palette.setColor(QPalette::Highlight, Theme::accentTint.color());
    palette.setColor(QPalette::HighlightedText, Theme::ink.color());
    return palette;
}

// The target under the text: a press puts the caret at the end of its editor's text view.
class CaretAtEnd : public QWidget {
  public:
    CaretAtEnd(MarkdownEditorWidget* editor, QWidget* parent) : QWidget(parent), editor_(editor) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setCursor(Qt::IBeamCursor);
    }
    QSize sizeHint() const override { return {0, 0}; }
    QSize minimumSizeHint() const override { return {0, 0}; }

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        event->accept();
        tessaline::MarkdownTextView* view = editor_ ? editor_->textView() : nullptr;
        if (!view || !view->isEditable()) return;
        view->setFocus(Qt::MouseFocusReason);
        const qsizetype end = view->displayText().size();
        view->setSelection({end, 0});
        view->scrollRangeToVisible({end, 0});
    }

  private:
    QPointer<MarkdownEditorWidget> editor_;
};

}  // namespace

TypingFocus::Caret MarkdownEditor::caret() const {
    QPointer<tessaline::MarkdownTextView> view = textView();
    return {[view] { return view ? view->selection().end() : 0; },
            [view](qsizetype at) {
                if (view) view->setSelection({std::min(at, view->displayText().size()), 0});
            },
            [view] { return view ? view->displayText() : QString(); }};
}

double MarkdownEditor::markerGutterWidth() {
    static const double width = [] {
        const QFontMetricsF metrics(Theme::systemFont(16, QFont::DemiBold));
        return std::ceil(metrics.horizontalAdvance(QStringLiteral("######"))) + 8;
    }();
    return width;
}

double MarkdownEditor::defaultMargin() {
    return std::min(markerGutterWidth(), 32.0);
}

tessaline::EditorConfiguration MarkdownEditor::editorConfiguration(double margin) {
    tessaline::EditorConfiguration c;
    auto& m = c.markdown;
    m.theme.bodyText = color(Theme::ink);
    m.theme.caret = color(Theme::accent);
    m.theme.mutedText = color(Theme::inkSecondary);
    // The system's tertiary label colour, read from the palette when drawn.
    m.theme.disabledText = Color::system(Color::Role::TertiaryLabel);
    m.theme.headingMarker = color(Theme::inkFaint);
    m.theme.listBullet = color(Theme::inkSecondary);
    m.theme.link = color(Theme::accent);
    m.theme.incompleteLink = color(Theme::accent);
    m.theme.findMatchHighlight = Color::system(Color::Role::Yellow);
    m.theme.findCurrentMatchHighlight = Color::system(Color::Role::Yellow);
    m.theme.latexLightModeText = Color::system(Color::Role::Black);
    m.theme.latexDarkModeText = Color::system(Color::Role::White);
    m.theme.strikethroughColor = color(Theme::inkSecondary);
    m.theme.highlightColor = color(Theme::accentTint);
    static const auto codeStyle = std::make_shared<const CodeStyle>();
    m.services.syntaxHighlighter = codeStyle;
    // One renderer for every configuration.
    static const auto latex = std::make_shared<const tessaline::LatexRenderer>();
    m.services.latex = latex;
    static const auto symbols = std::make_shared<const IconSymbols>();
    m.services.symbols = symbols;
    m.lists.helpersEnabled = true;
    m.lists.autoClosePairsEnabled = true;
    m.lists.indentPerLevel = 18;
    m.lists.maximumNestingLevel = 3;
    m.lists.extraLineHeight = 3;
    m.lists.bulletGlyphs = {QStringLiteral("\u2022"), QStringLiteral("\u25E6")};
    // Every level 16 points on the 14-point body, semibold, the markers in the leading margin.
    m.headings.fontMultipliers = std::vector<double>(6, 8.0 / 7.0);
    m.headings.topSpacingEm = std::vector<double>(6, 0.625);
    m.headings.weight = QFont::DemiBold;
    m.headings.markerPlacement = tessaline::HeadingStyle::MarkerPlacement::LeadingMargin;
    m.headings.marginMarkerGap = 8;
    m.paragraph.spacingFactor = 0.35;
    m.paragraph.lineHeightExtraSpacing = 3;
    m.textInsets = {margin, 0};
    m.scrollers = tessaline::ScrollersPolicy::hidden();
    m.extensions = {std::make_shared<tessaline::StrikethroughExtension>(),
                    std::make_shared<tessaline::HighlightExtension>()};
    return c;
}

EditorProps MarkdownEditor::props(const Inputs& inputs, double margin) {
    EditorProps p;
    p.text = inputs.text;
    p.configuration = editorConfiguration(margin);
    p.heightBehavior = EditorProps::HeightBehavior::fitsContent;
    p.fontName = QStringLiteral("SF Pro");
    p.fontSize = 14;
    p.documentId = inputs.documentID;
    p.isEditable = inputs.isEditable;
    p.placeholder = inputs.placeholder;
    const QString id = Accessibility::text(inputs.id);
    p.onTextViewReady = [id](tessaline::MarkdownTextView& view) {
        view.setObjectName(id);
        view.setAccessibleName(Texts::tr("Notes"));
    };
    return p;
}

void MarkdownEditor::handOverTyping() {
    // A write re-renders its page, which may let editors go meanwhile.
    std::vector<QPointer<tessaline::MarkdownTextView>> views;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* editor = qobject_cast<MarkdownEditor*>(widget)) views.emplace_back(editor->textView());
    for (const QPointer<tessaline::MarkdownTextView>& view : views)
        if (view) view->coordinator().handOverTextBindingWrites();
}

MarkdownEditor::MarkdownEditor(Inputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), margin_(defaultMargin()), scheme_(Appearance::current()) {
    setPalette(pagePalette(palette()));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    editor_ = new MarkdownEditorWidget(props(inputs_, margin_), this);
    stack->addWidget(editor_);
    stack->addWidget(new CaretAtEnd(editor_, this), 1);
    NoteFindBar::attach(editor_->textView());
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The text, its tables and pictures are drawn again in a new scheme.
    ThemeBinding::onSchemeChange(this, [this] {
        if (Appearance::current() != scheme_) applyProps();
    });
}

void MarkdownEditor::render(Inputs inputs) {
    inputs_ = std::move(inputs);
    applyProps();
}

void MarkdownEditor::setMargin(double margin) {
    if (margin == margin_) return;
    margin_ = margin;
    applyProps();
}

// The theme's colours in the props are resolved for the appearance in effect; the palette goes with them.
void MarkdownEditor::applyProps() {
    editor_->apply(props(inputs_, margin_));
    if (const ColorScheme now = Appearance::current(); now != scheme_) {
        scheme_ = now;
        setPalette(pagePalette(palette()));
    }
}

double MarginEditor::marginFor(int pageWidth) {
    const double free =
        std::max((pageWidth - 2.0 * DocumentColumn::kPadding - DocumentColumn::kMaxWidth) / 2, 0.0);
    return std::min(free + DocumentColumn::kPadding, MarkdownEditor::markerGutterWidth());
}

MarginEditor::MarginEditor(MarkdownEditor* editor, QWidget* parent) : QWidget(parent), editor_(editor) {
    editor_->setParent(this);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QRect MarginEditor::editorRect(int width) const {
    const QRect column = DocumentColumn::columnRect(width, 0);
    const int margin = int(std::lround(marginFor(width)));
    return {column.left() - margin, 0, column.width() + 2 * margin, 0};
}

int MarginEditor::heightForWidth(int width) const {
    return editor_->editor()->heightForWidth(editorRect(width).width());
}

QSize MarginEditor::sizeHint() const {
    const int w = width() > 0 ? width() : 704;
    return {w, heightForWidth(w)};
}

QSize MarginEditor::minimumSizeHint() const {
    return {0, heightForWidth(std::max(width(), 200))};
}

void MarginEditor::resizeEvent(QResizeEvent*) {
    editor_->setMargin(marginFor(width()));
    QRect r = editorRect(width());
    r.setHeight(height());
    editor_->setGeometry(r);
}

bool MarginEditor::event(QEvent* event) {
    // The editor's height changed: so did this one's, for the page around it.
    if (event->type() == QEvent::LayoutRequest) updateGeometry();
    return QWidget::event(event);
}
