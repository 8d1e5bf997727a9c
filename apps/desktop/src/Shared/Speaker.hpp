// Who spoke a transcript line: `me` is the microphone channel, `them` the meeting application's audio.
#pragma once

enum class Speaker { me, them };
