/* The interface's C header as a C11 translation unit sees it: its types, its tables and calls of the
 * library from C. */
#include "core_export/client_core_abi.h"

#include <stddef.h>
#include <string.h>

size_t abi_c_size_of_buffer(void) {
    return sizeof(CoreBuffer);
}
size_t abi_c_size_of_status(void) {
    return sizeof(CoreCallStatus);
}
size_t abi_c_size_of_foreign_bytes(void) {
    return sizeof(CoreForeignBytes);
}
size_t abi_c_size_of_remote_status_table(void) {
    return sizeof(CoreRemoteStatusListenerTable);
}
size_t abi_c_offset_of_error_buf(void) {
    return offsetof(CoreCallStatus, error_buf);
}
size_t abi_c_offset_of_line_slot(void) {
    return offsetof(CoreTranscriptListenerTable, line);
}

static void c_free(uint64_t handle) {
    (void)handle;
}
static uint64_t c_clone(uint64_t handle) {
    return handle;
}
static void c_line(uint64_t handle, CoreBuffer line, void* result, CoreCallStatus* status) {
    CoreCallStatus own = {0, {0, 0, NULL}};
    (void)handle;
    (void)result;
    (void)status;
    core_export_buffer_free(line, &own);
}

/* A table laid out by a C compiler. */
const CoreTranscriptListenerTable* abi_c_transcript_table(void) {
    static const CoreTranscriptListenerTable table = {c_free, c_clone, c_line};
    return &table;
}

/* 1 when the library answers from C: contract version 30, "0.6.1", a 36-byte identifier, buffers. */
int abi_c_calls_work(void) {
    CoreCallStatus status;
    CoreBuffer version, id, copy;
    const uint8_t bytes[3] = {1, 2, 3};
    CoreForeignBytes foreign;
    int ok = core_export_contract_version() == CORE_CONTRACT_VERSION && CORE_CONTRACT_VERSION == 31u;

    memset(&status, 0, sizeof status);
    version = core_export_core_version(&status);
    ok = ok && status.code == CORE_CALL_SUCCESS && version.len == 5 && memcmp(version.data, "0.6.1", 5) == 0;
    core_export_buffer_free(version, &status);

    id = core_export_new_id(&status);
    ok = ok && status.code == CORE_CALL_SUCCESS && id.len == 36;
    core_export_buffer_free(id, &status);

    foreign.len = 3;
    foreign.data = bytes;
    copy = core_export_buffer_from_bytes(foreign, &status);
    ok = ok && copy.capacity == 3 && copy.len == 3 && memcmp(copy.data, bytes, 3) == 0;
    core_export_buffer_free(copy, &status);
    return ok && status.code == CORE_CALL_SUCCESS;
}
