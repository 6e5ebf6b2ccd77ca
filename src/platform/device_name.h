// Names that lead to no file of their own on this system: on Windows a DOS device (NUL, CON,
// AUX.DB, LPT1.JSON, whatever the extension) or an alternate data stream of another file
// (QUIVEN.DB:S). An output so named is refused before anything is written.
#pragma once

namespace quiven {

// Whether the DOS name, as the run would resolve it, is a device's or a stream's name. False
// for every name on POSIX, where such names are ordinary files.
bool names_a_device_or_stream(const char* dos_name);

}  // namespace quiven
