// The free texts of the title banner and the stamp of the build that shows on its bottom line.
#pragma once

namespace quiven {

// Row 2 from column 25; the compiler's name and version share the row, ending at column 77.
extern const char kProgramTitle[];
// Row 3, columns 2-78.
extern const char kContactLine[];
// Row 24, columns 3-44.
extern const char kBottomNotice[];

// The compiler that built the program, e.g. "GNU C++ 12.2.0" or "Clang 14.0.6".
extern const char kCompilerDescription[];

// As the compiler records them: "Mmm dd yyyy" and "hh:mm:ss".
extern const char kBuildDate[];
extern const char kBuildTime[];

}  // namespace quiven
