// The name step and the permissions screen: both faces of the screen in each state of its rows.
#include "Permissions/NameView.hpp"
#include "Permissions/PermissionsSteps.hpp"
#include "Permissions/PermissionsView.hpp"

#include "Gallery.hpp"

#include <map>
#include <set>

namespace {

using client_core::AudioChannel;
using Feature = PermissionsFeature;

void addNameStep(std::vector<gallery::Entry>& all) {
    struct Face {
        const char* state;
        const char* name;
        bool saving;
        bool failed;
    };
    for (const Face face : {Face{"empty", "", false, false}, Face{"typed", "Ana Souza", false, false},
                            Face{"saving", "Ana Souza", true, false}, Face{"error", "Ana Souza", false, true}}) {
        all.push_back({QStringLiteral("Onboarding"), "nameStep", face.state, [face] {
                           NameFeature::State state(client_core::Session{}, face.name, 0x2E7D66);
                           state.isSaving = face.saving;
                           if (face.failed)
                               state.error = "Couldn't save the name. Check your connection and try again.";
                           auto* view = new NameView(state, {});
                           view->resize(520, 620);
                           return view;
                       }});
    }
}

void addPermissions(std::vector<gallery::Entry>& all) {
    struct Face {
        const char* state;
        std::map<AudioChannel, PermissionStatus> statuses;
        std::set<AudioChannel> requesting;
        bool failed;
    };
    const std::vector<Face> faces = {
        {"unread", {}, {}, false},
        {"requesting", {{AudioChannel::Mic, PermissionStatus::granted}}, {AudioChannel::System}, false},
        {"denied", {{AudioChannel::Mic, PermissionStatus::denied}, {AudioChannel::System, PermissionStatus::notDetermined}},
         {}, true},
        {"granted", {{AudioChannel::Mic, PermissionStatus::granted}, {AudioChannel::System, PermissionStatus::granted}},
         {}, false},
    };
    for (Feature::Context context : {Feature::Context::firstAccess, Feature::Context::settings}) {
        const bool first = context == Feature::Context::firstAccess;
        for (const Face& face : faces) {
            all.push_back({QStringLiteral("Onboarding"), first ? "permissionsStep" : "permissionsPage", face.state,
                           [face, context, first] {
                               Feature::State state(context);
                               state.statuses = face.statuses;
                               state.requesting = face.requesting;
                               if (face.failed) state.errors[AudioChannel::System] = PermissionsSteps::requestFailedText();
                               auto* view = new PermissionsView(state, {});
                               view->resize(first ? QSize(520, 640) : QSize(760, 520));
                               return view;
                           }});
        }
    }
}

const gallery::PictureSet nameStep(addNameStep);
const gallery::PictureSet permissions(addPermissions);

}  // namespace
