// The keyboard's marks: the focus ring around the design system's buttons, chips and rows, the note's find
// bar with a query and its count, and the About window.
#include "Design/BackButton.hpp"
#include "Design/FocusRing.hpp"
#include "Design/StyledButton.hpp"
#include "Editor/MarkdownEditor.hpp"
#include "Editor/NoteFindBar.hpp"
#include "Window/AboutDialog.hpp"

#include "Gallery.hpp"

#include <tessaline/view/markdown_text_view.hpp>

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Once the picture's window is shown, `control` takes the keyboard as Tab gives it.
QWidget* focusing(QWidget* stage, QWidget* control) {
    QTimer::singleShot(0, control, [control] {
        // Offscreen, activation would come after the picture is taken: the window is made active at once.
        QApplication::setActiveWindow(control->window());
        control->setFocus(Qt::TabFocusReason);
    });
    return stage;
}

void addKeyboard(std::vector<gallery::Entry>& all) {
    FocusRing::install();
    const std::vector<std::pair<const char*, ButtonStyle>> styles = {
        {"filled", ButtonStyle::filledStyle()},
        {"outlined", ButtonStyle::outlinedStyle()},
        {"quiet", ButtonStyle::quietStyle(Theme::accent)},
    };
    for (const auto& [name, style] : styles) {
        all.push_back({QStringLiteral("Keyboard"), "focusRing", name, [style = style] {
                           auto* focused = new StyledButton(QStringLiteral("Continue"), style);
                           auto* other =
                               new StyledButton(QStringLiteral("Cancel"), ButtonStyle::outlinedStyle());
                           return focusing(gallery::row({new BackButton, other, focused}, 16), focused);
                       }});
    }
    all.push_back({QStringLiteral("Keyboard"), "findBar", "counted", [] {
                       static QString text = QStringLiteral(
                           "Standup\n\nShip the beta on Friday.\nThe beta needs a release note.\nBeta "
                           "testers: Ana, Rui.");
                       MarkdownEditor::Inputs in;
                       in.text = {[] { return text; }, [](QString t) { text = std::move(t); }};
                       in.documentID = QStringLiteral("notes-gallery");
                       auto* area = new QScrollArea;
                       area->setFrameShape(QFrame::NoFrame);
                       area->setWidgetResizable(true);
                       area->setFocusPolicy(Qt::NoFocus);
                       auto* editor = new MarkdownEditor(in);
                       area->setWidget(editor);
                       area->setFixedSize(640, 240);
                       auto* bar = new NoteFindBar(editor->textView(), area);
                       QTimer::singleShot(0, bar, [bar] {
                           bar->open();
                           if (auto* field = bar->findChild<QLineEdit*>(QStringLiteral("noteFindField"))) {
                               field->setText(QStringLiteral("beta"));
                               emit field->textEdited(field->text());
                           }
                           bar->next();
                       });
                       return static_cast<QWidget*>(area);
                   }});
    all.push_back({QStringLiteral("Keyboard"), "about", "default", [] {
                       auto* about = new AboutDialog;
                       about->setWindowFlags(Qt::Widget);
                       return static_cast<QWidget*>(about);
                   }});
}

const gallery::PictureSet kKeyboard(addKeyboard);

}  // namespace
