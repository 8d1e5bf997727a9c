#include "Shared/SharedText.hpp"

#include <ostream>

std::ostream& operator<<(std::ostream& out, const SharedText& text) {
    return out << text.str();
}
