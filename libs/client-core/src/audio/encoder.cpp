#include "audio/encoder.hpp"

#include "logging/logging.hpp"

#include <opus/opus.h>

#include <cstdlib>
#include <new>

namespace client_core::audio::encoder {

namespace {
constexpr std::string_view target = "client_core::audio::encoder";

std::string channel_text(Channel channel) {
    return std::string(protocol::channel_name(channel));
}
}  // namespace

std::string opus_error_name(int code) {
    switch (code) {
        case OPUS_OK:
            return "Ok";
        case OPUS_BAD_ARG:
            return "BadArg";
        case OPUS_BUFFER_TOO_SMALL:
            return "BufferTooSmall";
        case OPUS_INTERNAL_ERROR:
            return "Internal";
        case OPUS_INVALID_PACKET:
            return "InvalidPacket";
        case OPUS_UNIMPLEMENTED:
            return "Unimplemented";
        case OPUS_INVALID_STATE:
            return "InvalidState";
        case OPUS_ALLOC_FAIL:
            return "AllocFail";
        default:
            return "Unknown";
    }
}

std::string EncoderError::text() const {
    return "could not set up the Opus encoder: " + name;
}

void ChannelEncoder::OpusFree::operator()(OpusEncoder* state) const {
    std::free(state);
}

utils::Result<ChannelEncoder, EncoderError> ChannelEncoder::create(Channel channel, std::uint64_t first_seq) {
    int size = opus_encoder_get_size(1);
    if (size <= 0) return utils::Err{EncoderError{opus_error_name(OPUS_INTERNAL_ERROR)}};
    std::unique_ptr<OpusEncoder, OpusFree> state(
        static_cast<OpusEncoder*>(std::malloc(static_cast<std::size_t>(size))));
    if (!state) return utils::Err{EncoderError{opus_error_name(OPUS_ALLOC_FAIL)}};
    int code = opus_encoder_init(state.get(), static_cast<opus_int32>(sample_rate), 1, OPUS_APPLICATION_VOIP);
    if (code != OPUS_OK) return utils::Err{EncoderError{opus_error_name(code)}};
    code = opus_encoder_ctl(state.get(), OPUS_SET_BITRATE(bitrate));
    if (code != OPUS_OK) return utils::Err{EncoderError{opus_error_name(code)}};
    return ChannelEncoder(channel, first_seq, std::move(state));
}

ChannelEncoder::ChannelEncoder(Channel channel, std::uint64_t first_seq,
                               std::unique_ptr<OpusEncoder, OpusFree> state)
    : state_(std::move(state)), scratch_(max_packet_bytes), seq_(first_seq), channel_(channel) {
    frame_.reserve(frame_samples);
    packets_.reserve(packets_per_chunk);
}

std::vector<AudioChunk> ChannelEncoder::push(std::uint64_t start_sample, std::span<const float> samples) {
    std::vector<AudioChunk> out;
    if (expected_) {
        std::uint64_t distance =
            start_sample > *expected_ ? start_sample - *expected_ : *expected_ - start_sample;
        if (distance > gap_tolerance) {
            logging::debug(target, "audio gap; closing the chunk",
                           {{"channel", channel_text(channel_)},
                            {"expected", *expected_},
                            {"start_sample", start_sample}});
            if (auto chunk = flush()) out.push_back(std::move(*chunk));
            frame_start_ = start_sample;
        }
    }
    if (!expected_) frame_start_ = start_sample;
    expected_ = start_sample + samples.size();
    while (!samples.empty()) {
        std::size_t take = std::min(samples.size(), frame_samples - frame_.size());
        frame_.insert(frame_.end(), samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(take));
        samples = samples.subspan(take);
        if (frame_.size() == frame_samples) {
            if (auto chunk = encode_frame()) out.push_back(std::move(*chunk));
        }
    }
    return out;
}

std::optional<AudioChunk> ChannelEncoder::flush() {
    expected_.reset();
    if (!frame_.empty()) {
        frame_.resize(frame_samples, 0.0f);
        if (auto chunk = encode_frame()) return chunk;
    }
    return take_chunk();
}

std::optional<AudioChunk> ChannelEncoder::encode_frame() {
    opus_int32 n = opus_encode_float(state_.get(), frame_.data(), frame_size_, scratch_.data(),
                                     static_cast<opus_int32>(scratch_.size()));
    if (n < 0) {
        if (!refusing_) {
            logging::warn(target, "dropped audio frames the encoder refused",
                          {{"channel", channel_text(channel_)},
                           {"frame_start", frame_start_},
                           {"error", opus_error_name(n)}});
            refusing_ = true;
        }
        frame_.clear();
        frame_start_ += frame_samples;
        return std::nullopt;
    }
    if (refusing_) {
        logging::debug(target, "the encoder takes frames again", {{"channel", channel_text(channel_)}});
        refusing_ = false;
    }
    if (packets_.empty()) chunk_start_ = frame_start_;
    packets_.emplace_back(scratch_.begin(), scratch_.begin() + n);
    frame_.clear();
    frame_start_ += frame_samples;
    if (packets_.size() == packets_per_chunk) return take_chunk();
    return std::nullopt;
}

std::optional<AudioChunk> ChannelEncoder::take_chunk() {
    if (packets_.empty()) return std::nullopt;
    AudioChunk chunk{channel_, seq_, chunk_start_, std::move(packets_)};
    ++seq_;
    packets_ = {};
    packets_.reserve(packets_per_chunk);
    logging::trace(
        target, "audio chunk encoded",
        {{"channel", channel_text(channel_)}, {"seq", chunk.seq}, {"frames", chunk.frames.size()}});
    return chunk;
}

}  // namespace client_core::audio::encoder
