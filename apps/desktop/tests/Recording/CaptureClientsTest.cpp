// The test values of the capture, devices and probe clients: each operation reports itself and answers
// neutrally (streams that have ended, no default input).
#include "RunTask.hpp"

#include "Base/IssueReporting.hpp"
#include "Recording/AudioCaptureClient.hpp"
#include "Recording/AudioDevicesClient.hpp"

#include <gtest/gtest.h>

namespace {

TEST(CaptureClients, TestValuesReportEveryOperation) {
    IssueReporting::Capture issues;
    AudioCaptureClient capture = AudioCaptureClient::test();
    EXPECT_TRUE(capture.start(QUuid::createUuid(), 0).isFinished());
    runTask(capture.stop());
    runTask(capture.selectInput(std::string("headset")));

    AudioDevicesClient devices = AudioDevicesClient::test();
    auto inputs = devices.inputs();
    EXPECT_EQ(runTask([&]() -> feature::Task<bool> { co_return !(co_await inputs.next()); }()), true);
    EXPECT_EQ(devices.defaultInputUID(), std::nullopt);
    auto calls = devices.callInputs();
    EXPECT_EQ(runTask([&]() -> feature::Task<bool> { co_return !(co_await calls.next()); }()), true);

    EXPECT_EQ(issues.issues(), (std::vector<std::string>{
                                   "Unimplemented: AudioCaptureClient.start",
                                   "Unimplemented: AudioCaptureClient.stop",
                                   "Unimplemented: AudioCaptureClient.selectInput",
                                   "Unimplemented: AudioDevicesClient.inputs",
                                   "Unimplemented: AudioDevicesClient.defaultInputUID",
                                   "Unimplemented: AudioDevicesClient.callInputs",
                               }));
}

TEST(CaptureClients, WithoutPipeWireTheStreamsEndAndNothingIsTheDefault) {
    AudioDevicesClient devices = AudioDevicesClient::over(nullptr);
    auto inputs = devices.inputs();
    EXPECT_EQ(runTask([&]() -> feature::Task<bool> { co_return !(co_await inputs.next()); }()), true);
    EXPECT_EQ(devices.defaultInputUID(), std::nullopt);
}

}  // namespace
