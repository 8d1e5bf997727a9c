#include "SleepReceiver.hpp"

SleepReceiver::SleepReceiver(bool sleeping, std::function<void()> matched)
    : sleeping_(sleeping), matched_(std::move(matched)) {}

void SleepReceiver::prepareForSleep(bool start) {
    if (start == sleeping_ && matched_) matched_();
}
