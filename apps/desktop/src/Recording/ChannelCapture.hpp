// One channel of a capture. stop() may come at any time after the channel was made; when it returns, the
// channel pushes nothing more. selectInput runs under the engine's lock: it must not block.
#pragma once

#include <optional>
#include <string>

class ChannelCapture {
  public:
    virtual ~ChannelCapture() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual void selectInput(const std::optional<std::string>& uid) = 0;
};
