// A text that copies share: copying it copies a reference, and a new value replaces the whole text. For the
// long texts of values that are copied often, a meeting's notes above all: the root state's list of meetings
// is copied whole whenever one of them changes, and a copy then costs no note.
#pragma once

#include <compare>
#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

class SharedText {
  public:
    SharedText() = default;
    SharedText(std::string text)  // NOLINT: stands for the text it holds
        : text_(text.empty() ? nullptr : std::make_shared<const std::string>(std::move(text))) {}
    SharedText(std::string_view text) : SharedText(std::string(text)) {}  // NOLINT
    SharedText(const char* text) : SharedText(std::string(text)) {}       // NOLINT

    const std::string& str() const { return text_ ? *text_ : empty_(); }
    operator const std::string&() const { return str(); }  // NOLINT
    operator std::string_view() const { return str(); }    // NOLINT

    void clear() { text_.reset(); }
    bool empty() const { return str().empty(); }
    std::size_t size() const { return str().size(); }
    const char* data() const { return str().data(); }
    const char* c_str() const { return str().c_str(); }

    friend bool operator==(const SharedText& a, const SharedText& b) {
        return a.text_ == b.text_ || a.str() == b.str();
    }
    friend bool operator==(const SharedText& a, std::string_view b) { return std::string_view(a.str()) == b; }
    friend bool operator==(const SharedText& a, const std::string& b) { return a.str() == b; }
    friend bool operator==(const SharedText& a, const char* b) { return a.str() == b; }

  private:
    static const std::string& empty_() {
        static const std::string none;
        return none;
    }

    std::shared_ptr<const std::string> text_;
};

// As the text it holds, for log lines and test messages.
std::ostream& operator<<(std::ostream& out, const SharedText& text);
