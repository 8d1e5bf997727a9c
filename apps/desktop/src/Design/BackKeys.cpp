#include "BackKeys.hpp"

#include <QEvent>
#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

namespace {

// Sees the key events that reach the page: its children's that they left unused come up to it.
class EscapeFilter : public QObject {
  public:
    EscapeFilter(QWidget* page, std::function<void()> back) : QObject(page), back_(std::move(back)) {
        page->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier) return false;
        back_();
        return true;
    }

  private:
    std::function<void()> back_;
};

}  // namespace

namespace BackKeys {

QList<QKeySequence> sequences() {
    return {QKeySequence(Qt::CTRL | Qt::Key_BracketLeft), QKeySequence(Qt::ALT | Qt::Key_Left)};
}

void install(QWidget* page, Qt::ShortcutContext context, std::function<void()> back, Escape escape) {
    auto* shortcut = new QShortcut(page);
    QList<QKeySequence> keys = sequences();
    if (escape == Escape::shortcut) keys << QKeySequence(Qt::Key_Escape);
    shortcut->setKeys(keys);
    shortcut->setContext(context);
    QObject::connect(shortcut, &QShortcut::activated, page, back);
    if (escape == Escape::whenUnused) onEscape(page, std::move(back));
}

void onEscape(QWidget* page, std::function<void()> back) {
    new EscapeFilter(page, std::move(back));
}

}  // namespace BackKeys
