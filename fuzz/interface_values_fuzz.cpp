// The value decoders of the core interface on arbitrary buffers: the first byte picks a type that crosses,
// the rest is the buffer. The core's strict reading and the application's lenient reading must each either
// refuse the bytes or give a value that writes back to bytes the same side reads again.
#include "core_export/codec.hpp"
#include "core_export/records_account.hpp"
#include "core_export/records_store.hpp"
#include "core_export/records_sync.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace codec = client_core::core_export::codec;
namespace account = client_core::account;
namespace meetings = client_core::meetings;
namespace reminders = client_core::reminders;
namespace worker = client_core::sync::worker;
namespace live = client_core::live;
namespace utils = client_core::utils;

// Arguments the core reads, then results and errors the application reads.
using Types = std::tuple<
    account::DeviceInfo, account::SignInRequest, live::LiveSource, live::LiveStatus, meetings::AudioChannel,
    meetings::LocalAccount, meetings::MeetingRecord, meetings::RemoteFolder, meetings::Session,
    meetings::TranscriptLine, reminders::ListDraft, reminders::ReminderDraft, worker::RemoteStatus,
    utils::Duration, utils::Timestamp, std::optional<meetings::Session>, std::optional<std::int16_t>,
    std::optional<std::string>, std::optional<std::uint32_t>, std::vector<meetings::RemoteFolder>,
    std::vector<meetings::RemoteTeam>, std::vector<float>, std::vector<std::string>, account::DeletionPreview,
    account::InvitationPreview, account::PendingInvitation, account::RemoteAccount,
    account::SignInCodePreview, account::SignedIn, account::TeamLink, account::TeamPeople,
    meetings::Resumption, reminders::ListRecord, reminders::ReminderRecord, worker::RetryOutcome,
    std::optional<meetings::EnhancedNote>, std::optional<meetings::LocalAccount>,
    std::optional<meetings::NotesCopy>, std::vector<account::DeviceSession>,
    std::vector<meetings::MeetingRecord>, std::vector<meetings::ResumptionMark>,
    std::vector<meetings::TeamCount>, std::vector<meetings::TranscriptLine>,
    std::vector<reminders::ListRecord>, std::vector<reminders::ListSuggestionRecord>,
    std::vector<reminders::MoveSuggestionRecord>, std::vector<reminders::ReminderRecord>,
    std::vector<reminders::SuggestionRecord>, meetings::MeetingStoreError, reminders::ReminderError,
    account::AccountError, worker::TranscriptError, worker::ResumeError>;

template <typename T>
void round_trip(const std::uint8_t* data, std::size_t size, codec::Side side) {
    std::optional<T> value;
    try {
        value = codec::read_whole<T>(data, size, side);
    } catch (const codec::DecodeError&) {
        return;
    }
    std::vector<std::uint8_t> written;
    try {
        written = codec::write_whole(*value, side);
    } catch (const codec::EncodeError&) {
        return;  // a value the encoding cannot carry back (an instant at its very edge)
    }
    try {
        (void)codec::read_whole<T>(written.data(), written.size(), side);
    } catch (const codec::DecodeError&) {
        std::abort();
    }
}

template <std::size_t... I>
void pick(std::size_t which, const std::uint8_t* data, std::size_t size, std::index_sequence<I...>) {
    ((which == I ? (round_trip<std::tuple_element_t<I, Types>>(data, size, codec::Side::Core),
                    round_trip<std::tuple_element_t<I, Types>>(data, size, codec::Side::App))
                 : void()),
     ...);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    constexpr std::size_t kCount = std::tuple_size_v<Types>;
    pick(data[0] % kCount, data + 1, size - 1, std::make_index_sequence<kCount>{});
    return 0;
}
