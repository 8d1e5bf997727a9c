// AccountApi's wrapper against substitute entry points: the clone each call passes, the bytes of its
// arguments, how it reads results and statuses, substitutes without a core object, and overrides reached
// through the protocol.
#include "AccountApi.hpp"
#include "core_substitute.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace client_core {
namespace {

using test::Bytes;
using test::script;

constexpr std::uint64_t kHandle = 0x2000;
const Session kSession{"s", "d"};
const DeviceInfo kDevice{"1", "2", "3", "4", "5", "6", ""};
const RemoteTeam kTeam{"t", "T", 0x010203, false, true};

template <typename T>
Bytes encoded(const T& v) {
    return core_export::codec::write_whole(v, core_export::codec::Side::App);
}
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A buffer result, or none once the scripted status is a failure.
CoreBuffer answered(CoreCallStatus* s) {
    script().answer(s);
    return script().code == 0 ? script().resultBuffer() : CoreBuffer{};
}

// The library's table with the entries these tests use recorded and answered from the script; numbers and
// booleans are recorded among the handles.
CoreEntryPoints accountEntries() {
    CoreEntryPoints e = test::countingEntries();
    e.account_api_clone = [](std::uint64_t h, CoreCallStatus*) {
        script().call("clone", h, {});
        return h;
    };
    e.account_api_free = [](std::uint64_t h, CoreCallStatus*) { script().call("free", h, {}); };
    e.account_api_me = [](std::uint64_t h, CoreBuffer session, CoreCallStatus* s) {
        script().call("me", h, {session});
        return answered(s);
    };
    e.account_api_create_team = [](std::uint64_t h, CoreBuffer session, CoreBuffer name, std::uint32_t color,
                                   CoreCallStatus* s) {
        script().call("create_team", h, {session, name});
        script().handles.push_back(color);
        return answered(s);
    };
    e.account_api_update_team = [](std::uint64_t h, CoreBuffer session, CoreBuffer team, CoreBuffer name,
                                   CoreBuffer color, CoreCallStatus* s) {
        script().call("update_team", h, {session, team, name, color});
        return answered(s);
    };
    e.account_api_update_folder = [](std::uint64_t h, CoreBuffer session, CoreBuffer folder, CoreBuffer name,
                                     CoreBuffer color, CoreCallStatus* s) {
        script().call("update_folder", h, {session, folder, name, color});
        return answered(s);
    };
    e.account_api_redeem_sign_in_code = [](std::uint64_t h, CoreBuffer code, CoreBuffer verifier,
                                           CoreBuffer device, CoreCallStatus* s) {
        script().call("redeem_sign_in_code", h, {code, verifier, device});
        return answered(s);
    };
    e.account_api_invite = [](std::uint64_t h, CoreBuffer session, CoreBuffer team, CoreBuffer emails,
                              CoreCallStatus* s) {
        script().call("invite", h, {session, team, emails});
        return answered(s);
    };
    e.account_api_set_role = [](std::uint64_t h, CoreBuffer session, CoreBuffer team, CoreBuffer person,
                                std::int8_t owner, CoreCallStatus* s) {
        script().call("set_role", h, {session, team, person});
        script().handles.push_back(static_cast<std::uint64_t>(owner));
        script().answer(s);
    };
    e.account_api_sign_in = [](std::uint64_t h, CoreBuffer request, CoreCallStatus* s) {
        script().call("sign_in", h, {request});
        return answered(s);
    };
    e.account_api_sign_out = [](std::uint64_t h, CoreBuffer session, CoreCallStatus* s) {
        script().call("sign_out", h, {session});
        script().answer(s);
    };
    return e;
}

class AccountApiTest : public test::Substituted {
  protected:
    void SetUp() override {
        Substituted::SetUp();
        setCoreEntryPoints(accountEntries());
    }
};

TEST_F(AccountApiTest, EachCallPassesAFreshCloneThenItsArgumentsInOrder) {
    struct Case {
        std::string entry;
        std::function<void(AccountApi&)> run;
        Bytes result;
        std::vector<Bytes> args;
        std::vector<std::uint64_t> numbers;  // after the handle of the clone and of the call
    };
    const SignedIn signedIn{"new", RemoteAccount{{"p", "n", "e", 1}, {kTeam}, {}, {}}, true};
    const SignInRequest request{Provider::Dev, "tok", "nonce", std::nullopt, kDevice};
    const std::vector<Case> cases = {
        {"update_team",
         [](AccountApi& a) { EXPECT_EQ(a.updateTeam(kSession, "t1", std::nullopt, std::nullopt), kTeam); },
         encoded(kTeam),
         {encoded(kSession), test::bytes("t1"), {0}, {0}},
         {}},
        {"update_folder",
         [](AccountApi& a) {
             EXPECT_EQ(a.updateFolder(kSession, "f1", "Q", 0xFF), (RemoteFolder{"f1", "t", "Q", 0xFF}));
         },
         encoded(RemoteFolder{"f1", "t", "Q", 0xFF}),
         {encoded(kSession), test::bytes("f1"), {1, 0, 0, 0, 1, 'Q'}, {1, 0, 0, 0, 0xFF}},
         {}},
        {"redeem_sign_in_code",
         [&](AccountApi& a) { EXPECT_EQ(a.redeemSignInCode("123", std::nullopt, kDevice), signedIn); },
         encoded(signedIn),
         {test::bytes("123"), {0}, encoded(kDevice)},
         {}},
        {"redeem_sign_in_code",
         [&](AccountApi& a) { EXPECT_EQ(a.redeemSignInCode("123", "v", kDevice), signedIn); },
         encoded(signedIn),
         {test::bytes("123"), {1, 0, 0, 0, 1, 'v'}, encoded(kDevice)},
         {}},
        {"invite",
         [](AccountApi& a) { EXPECT_TRUE(a.invite(kSession, "t", {}).empty()); },
         {0, 0, 0, 0},
         {encoded(kSession), test::bytes("t"), {0, 0, 0, 0}},
         {}},
        {"create_team",
         [](AccountApi& a) { EXPECT_EQ(a.createTeam(kSession, " Équipe A ", 0xFF8800), kTeam); },
         encoded(kTeam),
         {encoded(kSession), test::bytes(" Équipe A ")},
         {0xFF8800}},
        {"set_role",
         [](AccountApi& a) { a.setRole(kSession, "t", "P-1", true); },
         {},
         {encoded(kSession), test::bytes("t"), test::bytes("P-1")},
         {1}},
        {"set_role",
         [](AccountApi& a) { a.setRole(kSession, "t", "P-1", false); },
         {},
         {encoded(kSession), test::bytes("t"), test::bytes("P-1")},
         {0}},
        {"sign_in",
         [&](AccountApi& a) { EXPECT_EQ(a.signIn(request), signedIn); },
         encoded(signedIn),
         {cat({{0, 0, 0, 3},
               encoded(std::string("tok")),
               encoded(std::string("nonce")),
               {0},
               encoded(kDevice)})},
         {}},
    };
    AccountApi api(kHandle);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        script().reset();
        script().result = c.result;
        c.run(api);
        EXPECT_EQ(script().calls, (std::vector<std::string>{"clone", c.entry}));
        EXPECT_EQ(script().args, c.args);
        std::vector<std::uint64_t> handles{kHandle, kHandle};
        handles.insert(handles.end(), c.numbers.begin(), c.numbers.end());
        EXPECT_EQ(script().handles, handles);
    }
}

TEST_F(AccountApiTest, TheInstanceFreesItsOwnReferenceAndASubstituteNone) {
    { AccountApi api(kHandle); }
    EXPECT_EQ(script().calls, std::vector<std::string>{"free"});
    EXPECT_EQ(script().handles, std::vector<std::uint64_t>{kHandle});
    script().reset();
    { AccountApi none{AccountApi::NoHandle{}}; }
    EXPECT_TRUE(script().calls.empty());
}

TEST_F(AccountApiTest, DeclaredErrorsAreThrownAsAccountErrorAndOtherFailuresAsTheInterfaceError) {
    AccountApi api(kHandle);
    auto failure_of = [&](std::int8_t code, Bytes error) -> std::function<void()> {
        script().reset();
        script().code = code;
        script().error = std::move(error);
        return [&] { (void)api.me(kSession); };
    };
    // Code 1: the error as the core wrote it; its buffer is freed.
    const std::vector<std::pair<Bytes, AccountError>> declared = {
        {{0, 0, 0, 1}, AccountError::unreachable()},
        {{0, 0, 0, 2, 0, 0, 0, 2}, AccountError::unauthorized(EndReason::Revoked)},
        {{0, 0, 0, 4, 0x01, 0x94}, AccountError::rejected(404)},
        {{0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0x1E}, AccountError::limited(30)},
    };
    for (const auto& [bytes, error] : declared) {
        auto run = failure_of(1, bytes);
        try {
            run();
            ADD_FAILURE() << "no error";
        } catch (const AccountError& e) {
            EXPECT_EQ(e, error);
        }
        EXPECT_EQ(script().frees, 1);
    }
    struct Other {
        std::int8_t code;
        Bytes error;
        CoreInterfaceError expected;
    };
    const std::vector<Other> others = {
        // An error buffer that is no AccountError (no EndReason 4; a status cut short).
        {1, {0, 0, 0, 2, 0, 0, 0, 4}, CoreInterfaceError::of(CoreInterfaceError::Kind::unexpectedEnumCase)},
        {1, {0, 0, 0, 4, 0x01}, CoreInterfaceError::of(CoreInterfaceError::Kind::bufferOverflow)},
        {2, test::bytes("boom"), CoreInterfaceError::corePanic("boom")},
        {2, {}, CoreInterfaceError::corePanic(std::string(kDefaultPanicText))},
        {7, {}, CoreInterfaceError::of(CoreInterfaceError::Kind::unexpectedCoreCallStatusCode)},
    };
    for (const auto& o : others) {
        SCOPED_TRACE(o.expected.description());
        auto run = failure_of(o.code, o.error);
        script().empty_error = o.error.empty();
        try {
            run();
            ADD_FAILURE() << "no error";
        } catch (const CoreInterfaceError& e) {
            EXPECT_EQ(e, o.expected);
        }
        if (!o.error.empty()) {
            EXPECT_EQ(script().frees, 1);
        }
    }
    // The object stays usable after a panic.
    script().reset();
    const RemoteAccount account{{"p", "n", "e", 1}, {}, {}, {}};
    script().result = encoded(account);
    EXPECT_EQ(api.me(kSession), account);
}

TEST_F(AccountApiTest, AResultThatCannotBeReadIsAnInterfaceErrorAndItsBufferIsFreed) {
    AccountApi api(kHandle);
    script().result = cat({encoded(RemoteAccount{}), {0}});
    try {
        (void)api.me(kSession);
        ADD_FAILURE() << "no error";
    } catch (const CoreInterfaceError& e) {
        EXPECT_EQ(e.kind(), CoreInterfaceError::Kind::incompleteData);
    }
    EXPECT_EQ(script().frees, 1);
}

// Construction, clone and release declare no error: their failures stop the process with the failure's text.
TEST_F(AccountApiTest, AFailedConstructionCloneOrFreeStopsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CoreEntryPoints e = accountEntries();
    e.account_api_new = [](CoreBuffer url, CoreCallStatus* s) -> std::uint64_t {
        (void)test::consume(url);
        s->code = 2;
        s->error_buf = test::coreBuffer(test::bytes("no agent"));
        return 0;
    };
    e.account_api_clone = [](std::uint64_t, CoreCallStatus* s) -> std::uint64_t {
        s->code = 2;
        s->error_buf = test::coreBuffer(test::bytes("count overflow"));
        return 0;
    };
    e.account_api_free = [](std::uint64_t, CoreCallStatus* s) {
        s->code = 1;
        s->error_buf = test::coreBuffer({0, 0, 0, 1});
    };
    setCoreEntryPoints(e);
    EXPECT_DEATH(AccountApi("http://127.0.0.1:1"), "Fatal error: no agent");
    EXPECT_DEATH((void)AccountApi(kHandle).me(kSession), "Fatal error: count overflow");
    EXPECT_DEATH({ AccountApi api(kHandle); }, "Fatal error: CALL_ERROR but no errorClass specified");
}

// A substitute made without a core object overrides what it needs; the protocol reaches the override.
class SignedOutAccounts : public AccountApi {
  public:
    SignedOutAccounts() : AccountApi(NoHandle{}) {}
    RemoteAccount me(const Session&) override { throw AccountError::unauthorized(EndReason::Ended); }
};

TEST_F(AccountApiTest, AnOverrideAnswersCallsMadeThroughTheProtocol) {
    auto substitute = std::make_shared<SignedOutAccounts>();
    std::shared_ptr<AccountApiProtocol> protocol = substitute;
    EXPECT_THROW((void)protocol->me(kSession), AccountError);
    EXPECT_TRUE(script().calls.empty());
}

TEST_F(AccountApiTest, TheConverterCarriesAHandleAsEightBigEndianBytes) {
    core_export::codec::Writer w(core_export::codec::Side::App);
    w.u64(0x0102030405060708ull);
    core_export::codec::Reader r(w.bytes().data(), w.bytes().size(), core_export::codec::Side::App);
    EXPECT_EQ(w.bytes(), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
    {
        const auto lifted = AccountApiConverter::read(r);
        EXPECT_EQ(lifted->handle(), 0x0102030405060708ull);
        core_export::codec::Writer out(core_export::codec::Side::App);
        AccountApiConverter::write(*lifted, out);
        EXPECT_EQ(out.bytes(), w.bytes());
    }
    EXPECT_EQ(script().calls, (std::vector<std::string>{"clone", "free"}));
}

}  // namespace
}  // namespace client_core
