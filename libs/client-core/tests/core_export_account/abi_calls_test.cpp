// AccountApi through its exported entry points against the local Core API fake: every operation reaches the
// account operation with its values unchanged and gives back its result's bytes, errors cross with code 1,
// arguments that fail to decode stop the call before anything is sent, and the handle's references.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "account/account_api.hpp"
#include "bytes.hpp"
#include "core_export/client_core_abi.h"
#include "core_export/records_account.hpp"
#include "support/core_api_fake.hpp"

namespace client_core::core_export_account_tests {
namespace {

using account::AccountError;
using account::DeviceInfo;
using account::Provider;
using account::SignInRequest;
using meetings::Session;
using sync::api::EndReason;
using testing::CoreApiFake;
using testing::Received;
using testing::Reply;
using Bytes = std::vector<std::uint8_t>;

const std::string kPerson = R"({"id":"p1","name":"Ana","email":"ana@example.com","color":"5f6372"})";
const std::string kTeam = R"({"id":"t1","name":"Design","color":"5F6372","kind":"personal","role":"owner"})";
const std::string kAccount = R"({"person":)" + kPerson + R"(,"teams":[)" + kTeam + "]}";
const std::string kSignedIn =
    R"({"created":true,"teams":[)" + kTeam + R"(],"person":)" + kPerson + R"(,"session_id":"sess-new"})";
const std::string kFolder = R"({"id":"f1","team_id":"t1","name":"Q3","color":"00ff00"})";
const std::string kLink = R"({"enabled":false,"url":"https://join.example/new"})";
const std::string kInvitation = R"({"id":"i1","email":"bo@example.com","expires_at_ms":99})";

const Session kSession{"sess-1", "dev-1"};
const DeviceInfo kDevice{"dev-1", "Ana's Mac", "Mac14,2", "14.5", "0.6.1", "pt_BR", ""};

template <typename T>
Bytes result_bytes(const account::Outcome<T>& outcome) {
    EXPECT_TRUE(outcome.ok());
    if constexpr (std::is_void_v<T>) {
        return {};
    } else {
        return outcome.ok() ? encode(outcome.value()) : Bytes{};
    }
}

class AccountAbi : public ::testing::Test {
  protected:
    AccountAbi() {
        Ended made = call(
            [&](CoreCallStatus* s) { handle_ = core_export_account_api_new(text_arg(fake.base_url()), s); });
        EXPECT_EQ(made.code, 0) << made.message();
    }
    ~AccountAbi() override {
        CoreCallStatus status{};
        core_export_account_api_free(handle_, &status);
        EXPECT_EQ(status.code, 0);
    }

    // A new reference for one call.
    std::uint64_t self() const {
        CoreCallStatus status{};
        const std::uint64_t h = core_export_account_api_clone(handle_, &status);
        EXPECT_EQ(status.code, 0);
        EXPECT_EQ(h, handle_);
        return h;
    }

    CoreApiFake fake;
    account::AccountApi direct{fake.base_url()};
    std::uint64_t handle_ = 0;
};

struct OpCase {
    std::string op;
    std::string answer;  // a good answer: JSON with 200, or nothing with 204
    std::function<Ended(std::uint64_t self)> abi;
    std::function<Bytes(const account::AccountApi&)> direct;
};

std::vector<OpCase> op_cases() {
    using A = account::AccountApi;
    const SignInRequest request{Provider::Google, "id-tok", "n0nce", std::string("Ana"), kDevice};
    return {
        {"accept_invitation", kTeam,
         [](std::uint64_t h) {
             return call([&](CoreCallStatus* s) {
                 return core_export_account_api_accept_invitation(h, value_arg(kSession), text_arg("tok/1"),
                                                                  s);
             });
         },
         [](const A& a) { return result_bytes(a.accept_invitation(kSession, "tok/1")); }},
        {"accept_invitation_by_id", kTeam,
         [](std::uint64_t h) {
             return call([&](CoreCallStatus* s) {
                 return core_export_account_api_accept_invitation_by_id(h, value_arg(kSession),
                                                                        text_arg("i1"), s);
             });
         },
         [](const A& a) { return result_bytes(a.accept_invitation_by_id(kSession, "i1")); }},
        {"cancel_invitation", "",
         [](std::uint64_t h) {
             return call([&](CoreCallStatus* s) {
                 core_export_account_api_cancel_invitation(h, value_arg(kSession), text_arg("t1"),
                                                           text_arg("i1"), s);
             });
         },
         [](const A& a) { return result_bytes(a.cancel_invitation(kSession, "t1", "i1")); }},
        {"create_folder", kFolder,
         [](std::uint64_t h) {
             return call([&](CoreCallStatus* s) {
                 return core_export_account_api_create_folder(h, value_arg(kSession), text_arg("t1"),
                                                              text_arg("Q3"), 0xFF, s);
             });
         },
         [](const A& a) { return result_bytes(a.create_folder(kSession, "t1", "Q3", 0xFF)); }},
        {"create_team", kTeam,
         [](std::uint64_t h) {
             return call([&](CoreCallStatus* s) {
                 return core_export_account_api_create_team(h, value_arg(kSession), text_arg(" Design "),
                                                            0x5F6372, s);
             });
         },
         [](const A& a) { return result_bytes(a.create_team(kSession, " Design ", 0x5F6372)); }},
        {"decline_invitation", "",
         [](std::uint64_t h) {
             return call([&](CoreCallStatus* s) {
                 core_export_account_api_decline_invitation(h, value_arg(kSession), text_arg("i1"), s);
             });
         },
         [](const A& a) { return result_bytes(a.decline_invitation(kSession, "i1")); }},
        {"delete_account", "",
         [](std::uint64_t h) {
             return call([&](CoreCallStatus* s) {
                 core_export_account_api_delete_account(h, value_arg(kSession), s);
             });
         },
         [](const A& a) { return result_bytes(a.delete_account(kSession)); }},
        {"delete_folder", "",
         [](std::uint64_t h) {
             return call([&](CoreCallStatus* s) {
                 core_export_account_api_delete_folder(h, value_arg(kSession), text_arg("f1"), s);
             });
         },
         [](const A& a) { return result_bytes(a.delete_folder(kSession, "f1")); }},
        {"delete_team", "",
         [](std::uint64_t h) {
             return call([&](CoreCallStatus* s) {
                 core_export_account_api_delete_team(h, value_arg(kSession), text_arg("t1"), s);
             });
         },
         [](const A& a) { return result_bytes(a.delete_team(kSession, "t1")); }},
        {"deletion_preview",
         R"({"personal_notes":2,"deleted_teams":[{"team_id":"t2","name":"Old","notes":3}],"kept_teams":[],)"
         R"("blocking_teams":["Ops"]})",
         [](std::uint64_t h) {
             return call([&](CoreCallStatus* s) {
                 return core_export_account_api_deletion_preview(h, value_arg(kSession), s);
             });
         },
         [](const A& a) { return result_bytes(a.deletion_preview(kSession)); }},
        {"invite", "[" + kInvitation + "]",
         [](std::uint64_t h) {
             return call([&](CoreCallStatus* s) {
                 return core_export_account_api_invite(
                     h, value_arg(kSession), text_arg("t1"),
                     value_arg(std::vector<std::string>{"bo@example.com", "Cy@Example.com "}), s);
             });
         },
         [](const A& a) {
             return result_bytes(a.invite(kSession, "t1", {"bo@example.com", "Cy@Example.com "}));
         }},
        {"invite with no addresses", "[]",
         [](std::uint64_t h) {
             return call([&](CoreCallStatus* s) {
                 return core_export_account_api_invite(h, value_arg(kSession), text_arg("t1"),
                                                       buffer(hex("00000000")), s);
             });
         },
         [](const A& a) { return result_bytes(a.invite(kSession, "t1", {})); }},
        {"leave_team", "",
         [](std::uint64_t h) {
             return call([&](CoreCallStatus* s) {
                 core_export_account_api_leave_team(h, value_arg(kSession), text_arg("t1"), s);
             });
         },
         [](const A& a) { return result_bytes(a.leave_team(kSession, "t1")); }},
        {"me", kAccount,
         [](std::uint64_t h) {
             return call(
                 [&](CoreCallStatus* s) { return core_export_account_api_me(h, value_arg(kSession), s); });
         },
         [](const A& a) { return result_bytes(a.me(kSession)); }},
        {"preview_invitation",
         R"({"team":{"id":"t1","name":"Design","color":"5f6372"},"inviter_name":"Ana"})",
         [](std::uint64_t h) {
             return call([&](CoreCallStatus* s) {
                 return core_export_account_api_preview_invitation(h, text_arg("tok"), s);
             });
         },
         [](const A& a) { return result_bytes(a.preview_invitation("tok")); }},
        {"preview_sign_in_code", R"({"person":{"name":"Ana","email":"ana@example.com"}})",
         [](std::uint64_t h) {
             return call([&](CoreCallStatus* s) {
                 return core_export_account_api_preview_sign_in_code(h, text_arg("123456"), s);
             });
         },
         [](const A& a) { return result_bytes(a.preview_sign_in_code("123456")); }},
        {"redeem_sign_in_code", kSignedIn,
         [](std::uint64_t h) {
             return call([&](CoreCallStatus* s) {
                 return core_export_account_api_redeem_sign_in_code(h, text_arg("123456"), buffer(hex("00")),
                                                                    value_arg(kDevice), s);
             });
         },
         [](const A& a) { return result_bytes(a.redeem_sign_in_code("123456", std::nullopt, kDevice)); }},
        {"redeem_sign_in_code with a verifier", kSignedIn,
         [](std::uint64_t h) {
             return call([&](CoreCallStatus* s) {
                 return core_export_account_api_redeem_sign_in_code(
                     h, text_arg("123456"), value_arg(std::optional<std::string>("v-1")), value_arg(kDevice),
                     s);
             });
         },
         [](const A& a) { return result_bytes(a.redeem_sign_in_code("123456", "v-1", kDevice)); }},
        {"remove_member", "",
         [](std::uint64_t h) {
             return call([&](CoreCallStatus* s) {
                 core_export_account_api_remove_member(h, value_arg(kSession), text_arg("t1"), text_arg("p2"),
                                                       s);
             });
         },
         [](const A& a) { return result_bytes(a.remove_member(kSession, "t1", "p2")); }},
        {"rename", "",
         [](std::uint64_t h) {
             return call([&](CoreCallStatus* s) {
                 core_export_account_api_rename(h, value_arg(kSession), text_arg("Ana Lúcia"), s);
             });
         },
         [](const A& a) { return result_bytes(a.rename(kSession, "Ana Lúcia")); }},
        {"resend_invitation", kInvitation,
         [](std::uint64_t h) {
             return call([&](CoreCallStatus* s) {
                 return core_export_account_api_resend_invitation(h, value_arg(kSession), text_arg("t1"),
                                                                  text_arg("i1"), s);
             });
         },
         [](const A& a) { return result_bytes(a.resend_invitation(kSession, "t1", "i1")); }},
        {"revoke_session", "",
         [](std::uint64_t h) {
             return call([&](CoreCallStatus* s) {
                 core_export_account_api_revoke_session(h, value_arg(kSession), text_arg("s1"), s);
             });
         },
         [](const A& a) { return result_bytes(a.revoke_session(kSession, "s1")); }},
        {"rotate_team_link", kLink,
         [](std::uint64_t h) {
             return call([&](CoreCallStatus* s) {
                 return core_export_account_api_rotate_team_link(h, value_arg(kSession), text_arg("t1"), s);
             });
         },
         [](const A& a) { return result_bytes(a.rotate_team_link(kSession, "t1")); }},
        {"sessions",
         R"([{"session_id":"s1","device_name":"Mac","device_model":"M1","last_seen_at_ms":5,"current":true}])",
         [](std::uint64_t h) {
             return call([&](CoreCallStatus* s) {
                 return core_export_account_api_sessions(h, value_arg(kSession), s);
             });
         },
         [](const A& a) { return result_bytes(a.sessions(kSession)); }},
        {"set_role", "",
         [](std::uint64_t h) {
             return call([&](CoreCallStatus* s) {
                 core_export_account_api_set_role(h, value_arg(kSession), text_arg("t1"), text_arg("p2"), 1,
                                                  s);
             });
         },
         [](const A& a) { return result_bytes(a.set_role(kSession, "t1", "p2", true)); }},
        {"set_team_link", kLink,
         [](std::uint64_t h) {
             return call([&](CoreCallStatus* s) {
                 return core_export_account_api_set_team_link(h, value_arg(kSession), text_arg("t1"), 0, s);
             });
         },
         [](const A& a) { return result_bytes(a.set_team_link(kSession, "t1", false)); }},
        {"sign_in", kSignedIn,
         [request](std::uint64_t h) {
             return call([&](CoreCallStatus* s) {
                 return core_export_account_api_sign_in(h, value_arg(request), s);
             });
         },
         [request](const A& a) { return result_bytes(a.sign_in(request)); }},
        {"sign_out", "",
         [](std::uint64_t h) {
             return call(
                 [&](CoreCallStatus* s) { core_export_account_api_sign_out(h, value_arg(kSession), s); });
         },
         [](const A& a) { return result_bytes(a.sign_out(kSession)); }},
        {"team_people", R"({"members":[],"link":{"enabled":true,"url":"https://j"}})",
         [](std::uint64_t h) {
             return call([&](CoreCallStatus* s) {
                 return core_export_account_api_team_people(h, value_arg(kSession), text_arg("t1"), s);
             });
         },
         [](const A& a) { return result_bytes(a.team_people(kSession, "t1")); }},
        {"update_device", "",
         [](std::uint64_t h) {
             return call([&](CoreCallStatus* s) {
                 core_export_account_api_update_device(h, value_arg(kSession), value_arg(kDevice), s);
             });
         },
         [](const A& a) { return result_bytes(a.update_device(kSession, kDevice)); }},
        {"update_folder", kFolder,
         [](std::uint64_t h) {
             return call([&](CoreCallStatus* s) {
                 return core_export_account_api_update_folder(
                     h, value_arg(kSession), text_arg("f1"), value_arg(std::optional<std::string>("Q4")),
                     value_arg(std::optional<std::uint32_t>(0x00FF00)), s);
             });
         },
         [](const A& a) { return result_bytes(a.update_folder(kSession, "f1", "Q4", 0x00FF00)); }},
        {"update_team with neither name nor colour", kTeam,
         [](std::uint64_t h) {
             return call([&](CoreCallStatus* s) {
                 return core_export_account_api_update_team(h, value_arg(kSession), text_arg("t1"),
                                                            buffer(hex("00")), buffer(hex("00")), s);
             });
         },
         [](const A& a) { return result_bytes(a.update_team(kSession, "t1", std::nullopt, std::nullopt)); }},
    };
}

void expect_same_request(const Received& via_abi, const Received& direct) {
    EXPECT_EQ(via_abi.method, direct.method);
    EXPECT_EQ(via_abi.target, direct.target);
    EXPECT_EQ(via_abi.body, direct.body);
    for (const char* header : {"Authorization", "X-Device-Id", "Content-Type", "Content-Length"})
        EXPECT_EQ(via_abi.header(header), direct.header(header)) << header;
}

// Each entry point sends exactly the request of the account operation called directly with the same values,
// and returns the encoding of the same result.
TEST_F(AccountAbi, EveryOperationReachesTheAccountOperationWithItsValuesUnchanged) {
    for (const OpCase& c : op_cases()) {
        SCOPED_TRACE(c.op);
        fake.otherwise([&c](const Received&) { return Reply::json(c.answer.empty() ? 204 : 200, c.answer); });
        fake.clear();
        const Bytes expected = c.direct(direct);
        const auto direct_requests = fake.received();
        fake.clear();
        const Ended ended = c.abi(self());
        const auto abi_requests = fake.received();
        EXPECT_EQ(ended.code, 0) << ended.message();
        EXPECT_EQ(ended.result, expected);
        ASSERT_EQ(direct_requests.size(), 1u);
        ASSERT_EQ(abi_requests.size(), 1u);
        expect_same_request(abi_requests[0], direct_requests[0]);
    }
}

TEST_F(AccountAbi, TheOperationsErrorsCrossWithCodeOneInTheirEncoding) {
    struct Case {
        Reply reply;
        std::string hex;
    };
    Reply limited = Reply::empty(429);
    limited.headers.emplace_back("Retry-After", "30");
    const std::vector<Case> cases = {
        {Reply::json(401, R"({"reason":"revoked"})"), "00000002 00000002"},
        {Reply::json(401, R"({"reason":"account_deleted"})"), "00000002 00000003"},
        {Reply::empty(401), "00000002 00000001"},
        {Reply::empty(404), "00000004 0194"},
        {limited, "00000005 000000000000001E"},
        {Reply::empty(503), "00000001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        fake.otherwise([&c](const Received&) { return c.reply; });
        const Ended me = call(
            [&](CoreCallStatus* s) { return core_export_account_api_me(self(), value_arg(kSession), s); });
        EXPECT_EQ(me.code, 1);
        EXPECT_EQ(me.error, hex(c.hex));
        EXPECT_TRUE(me.result.empty());
        const Ended out = call(
            [&](CoreCallStatus* s) { core_export_account_api_sign_out(self(), value_arg(kSession), s); });
        EXPECT_EQ(out.code, 1);
        EXPECT_EQ(out.error, hex(c.hex));
    }
    // A provider's sign-in that the server does not offer.
    fake.otherwise([](const Received&) { return Reply::empty(404); });
    const SignInRequest request{Provider::Apple, "t", "n", std::nullopt, kDevice};
    const Ended in = call(
        [&](CoreCallStatus* s) { return core_export_account_api_sign_in(self(), value_arg(request), s); });
    EXPECT_EQ(in.code, 1);
    EXPECT_EQ(in.error, hex("00000003"));
}

TEST(AccountAbiServer, AServerThatDoesNotAnswerIsUnreachable) {
    std::string base_url;
    {
        CoreApiFake gone;
        base_url = gone.base_url();
    }
    std::uint64_t handle = 0;
    ASSERT_EQ(
        call([&](CoreCallStatus* s) { handle = core_export_account_api_new(text_arg(base_url), s); }).code,
        0);
    const Ended me =
        call([&](CoreCallStatus* s) { return core_export_account_api_me(handle, value_arg(kSession), s); });
    EXPECT_EQ(me.code, 1);
    EXPECT_EQ(me.error, hex("00000001"));
}

TEST_F(AccountAbi, ArgumentsThatFailToDecodeStopTheCallBeforeAnythingIsSent) {
    struct Case {
        std::string message;
        std::function<Ended(std::uint64_t)> run;
    };
    Bytes long_session = encode(kSession);
    long_session.push_back(0);
    SignInRequest request{Provider::Apple, "t", "n", std::nullopt, kDevice};
    Bytes provider_0 = encode(request), provider_4 = encode(request);
    provider_0[3] = 0;
    provider_4[3] = 4;
    const std::vector<Case> cases = {
        {"Failed to convert arg 'session':\njunk data left in buffer after lifting (count: 1)",
         [&](std::uint64_t h) {
             return call(
                 [&](CoreCallStatus* s) { return core_export_account_api_me(h, buffer(long_session), s); });
         }},
        {"Failed to convert arg 'session':\nnot enough bytes remaining in buffer (3 < 4)",
         [&](std::uint64_t h) {
             return call([&](CoreCallStatus* s) {
                 core_export_account_api_rename(h, buffer(hex("000000")), text_arg("x"), s);
             });
         }},
        {"Failed to convert arg 'owner':\nunexpected byte for Boolean",
         [&](std::uint64_t h) {
             return call([&](CoreCallStatus* s) {
                 core_export_account_api_set_role(h, value_arg(kSession), text_arg("t1"), text_arg("p2"), 2,
                                                  s);
             });
         }},
        {"Failed to convert arg 'enabled':\nunexpected byte for Boolean",
         [&](std::uint64_t h) {
             return call([&](CoreCallStatus* s) {
                 return core_export_account_api_set_team_link(h, value_arg(kSession), text_arg("t1"), -1, s);
             });
         }},
        {"Failed to convert arg 'request':\nInvalid Provider enum value: 0",
         [&](std::uint64_t h) {
             return call([&](CoreCallStatus* s) {
                 return core_export_account_api_sign_in(h, buffer(provider_0), s);
             });
         }},
        {"Failed to convert arg 'request':\nInvalid Provider enum value: 4",
         [&](std::uint64_t h) {
             return call([&](CoreCallStatus* s) {
                 return core_export_account_api_sign_in(h, buffer(provider_4), s);
             });
         }},
        {"Failed to convert arg 'name':\nunexpected tag byte for Option",
         [&](std::uint64_t h) {
             return call([&](CoreCallStatus* s) {
                 return core_export_account_api_update_team(h, value_arg(kSession), text_arg("t1"),
                                                            buffer(hex("02")), buffer(hex("00")), s);
             });
         }},
        {"Failed to convert arg 'color':\nnot enough bytes remaining in buffer (2 < 4)",
         [&](std::uint64_t h) {
             return call([&](CoreCallStatus* s) {
                 return core_export_account_api_update_folder(h, value_arg(kSession), text_arg("f1"),
                                                              buffer(hex("00")), buffer(hex("01 0000")), s);
             });
         }},
        {"Failed to convert arg 'emails':\nout of range integral type conversion attempted",
         [&](std::uint64_t h) {
             return call([&](CoreCallStatus* s) {
                 return core_export_account_api_invite(h, value_arg(kSession), text_arg("t1"),
                                                       buffer(hex("FFFFFFFF")), s);
             });
         }},
        {"Failed to convert arg 'verifier':\nunexpected tag byte for Option",
         [&](std::uint64_t h) {
             return call([&](CoreCallStatus* s) {
                 return core_export_account_api_redeem_sign_in_code(h, text_arg("1"), buffer(hex("05")),
                                                                    value_arg(kDevice), s);
             });
         }},
        {"Failed to convert arg 'device':\njunk data left in buffer after lifting (count: 2)",
         [&](std::uint64_t h) {
             Bytes device = encode(kDevice);
             device.insert(device.end(), {1, 2});
             return call([&](CoreCallStatus* s) {
                 core_export_account_api_update_device(h, value_arg(kSession), buffer(device), s);
             });
         }},
        // A name must be UTF-8, inside a record and as a text argument alike.
        {"Failed to convert arg 'request':\ninvalid utf-8 sequence of 1 bytes from index 0",
         [&](std::uint64_t h) {
             SignInRequest bad = request;
             bad.name = std::string("\xFF");
             return call(
                 [&](CoreCallStatus* s) { return core_export_account_api_sign_in(h, value_arg(bad), s); });
         }},
        {"Failed to convert arg 'name':\ninvalid utf-8 sequence of 1 bytes from index 0",
         [&](std::uint64_t h) {
             return call([&](CoreCallStatus* s) {
                 core_export_account_api_rename(h, value_arg(kSession), buffer(hex("FF FE")), s);
             });
         }},
    };
    fake.otherwise([](const Received&) { return Reply::empty(204); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const Ended ended = c.run(self());
        EXPECT_EQ(ended.code, 2);
        EXPECT_EQ(ended.message(), c.message);
        EXPECT_TRUE(ended.result.empty());
    }
    EXPECT_TRUE(fake.received().empty());
    // The object is still there for the next call.
    const Ended renamed = call([&](CoreCallStatus* s) {
        core_export_account_api_rename(self(), value_arg(kSession), text_arg("Ana Lúcia"), s);
    });
    EXPECT_EQ(renamed.code, 0) << renamed.message();
    EXPECT_EQ(fake.received().size(), 1u);
}

TEST(AccountAbiObject, AnyBaseUrlMakesAnObjectAndClonesAreTheSameHandle) {
    for (const char* url : {"", "not a url", "http://127.0.0.1:1/"}) {
        SCOPED_TRACE(url);
        std::uint64_t handle = 0;
        const Ended made =
            call([&](CoreCallStatus* s) { handle = core_export_account_api_new(text_arg(url), s); });
        ASSERT_EQ(made.code, 0) << made.message();
        EXPECT_NE(handle, 0u);
        EXPECT_EQ(handle % 2, 0u);
        CoreCallStatus status{};
        EXPECT_EQ(core_export_account_api_clone(handle, &status), handle);
        core_export_account_api_free(handle, &status);
        core_export_account_api_free(handle, &status);
        EXPECT_EQ(status.code, 0);
    }
}

}  // namespace
}  // namespace client_core::core_export_account_tests
