// A Markdown text shown read-only with a small line-based subset: "## " headings, bullets in two depths,
// paragraphs, and inline formatting inside each. The AI note shows through it while it is being written,
// with a cursor mark after its last block. Its fonts and spacing are the notes' (14 pt text with 3 pt
// between lines, 16 pt semibold headings 10 pt below what precedes them, 6 pt between blocks); its colours
// are the appearance's in effect and follow a change of it.
#pragma once

#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QVBoxLayout;

struct MarkdownBlock {
    enum class Kind { heading, paragraph, bullet };
    Kind kind = Kind::paragraph;
    QString text;
    int depth = 0;  // bullets: 0 or 1
    friend bool operator==(const MarkdownBlock&, const MarkdownBlock&) = default;
};

// One run of a block's text with its inline formatting; links keep only their text.
struct InlineSpan {
    QString text;
    bool bold = false;
    bool italic = false;
    bool code = false;
    bool strikethrough = false;
    friend bool operator==(const InlineSpan&, const InlineSpan&) = default;
};

class MarkdownNote : public QWidget {
    Q_OBJECT

  public:
    MarkdownNote(const QString& text, bool showsCursor, QWidget* parent = nullptr);
    void setText(const QString& text, bool showsCursor);

    // The blocks in line order; lines are separated by a line feed alone (a CR before it is part of the
    // line end), blank lines give none.
    static std::vector<MarkdownBlock> blocks(const QString& text);
    static std::optional<MarkdownBlock> block(const QString& line);
    static std::vector<InlineSpan> inlineText(const QString& text);
    // The spans as the rich text of a label.
    static QString inlineHTML(const std::vector<InlineSpan>& spans);

  protected:
    bool event(QEvent* event) override;

  private:
    // Builds the rows again from the text, in the colours of the appearance in effect.
    void rebuild();

    QVBoxLayout* rows_;
    QString text_;
    bool showsCursor_ = false;
};
