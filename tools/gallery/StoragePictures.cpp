// The local store's faults as the person sees them: the banner over a note that is not being saved, and the
// window's content when the store cannot be opened.
#include "Window/StorageBanner.hpp"
#include "Window/StoreUnavailableView.hpp"

#include "Gallery.hpp"

namespace {

void addStorage(std::vector<gallery::Entry>& all) {
    const std::vector<std::pair<const char*, StorageFailure>> banners = {
        {"diskFull", StorageFailure(StorageFailure::Case::diskFull)},
        {"storageUnavailable", StorageFailure(StorageFailure::Case::storageUnavailable)},
    };
    for (const auto& [name, failure] : banners) {
        all.push_back({QStringLiteral("Storage"), "storageBanner", name, [failure = failure] {
                           auto* banner = new StorageBanner;
                           banner->render(failure);
                           return gallery::column({banner}, 720);
                       }});
    }
    const std::vector<std::pair<const char*, StorageFailure>> screens = {
        {"newerVersion", StorageFailure(StorageFailure::Case::newerVersion)},
        {"corrupted", StorageFailure(StorageFailure::Case::corrupted)},
        {"storageUnavailable", StorageFailure(StorageFailure::Case::storageUnavailable)},
    };
    for (const auto& [name, failure] : screens) {
        all.push_back({QStringLiteral("Storage"), "storeUnavailable", name, [failure = failure] {
                           // With the root view's offer to set the file aside (shown for a damaged file).
                           auto* view = new StoreUnavailableView(
                               failure, QStringLiteral("/home/ana/.local/share/Pelmoset/pelmoset.sqlite"), [] {});
                           return gallery::placed(view, QSize(860, 560), gallery::Place::window);
                       }});
    }
}

const gallery::PictureSet kStorage(addStorage);

}  // namespace
