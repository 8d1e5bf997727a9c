// The gallery's live scheme check: every picture made in one scheme, the scheme then switched through the
// desktop portal (a python-dbusmock stand-in on a bus of its own) to the other and back, each time compared
// with the picture made fresh in that scheme. Differences are saved beside the pictures.
#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace gallery {

struct StagedPicture {
    QString name;                                    // area/entry.state
    std::function<std::unique_ptr<QWidget>()> make;  // the picture's stage, shown and laid out
};

// The number of pictures that did not follow, or -1 when the portal stand-in could not run (its template
// is in PELMOSET_PORTAL_TEMPLATE, from scripts/test-services).
int followScheme(const std::vector<StagedPicture>& pictures, const QDir& out);

}  // namespace gallery
