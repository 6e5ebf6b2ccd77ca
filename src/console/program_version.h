// The program's version, shown in the title banner and in the run's completion line.
#pragma once

namespace quiven {

constexpr char kProgramVersion[] = "1.8";

}  // namespace quiven
