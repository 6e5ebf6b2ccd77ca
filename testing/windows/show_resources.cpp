// Shows what Windows reads of a program's resources: its version resource's file and product
// versions (the fixed part and the strings), and its manifest's text.
// Usage: show_resources PROGRAM
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <initializer_list>
#include <vector>

// Reads the version block first and the manifest second, independently, so a program without one
// still has the other reported. A missing part is a printed line, not an error: the exit status
// stays 0, and only a wrong argument count gives 2.
int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: show_resources PROGRAM\n");
        return 2;
    }
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(argv[1], &ignored);
    std::vector<unsigned char> info(size ? size : 1);
    if (size == 0 || !GetFileVersionInfoW(argv[1], 0, size, info.data())) {
        std::printf("no version resource\n");
    } else {
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        // The query returns a pointer into info, not a copy, so info must outlive each use.
        if (VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed) {
            // Each DWORD packs two 16-bit parts, high word first: 0x00010002 prints as 1.2.
            std::printf("fixed %u.%u.%u.%u\n", static_cast<unsigned>(HIWORD(fixed->dwFileVersionMS)),
                        static_cast<unsigned>(LOWORD(fixed->dwFileVersionMS)),
                        static_cast<unsigned>(HIWORD(fixed->dwFileVersionLS)),
                        static_cast<unsigned>(LOWORD(fixed->dwFileVersionLS)));
        }
        // Only strings under this one language and code page block are found; a key missing there
        // prints nothing.
        for (const wchar_t* key : {L"FileVersion", L"ProductVersion", L"OriginalFilename"}) {
            wchar_t path[128];
            std::swprintf(path, 128, L"\\StringFileInfo\\040904B0\\%ls", key);
            wchar_t* value = nullptr;
            if (VerQueryValueW(info.data(), path, reinterpret_cast<void**>(&value), &length) && value) {
                std::printf("%ls %ls\n", key, value);
            }
        }
    }
    // Mapped as data, so none of the program's code runs.
    const HMODULE module = LoadLibraryExW(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    // Type 24 is RT_MANIFEST; a failed load also ends as "no manifest".
    const HRSRC manifest = module ? FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)) : nullptr;
    const HGLOBAL loaded = manifest ? LoadResource(module, manifest) : nullptr;
    if (!loaded) {
        std::printf("no manifest\n");
        return 0;
    }
    std::fwrite(LockResource(loaded), 1, SizeofResource(module, manifest), stdout);
    return 0;
}
