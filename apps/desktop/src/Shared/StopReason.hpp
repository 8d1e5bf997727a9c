// Why a recording stopped by itself.
#pragma once

enum class StopReason { callEnded, silence };
