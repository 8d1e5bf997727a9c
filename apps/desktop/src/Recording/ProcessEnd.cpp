#include "ProcessEnd.hpp"

#include "LiveAudioCapture.hpp"
#include "Sync/MeetingSyncClient.hpp"

#include "CoreInterface.hpp"

bool ProcessEnd::closeCore(std::chrono::milliseconds threadWait) {
    LiveAudioCapture::stopEvery();
    MeetingSyncClient::closeLive();
    return client_core::waitForCoreThreads(threadWait);
}
