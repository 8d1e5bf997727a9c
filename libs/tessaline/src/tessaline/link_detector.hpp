// Bare addresses in running text: http, https, ftp and mailto URLs, "www." hosts (given http://) and e-mail
// addresses (given mailto:). Nothing else is recognised.
#pragma once

#include "tessaline/text_range.hpp"

#include <QString>
#include <QStringView>

#include <vector>

namespace tessaline {

struct LinkMatch {
    Range range;
    QString url;
    friend bool operator==(const LinkMatch&, const LinkMatch&) = default;
};

struct LinkDetector {
    static std::vector<LinkMatch> matches(QStringView text);
};

}  // namespace tessaline
