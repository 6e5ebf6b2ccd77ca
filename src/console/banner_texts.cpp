/*
 * Defines the banner's texts as macros first, so that their widths can be checked at compile time
 * before the arrays are made from them.
 */
#include "console/banner_texts.h"

namespace quiven {

#define QUIVEN_PROGRAM_TITLE "League Score Bulletins"
#define QUIVEN_CONTACT_LINE " Score bulletins for the sysops of an inter-BBS empire league"
#define QUIVEN_BOTTOM_NOTICE "Freeware: share it with your league"

#if defined(__clang__)
// Clang defines __GNUC__ too, so it has to be tested first.
#define QUIVEN_COMPILER_DESCRIPTION "Clang " __clang_version__
#elif defined(__GNUC__)
#define QUIVEN_COMPILER_DESCRIPTION "GNU C++ " __VERSION__
#else
#define QUIVEN_COMPILER_DESCRIPTION "C++ compiler"
#endif

// Each text must keep within its columns of the banner.
static_assert(sizeof(QUIVEN_PROGRAM_TITLE) - 1 <= 40, "the title leaves no room for the compiler");
// sizeof counts the terminating zero, hence the - 1; columns 2-78 are 77 cells.
static_assert(sizeof(QUIVEN_CONTACT_LINE) - 1 <= 77, "the contact line is wider than row 3");
static_assert(sizeof(QUIVEN_BOTTOM_NOTICE) - 1 <= 42, "the notice runs into the build stamp");

const char kProgramTitle[] = QUIVEN_PROGRAM_TITLE;
const char kContactLine[] = QUIVEN_CONTACT_LINE;
const char kBottomNotice[] = QUIVEN_BOTTOM_NOTICE;
const char kCompilerDescription[] = QUIVEN_COMPILER_DESCRIPTION;
// Both stamps date from the compilation of this source, not from the final link.
const char kBuildDate[] = __DATE__;
const char kBuildTime[] = __TIME__;

}  // namespace quiven
