// The JSON engine: strict pull reader, writer, buffered values and typed bodies.
#pragma once

#include "json/decode.hpp"
#include "json/error.hpp"
#include "json/reader.hpp"
#include "json/value.hpp"
#include "json/writer.hpp"
#include "json/debug.hpp"
