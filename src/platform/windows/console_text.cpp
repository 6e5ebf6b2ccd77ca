/*
 * Writes UTF-8 text to a Windows handle: a console, known by GetConsoleMode succeeding, gets
 * UTF-16 in chunks, and another handle gets the bytes unchanged. Both writers loop until nothing
 * is left. A failed call ends them with false, when earlier chunks may already be out.
 */
#include "platform/windows/console_text.h"

namespace quiven {
namespace {

constexpr std::size_t kChunkBytes = 2048;

// The length of the chunk that starts bytes: at most kChunkBytes, never cutting a character.
std::size_t chunk_length(const char* bytes, std::size_t length) {
    if (length <= kChunkBytes) return length;
    // Backs up to a character's first byte: if three bytes start at 2047, the chunk ends at 2047.
    std::size_t end = kChunkBytes;
    while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80) --end;
    // Without a first byte to cut at, a full chunk goes out, as an empty one could not be
    // converted.
    return end > 0 ? end : kChunkBytes;
}

bool write_to_console(HANDLE console, const char* bytes, std::size_t length) {
    // One unit per byte suffices: UTF-8 never becomes more UTF-16 units than it has bytes.
    wchar_t wide[kChunkBytes];
    while (length > 0) {
        const std::size_t chunk = chunk_length(bytes, length);
        const int count = MultiByteToWideChar(CP_UTF8, 0, bytes, static_cast<int>(chunk), wide,
                                              static_cast<int>(sizeof wide / sizeof wide[0]));
        DWORD written = 0;
        if (count <= 0 || !WriteConsoleW(console, wide, static_cast<DWORD>(count), &written, nullptr)) return false;
        bytes += chunk;
        length -= chunk;
    }
    return true;
}

bool write_to_file(HANDLE file, const char* bytes, std::size_t length) {
    while (length > 0) {
        DWORD written = 0;
        const DWORD chunk = length > 0x40000000u ? 0x40000000u : static_cast<DWORD>(length);
        if (!WriteFile(file, bytes, chunk, &written, nullptr) || written == 0) return false;
        bytes += written;
        length -= written;
    }
    return true;
}

}  // namespace

bool write_text_to_stream(HANDLE stream, const char* bytes, std::size_t length) {
    DWORD mode = 0;
    return GetConsoleMode(stream, &mode) ? write_to_console(stream, bytes, length)
                                         : write_to_file(stream, bytes, length);
}

}  // namespace quiven
