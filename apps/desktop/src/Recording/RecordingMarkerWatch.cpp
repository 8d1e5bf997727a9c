#include "Recording/RecordingMarkerWatch.hpp"

#include "App/RootDerived.hpp"
#include "Recording/RecordingMarker.hpp"

void watchRecordingMarker(QWidget* owner, const RootViewStore& store) {
    using State = AppFeature::State;
    const RecordingViewStore recording = store.scopePresented<AppFeature::Recording>(&State::recording);
    feature::qt::bind(owner, store, [store, recording](feature::qt::Reader<State>& read) {
        read(&State::recording);
        read(&State::isAppActive);
        read(&State::markerEnabled);
        if (showsRecordingMarker(*store.state()))
            MarkerPanelController::shared().show(recording);
        else if (MarkerPanelController* controller = MarkerPanelController::existing())
            controller->hide();
    });
}
