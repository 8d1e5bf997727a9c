// Builders of expected byte vectors: big-endian numbers, counted texts and concatenation.
#pragma once

#include "support/abi_bytes.hpp"

namespace core_export_store_test {

using client_core::abi_bytes::be;
using client_core::abi_bytes::be32;
using client_core::abi_bytes::be64;
using client_core::abi_bytes::be64u;
using client_core::abi_bytes::Bytes;
using client_core::abi_bytes::cat;
using client_core::abi_bytes::raw;
using client_core::abi_bytes::text;

}  // namespace core_export_store_test
