// Substitute entry points for the application-side tests: buffers made and read through the real library,
// calls recorded, answers scripted per test. The substitutes are plain functions over one recorder.
#pragma once

#include "CoreInterface.hpp"
#include "support/abi_bytes.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace client_core::test {

using abi_bytes::Bytes;

inline Bytes bytes(std::string_view s) {
    return abi_bytes::raw(s);
}

// A buffer of the real library holding the bytes.
inline CoreBuffer coreBuffer(const Bytes& b) {
    return abi_bytes::buffer(b);
}

// The bytes of a buffer handed to a substitute, which releases it as the core would.
inline Bytes consume(CoreBuffer b) {
    return abi_bytes::take(b);
}

struct Script {
    std::mutex mutex;
    std::vector<std::string> calls;  // entry names in order
    std::vector<Bytes> args;         // every buffer argument, in order
    std::vector<std::uint64_t> handles;
    std::int8_t code = 0;  // the status the next call leaves
    Bytes error;           // its error_buf (made when code is not 0)
    bool empty_error = false;
    Bytes result;  // a buffer result
    std::int8_t byte_result = 0;
    std::atomic<int> frees{0};  // buffer_free calls through the table

    void reset() {
        std::lock_guard lock(mutex);
        calls.clear();
        args.clear();
        handles.clear();
        code = 0;
        error.clear();
        empty_error = false;
        result.clear();
        byte_result = 0;
        frees = 0;
    }
    void call(const char* name, std::uint64_t handle, std::initializer_list<CoreBuffer> buffers) {
        std::lock_guard lock(mutex);
        calls.push_back(name);
        handles.push_back(handle);
        for (const CoreBuffer& b : buffers) args.push_back(consume(b));
    }
    void answer(CoreCallStatus* status) {
        std::lock_guard lock(mutex);
        if (code == 0) return;
        status->code = code;
        if (!empty_error)
            status->error_buf = coreBuffer(error);
        else
            status->error_buf = coreBuffer({});
    }
    CoreBuffer resultBuffer() {
        std::lock_guard lock(mutex);
        return coreBuffer(result);
    }
};

inline Script& script() {
    static Script s;
    return s;
}

// The library's table with buffer_free counted.
inline CoreEntryPoints countingEntries() {
    CoreEntryPoints e;
    e.buffer_free = [](CoreBuffer b, CoreCallStatus* s) {
        ++script().frees;
        core_export_buffer_free(b, s);
    };
    return e;
}

// Installs a table for one test and puts the library's back afterwards.
class Substituted : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureClientCoreInitialized();
        script().reset();
    }
    void TearDown() override { setCoreEntryPoints(CoreEntryPoints{}); }
};

}  // namespace client_core::test
