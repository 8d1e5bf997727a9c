/* The C interface of libclient_core: handles, core-allocated buffers, call statuses, listener tables and
 * every exported entry point, declared from the operation table (operations.def). C11 and C++. */
#ifndef CLIENT_CORE_ABI_H
#define CLIENT_CORE_ABI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Bytes allocated and released only by the core. data is null only when capacity and len are both 0. */
typedef struct CoreBuffer {
    uint64_t capacity;
    uint64_t len;
    uint8_t* data;
} CoreBuffer;

/* Bytes the caller lends for one call; the core copies them. */
typedef struct CoreForeignBytes {
    int32_t len;
    const uint8_t* data;
} CoreForeignBytes;

/* code: 0 success, 1 declared error (error_buf holds it encoded), 2 unexpected failure (error_buf holds
 * its UTF-8 text), 3 cancelled (never written). The caller zeroes it before every call. */
typedef struct CoreCallStatus {
    int8_t code;
    CoreBuffer error_buf;
} CoreCallStatus;

#define CORE_CALL_SUCCESS 0
#define CORE_CALL_ERROR 1
#define CORE_CALL_UNEXPECTED_ERROR 2
#define CORE_CALL_CANCELLED 3

#define CORE_CONTRACT_VERSION 31u

#if defined(CLIENT_CORE_BUILDING) && defined(__GNUC__)
#define CORE_ABI_EXPORT __attribute__((visibility("default")))
#else
#define CORE_ABI_EXPORT
#endif

/* C types of the kinds of operations.def. */
#define CORE_CTYPE_none void
#define CORE_CTYPE_bool int8_t
#define CORE_CTYPE_i8 int8_t
#define CORE_CTYPE_u8 uint8_t
#define CORE_CTYPE_i16 int16_t
#define CORE_CTYPE_u16 uint16_t
#define CORE_CTYPE_i32 int32_t
#define CORE_CTYPE_u32 uint32_t
#define CORE_CTYPE_i64 int64_t
#define CORE_CTYPE_u64 uint64_t
#define CORE_CTYPE_f32 float
#define CORE_CTYPE_f64 double
#define CORE_CTYPE_text CoreBuffer
#define CORE_CTYPE_buf CoreBuffer
#define CORE_CTYPE_handle uint64_t
#define CORE_CTYPE_listener uint64_t
#define CORE_CTYPE(kind) CORE_CTYPE_##kind

/* ----- Listener tables: free, clone, then one slot per method in table order. ----- */

#define CORE_ARG(name, kind, Type) CORE_CTYPE(kind) name,

/* args arrive expanded (with commas), so they travel on only as variadic arguments. */
#define CORE_SLOT_FIELD(name, ...) \
    void (*name)(uint64_t handle, __VA_ARGS__ void* result, CoreCallStatus* call_status);
#define CORE_SLOT_SKIP(...)

#define CORE_SLOT_remote_status_listener CORE_SLOT_FIELD
#define CORE_SLOT_transcript_listener CORE_SLOT_SKIP
#define CORE_SLOT_live_status_listener CORE_SLOT_SKIP
#define CORE_LISTENER_METHOD(listener, name, appName, args) CORE_SLOT_##listener(name, args)
typedef struct CoreRemoteStatusListenerTable {
    void (*free)(uint64_t handle);
    uint64_t (*clone)(uint64_t handle);
#include "core_export/operations.def"
} CoreRemoteStatusListenerTable;
#undef CORE_SLOT_remote_status_listener
#undef CORE_SLOT_transcript_listener

#define CORE_SLOT_remote_status_listener CORE_SLOT_SKIP
#define CORE_SLOT_transcript_listener CORE_SLOT_FIELD
#define CORE_LISTENER_METHOD(listener, name, appName, args) CORE_SLOT_##listener(name, args)
typedef struct CoreTranscriptListenerTable {
    void (*free)(uint64_t handle);
    uint64_t (*clone)(uint64_t handle);
#include "core_export/operations.def"
} CoreTranscriptListenerTable;
#undef CORE_SLOT_transcript_listener
#undef CORE_SLOT_live_status_listener

#define CORE_SLOT_transcript_listener CORE_SLOT_SKIP
#define CORE_SLOT_live_status_listener CORE_SLOT_FIELD
#define CORE_LISTENER_METHOD(listener, name, appName, args) CORE_SLOT_##listener(name, args)
typedef struct CoreLiveStatusListenerTable {
    void (*free)(uint64_t handle);
    uint64_t (*clone)(uint64_t handle);
#include "core_export/operations.def"
} CoreLiveStatusListenerTable;
#undef CORE_SLOT_remote_status_listener
#undef CORE_SLOT_transcript_listener
#undef CORE_SLOT_live_status_listener
#undef CORE_SLOT_FIELD
#undef CORE_SLOT_SKIP

/* The table type of a listener: CORE_LISTENER_TABLE(remote_status_listener). */
#define CORE_LISTENER_TABLE_remote_status_listener CoreRemoteStatusListenerTable
#define CORE_LISTENER_TABLE_transcript_listener CoreTranscriptListenerTable
#define CORE_LISTENER_TABLE_live_status_listener CoreLiveStatusListenerTable
#define CORE_LISTENER_TABLE(listener) CORE_LISTENER_TABLE_##listener

/* ----- Buffers, contract version ----- */

CORE_ABI_EXPORT CoreBuffer core_export_buffer_alloc(uint64_t size, CoreCallStatus* call_status);
CORE_ABI_EXPORT CoreBuffer core_export_buffer_from_bytes(CoreForeignBytes bytes, CoreCallStatus* call_status);
CORE_ABI_EXPORT void core_export_buffer_free(CoreBuffer buffer, CoreCallStatus* call_status);
CORE_ABI_EXPORT CoreBuffer core_export_buffer_reserve(CoreBuffer buffer, uint64_t additional,
                                                      CoreCallStatus* call_status);
CORE_ABI_EXPORT uint32_t core_export_contract_version(void);

/* ----- Entry points of the table ----- */

#define CORE_OBJECT(owner, Class)                                                                       \
    CORE_ABI_EXPORT uint64_t core_export_##owner##_clone(uint64_t handle, CoreCallStatus* call_status); \
    CORE_ABI_EXPORT void core_export_##owner##_free(uint64_t handle, CoreCallStatus* call_status);
#define CORE_LISTENER(listener, Interface)                                                                 \
    CORE_ABI_EXPORT void core_export_##listener##_init_callbacks(const CORE_LISTENER_TABLE(listener) *     \
                                                                 table);                                   \
    CORE_ABI_EXPORT uint64_t core_export_##listener##_clone(uint64_t handle, CoreCallStatus* call_status); \
    CORE_ABI_EXPORT void core_export_##listener##_free(uint64_t handle, CoreCallStatus* call_status);
#define CORE_CONSTRUCTOR(owner, Class, Error, args)                                       \
    CORE_ABI_EXPORT uint64_t core_export_##owner##_new(args CoreCallStatus* call_status); \
    CORE_ABI_EXPORT uint16_t core_export_checksum_##owner##_new(void);
#define CORE_METHOD(owner, name, result_kind, Result, Error, args)                     \
    CORE_ABI_EXPORT CORE_CTYPE(result_kind)                                            \
        core_export_##owner##_##name(uint64_t self, args CoreCallStatus* call_status); \
    CORE_ABI_EXPORT uint16_t core_export_checksum_##owner##_##name(void);
#define CORE_FUNCTION(name, result_kind, Result, Error, args)                                     \
    CORE_ABI_EXPORT CORE_CTYPE(result_kind) core_export_##name(args CoreCallStatus* call_status); \
    CORE_ABI_EXPORT uint16_t core_export_checksum_##name(void);
#define CORE_LISTENER_METHOD(listener, name, appName, args)                                                \
    CORE_ABI_EXPORT void core_export_##listener##_##name(uint64_t self, args CoreCallStatus* call_status); \
    CORE_ABI_EXPORT uint16_t core_export_checksum_##listener##_##name(void);
#include "core_export/operations.def"

#undef CORE_ARG

#ifdef __cplusplus
}
#endif

#endif /* CLIENT_CORE_ABI_H */
