// The keys that go back from a page: Ctrl+[, Alt+Left and Escape. On a page with a text editor, Escape is the
// editor's first (it closes the editor's own popups) and goes back only when it comes up unused.
#pragma once

#include <QKeySequence>
#include <QList>

#include <functional>

class QWidget;

namespace BackKeys {

// Ctrl+[ and Alt+Left.
QList<QKeySequence> sequences();

enum class Escape {
    // A shortcut like the others: the page has no control of its own for Escape.
    shortcut,
    // Only an Escape that the control with the keyboard left unused and that came up to the page.
    whenUnused,
};

// `back` runs on those keys within `page` (its children included, or the whole window with
// Qt::WindowShortcut while the page is shown).
void install(QWidget* page, Qt::ShortcutContext context, std::function<void()> back,
             Escape escape = Escape::shortcut);

// Only the Escape: for a page whose other keys are actions of their own.
void onEscape(QWidget* page, std::function<void()> back);

}  // namespace BackKeys
