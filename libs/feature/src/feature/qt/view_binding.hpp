// A view's binding to its store: the render function reads the state through a Reader, which notes the
// fields it read; after each drained batch the widget renders again only when one of those fields changed
// (by the fields' change tests). An equal write renders nothing. The binding ends with its widget.
// A render that a store's notification starts while another render runs (on this thread) nests: the process
// counts them in `nestedRenders()` for the tests. A store does not start one from a render it notifies.
//
//     feature::qt::bind(label, store.view(), [label](auto& read) {
//         label->setText(QString::number(read(&State::count)));
//     });
#pragma once

#include <QObject>
#include <QWidget>

#include <functional>

#include "feature/fields.hpp"
#include "feature/store.hpp"

namespace feature::qt {

template <Observable S>
class Reader {
  public:
    Reader(const S& state, FieldSet& read) : state_(state), read_(read) {}

    template <class T>
    const T& operator()(T S::*member) {
        read_.set(fieldIndex(member));
        return state_.*member;
    }
    // The whole state: every field counts as read.
    const S& all() {
        for (std::size_t i = 0; i < fieldCount<S>(); ++i) read_.set(i);
        return state_;
    }

  private:
    const S& state_;
    FieldSet& read_;
};

class ViewBinding : public QObject {
  public:
    explicit ViewBinding(QWidget* widget) : QObject(widget) {}
    std::size_t renders() const { return renders_; }
    // Renders begun by a notification inside another render, since the process started.
    static std::size_t nestedRenders() { return nested_; }

    template <class S, class A>
    void start(const ViewStore<S, A>& store, std::function<void(Reader<S>&)> render) {
        auto rerender = [this, store, render] {
            const S* state = store.state();
            if (!state) return;
            read_.reset();
            Reader<S> reader(*state, read_);
            ++renders_;
            Depth depth;
            render(reader);
        };
        // A first render may run inside its parent's: that one does not nest.
        rerender();
        observation_ = store.observe([this, rerender](const S* before, const S* after) {
            if (!after) return;
            if (!before || (changes(*before, *after) & read_).any()) {
                if (depth_ > 0) ++nested_;
                rerender();
            }
        });
    }

    // Renders now and again each time `observe` calls what it is given: a view of a slice that its owner
    // computes, and says when it changed.
    void follow(const std::function<Observation(std::function<void()>)>& observe, std::function<void()> render) {
        auto rerender = [this, render = std::move(render)] {
            ++renders_;
            Depth depth;
            render();
        };
        rerender();
        observation_ = observe([rerender] {
            if (depth_ > 0) ++nested_;
            rerender();
        });
    }

  private:
    struct Depth {
        Depth() { ++depth_; }
        ~Depth() { --depth_; }
        Depth(const Depth&) = delete;
        Depth& operator=(const Depth&) = delete;
    };
    // Views live on the main thread; one copy in the process (the application's library and a test share it).
    static inline int depth_ = 0;
    static inline std::size_t nested_ = 0;

    FieldSet read_;
    std::size_t renders_ = 0;
    Observation observation_;
};

// Renders `widget` now and again whenever a field that the last render read has changed.
template <class S, class A, class Render>
ViewBinding* bind(QWidget* widget, const ViewStore<S, A>& store, Render render) {
    auto* binding = new ViewBinding(widget);
    binding->start(store, std::function<void(Reader<S>&)>(std::move(render)));
    return binding;
}

// Renders `widget` now and again each time `observe` says that what it draws has changed.
inline ViewBinding* bindSlice(QWidget* widget, const std::function<Observation(std::function<void()>)>& observe,
                              std::function<void()> render) {
    auto* binding = new ViewBinding(widget);
    binding->follow(observe, std::move(render));
    return binding;
}

}  // namespace feature::qt
